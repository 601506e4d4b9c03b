#pragma once
// What a spreadsheet does to a cell's text before it reaches a CSV file: formulas that failed,
// entries turned into numbers, decimal marks taken for thousands, characters the code page
// lacks. Each test sees the cell alone (blanks around it ignored); the table reader decides what
// it means for a column. Standard library only; never throws.

#include <cstdint>
#include <string_view>

// An error value in place of a result: Excel's in English and German ("#NAME?", "#WERT!",
// "#NV", "#GETTING_DATA" …), LibreOffice's "Err:502" / "Fehler:502", or only "#" characters
// (a column too narrow for its number).
bool IstFehlerwert(std::u16string_view zelle);

// A number in scientific notation, as a spreadsheet writes a number it took an entry for:
// "1,00E+05", "1.5E+10", "1E+017", "-2,5E-03" (upper-case "E", a sign, two digits or more).
bool IstWissenschaftlicheZahl(std::u16string_view zelle);

enum class TKoordinatenBefund : uint8_t { Gut, KeineZahl, AusserhalbBereich };

// A coordinate as the window reads it: an optional sign, digits and at most one decimal mark
// ("." or ","), within −grenze…grenze. Empty is Gut (the window's zero). Thousands separators,
// degree signs and exponents are KeineZahl.
TKoordinatenBefund KoordinateGeprueft(std::u16string_view zelle, double grenze);

// Only the digits 0–9, at least one.
bool NurZiffern(std::u16string_view zelle);

// A "?" directly before a letter ("Flugfeld ?elta", "Stra?e"): where a Windows-1252 export put
// it for a character the code page lacks. A question ends a word, so "Wer?" does not count.
bool FragezeichenVorBuchstabe(std::u16string_view zelle);
