#pragma once
// A table of many codes, as a spreadsheet writes it (CSV or TXT, or a sheet's cells read in
// app/), read into the records the form would hold, each row built by the same builders as the
// window. One kind of code per table; the kind follows from the header. Standard library only;
// never throws.
//
// Encoding, decided once per file: a UTF-16 mark (little or big endian) → UTF-16 (Excel's
// "Unicode-Text"); without a mark, UTF-16 known by its zero bytes (one byte of every pair in the
// first kilobyte zero, the other not); else a UTF-8 mark, or bytes that are valid UTF-8 → UTF-8;
// else Windows-1252 (German Excel's CSV), whose undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D
// refuse the file. The delimiter (";", "," or tab) is detected, or given by a first line
// "sep=;" (also quoted and padded, "sep=;";;; as LibreOffice saves it back, after a mark too).
// Quoted fields follow RFC 4180.
//
// Rows are numbered as Excel shows them: a "sep=" line is not a row, blank rows count, and a
// record whose quoted field holds a line break is one row (the break is that row's problem), so
// later rows keep the numbers the spreadsheet gives them. Where a "sep=" line came first, row
// messages add LibreOffice's number, which counts that line (ZeilenBezeichnung).
//
// Headings match after composing decomposed letters (macOS writes "a" + U+0308 for "ä") and
// without regard to case, blanks, "-", "_", ".", ":", parentheses, umlauts written "ae"/"oe"/
// "ue" and "ss" for "ß"; server headings may carry the window's "SFTP" prefix, so the window's
// labels match ("Einzelflugerfassung (Timer)", "SFTP Server:"). List and check-box values
// compare the same way. The kind: "Pilotenname" or "Modell Typen" → models, else "Server" →
// server with site, else sites. A heading that is unknown or belongs to another kind leaves its
// column out entirely (NichtVerwendet names it); a used column named twice refuses the file.
// Required columns (else the file is refused): models "Modell Typen" and "Motor Typen", sites
// "Bezeichnung", servers "Server", "Benutzer" and "Passwort". A missing column, or an empty cell
// of a drop-down or check box, gives what the window starts with: Modus SFTP, Port "22" ("21"
// for FTPS), Verzeichnis "/", Gewichtsklasse "bis 12kg", Frequenz "2.4GHz", unticked. A present
// but empty Port or Verzeichnis cell is empty, and the builder refuses the row.
//
// A cell guarded against formulas by TabellenZeileVon reads as it was: one leading apostrophe is
// removed where "=", "+", "-", "@", tab, CR or another apostrophe follows it, in any table. A
// table made by hand that means a text beginning so writes one apostrophe more ("''=x" is "'=x").
//
// What a spreadsheet broke refuses the row, named by its cell: an error value ("#NAME?",
// "#WERT!", "Err:502", "###"), a coordinate that is no plain number (one decimal mark, no
// thousands separator, degree or exponent) or lies outside ±90 / ±180 ("52123" from "52.123"),
// and a text the spreadsheet turned into scientific notation ("1,00E+05"). What it has likely
// lost is a hint (Hinweis), and the row still gives its code: a Plz of 1 to 4 digits, a
// Passwort of digits only, a "?" before a letter in a Windows-1252 or ASCII file.

#include "PayloadBuilder.h"
#include "PayloadParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the file held its text: a CSV's encoding, or a spreadsheet's own format (read in app/).
enum class TTabellenKodierung : uint8_t { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1252, Xlsx, Ods };

inline constexpr std::size_t MaxTabellenBytes = 10u * 1024u * 1024u;
inline constexpr int32_t MaxTabellenZeilen = 10000;

// One row that passed: the record of its kind, the free "Zusatz" line and its payload.
struct TTabellenZeile {
    int32_t Zeile = 0;        // the row a spreadsheet shows: the header is row 1 when it opens
    TFtpFelder Ftp;           // server tables
    TGelaendeFelder Gelaende; // server and site tables
    TModellFelder Modell;     // model tables
    std::u16string Zusatz;    // printed on the label under the facts, never in the payload
    std::u16string Payload;   // what the builders make of the row
};

