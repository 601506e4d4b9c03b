#pragma once
// A table of many codes, as a spreadsheet writes it (CSV or TXT), read into the records the
// form would hold, each row built by the same builders as the window. One kind of code per
// table; the kind follows from the header. Standard library only; never throws.
//
// Encoding, decided once per file: a UTF-16 LE byte-order mark → UTF-16 (Excel's
// "Unicode-Text"); else a UTF-8 mark, or bytes that are valid UTF-8 → UTF-8; else Windows-1252
// (German Excel's CSV), whose undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D refuse the file.
// The delimiter (";", "," or tab) is detected, or given by a first line "sep=;". Quoted fields
// follow RFC 4180.
//
// Rows are numbered as a spreadsheet shows them: a "sep=" line is not a row, blank rows count,
// and a record whose quoted field holds a line break is one row (the break is that row's
// problem), so later rows keep the numbers the spreadsheet gives them.
//
// Headings match without regard to case, blanks, "-", "_", ".", ":", parentheses, umlauts
// written "ae"/"oe"/"ue" and "ss" for "ß"; server headings may carry the window's "SFTP" prefix.
// The kind: "Pilotenname" or "Modell Typen" → models, else "Server" → server with site, else
// sites. Required columns (else the file is refused): models "Modell Typen" and "Motor Typen",
// sites "Bezeichnung", servers "Server", "Benutzer" and "Passwort". A missing column, or an empty
// cell of a drop-down or check box, gives what the window starts with: Modus SFTP, Port "22"
// ("21" for FTPS), Verzeichnis "/", Gewichtsklasse "bis 12kg", Frequenz "2.4GHz", unticked. A
// present but empty Port or Verzeichnis cell is empty, and the builder refuses the row.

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

// A refused row, or the file as a whole (Zeile 0). Text is the whole German message:
// "Zeile 7, Spalte „Pilotenname“: …", "Zeile 7: …" for a row without one column, the bare
// reason for Zeile 0. A row may have several problems. No text ever quotes a Passwort cell.
// A hint (Hinweis) names what a spreadsheet has likely lost in a cell; it never refuses its row.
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
    int32_t Datenzeilen = 0;                // data rows read, refused ones included
    bool SepZeile = false;                  // a "sep=" line came first (LibreOffice shows it)
    std::vector<std::u16string> NichtVerwendet; // headings of extra columns, ignored
    std::vector<TTabellenZeile> Zeilen;     // the rows that passed, in table order
    std::vector<TTabellenProblem> Probleme; // in table order
};

// Reads the bytes of a table file. heute is the date a server row with "Gastzugang" gets;
// coordinates are written with decimalSeparator, as the window writes them.
TTabelle LeseTabelle(std::string_view bytes, const TDatum& heute, char16_t decimalSeparator);

// The cells of a spreadsheet's sheet (.xlsx, .ods), read in app/: one vector per row from row 1,
// empty rows kept so that numbers stay those the spreadsheet shows; each cell as the user typed
// it (a number by its full value, a date TT.MM.JJJJ, a boolean ja/nein, an error value as its
// text, e.g. "#NAME?"). Read by the same rules as a CSV file's records.
TTabelle LeseTabellenZellen(const std::vector<std::vector<std::u16string>>& zeilen,
                            TTabellenKodierung format, const TDatum& heute,
                            char16_t decimalSeparator);

// A row as its messages name it: "Zeile 7", or "Zeile 7 (in LibreOffice 8)" where a "sep=" line
// came first, which Excel hides and LibreOffice shows as row 1.
std::u16string ZeilenBezeichnung(const TTabelle& tabelle, int32_t zeile);

// "UTF-8", "UTF-8 mit BOM", "UTF-16", "Windows-1252".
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
// Read back by LeseTabelle, the row gives the same payload.
std::u16string TabellenKopf(TPayloadArt art);
std::u16string TabellenZeileVon(const TGelesenerPayload& payload);