// A refused row, or the file as a whole (Zeile 0, Excel's row number otherwise). Text is the
// whole German message: "Zeile 7, Spalte „Pilotenname“: …" ("Zeile 7 (in LibreOffice 8), …"
// after a "sep=" line), "Zeile 7: …" for a row without one column, the bare reason for Zeile 0.
// A row may have several problems. No text ever quotes a Passwort cell, nor any cell of a server
// table. A hint (Hinweis, its text "…: Hinweis: …") names what a spreadsheet has likely lost in a
// cell; it never refuses its row.
struct TTabellenProblem {
    int32_t Zeile = 0;
    std::u16string Spalte; // the column as the header names it; empty for the whole row or file
    std::u16string Text;
    bool Hinweis = false;
};

struct TTabelle {
    bool Lesbar = false; // false: the file as a whole is refused (Probleme says why), no rows
    TPayloadArt Art = TPayloadArt::paModell;
    TTabellenKodierung Kodierung = TTabellenKodierung::Utf8;
    char16_t Trennzeichen = u';';
    int32_t Datenzeilen = 0;                    // data rows read, refused ones included
    bool SepZeile = false;                      // a "sep=" line came first (LibreOffice shows it)
    std::vector<std::u16string> NichtVerwendet; // headings of extra columns, ignored
    std::vector<TTabellenZeile> Zeilen;         // the rows that passed, in table order
    std::vector<TTabellenProblem> Probleme;     // in table order
};

// Reads the bytes of a table file. heute is the date a server row with "Gastzugang" gets;
// coordinates are written with decimalSeparator, as the window writes them.
TTabelle LeseTabelle(std::string_view bytes, const TDatum& heute, char16_t decimalSeparator);

// The cells of a spreadsheet's sheet (.xlsx, .ods), read in app/: one vector per row from row 1,
// empty rows kept so that numbers stay those the spreadsheet shows; each cell as the user typed
// it (a number by its full value, a date TT.MM.JJJJ, a boolean ja/nein, an error value as its
// text, e.g. "#NAME?"). Read by the same rules as a CSV file's records, cell by cell (a cell may
// hold ";" or quotes), with the same limits of rows and columns; Kodierung is format. A "sep="
// line kept as row 1 (a CSV file saved as a sheet) is skipped and still counted.
TTabelle LeseTabellenZellen(const std::vector<std::vector<std::u16string>>& zeilen,
                            TTabellenKodierung format, const TDatum& heute,
                            char16_t decimalSeparator);

// A row as its messages name it: "Zeile 7", or "Zeile 7 (in LibreOffice 8)" where a "sep=" line
// came first, which Excel hides and LibreOffice shows as row 1.
std::u16string ZeilenBezeichnung(const TTabelle& tabelle, int32_t zeile);

// "UTF-8", "UTF-8 mit BOM", "UTF-16", "UTF-16 (Big Endian)", "Windows-1252", and the two
// spreadsheet formats.
std::u16string KodierungText(TTabellenKodierung kodierung);
// "Semikolon", "Komma", "Tabulator".
std::u16string TrennzeichenText(char16_t trennzeichen);

// The blank table of a kind: the header row with every column and one example row, as UTF-8
// with byte-order mark, ";" and CRLF, without a "sep=" line (with one, Excel ignores the mark).
std::string LeereTabelle(TPayloadArt art);

// The columns of a kind's blank table, in order, for writers of formats beyond CSV: the heading,
// the example row's value, and where the window offers a choice, its exact texts (a drop-down;
// JaNein: a check box written "ja"/"nein").
struct TLeereSpalte {
    std::u16string Name;
    std::u16string Beispiel;
    std::vector<std::u16string> Auswahl;
    bool JaNein = false;
};
std::vector<TLeereSpalte> LeereTabellenSpalten(TPayloadArt art);

// The header line of a kind's table, and the row of a payload read back from a code, cells
// joined by ";" and quoted where they must be: written as the builders write the payload, with
// "Gastzugang" ja when the code carries a guest date and "Zusatz" empty (it never travels).
// No cell is a formula to a spreadsheet opening the file: a text beginning with "=", "+", "-",
// "@", tab or CR (but not a plain negative number such as "-0,127758", which stays a number), and
// one beginning with an apostrophe, is written behind an apostrophe; a cell with ";", ",", tab,
// a quote, a line break or outer blanks is quoted. Read back by LeseTabelle, the row gives the
// same payload.
std::u16string TabellenKopf(TPayloadArt art);
std::u16string TabellenZeileVon(const TGelesenerPayload& payload);
