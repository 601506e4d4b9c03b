#pragma once
// A member table file in whatever form a club keeps it: an Excel workbook (.xlsx), an
// OpenDocument spreadsheet (.ods) or a CSV/TXT file. Spreadsheets are zip files; one sheet is
// read into a grid of cells as the user typed them and then by the same rules as a CSV file's
// records (LeseTabellenZellen). Qt Core only, no widgets; never throws.
//
// The sheet: the first one, or the one named after a kind ("Flugmodelle", "Gelände",
// "FTP mit Gelände", any case). A cell: text as typed (rich text joined), a number by its full
// value with "." and never in exponent form, a date TT.MM.JJJJ, a boolean ja/nein, an error value
// as shown ("#NAME?", "Err:502").
//
// Limits, each refusing the file as a whole with one German message: the file as a CSV file
// (MaxTabellenBytes); at most MaxZipEintraege entries; a part needed unpacks to at most
// MaxTeilBytes and at most MaxTeilVerhaeltnis times its packed size, checked in the zip's
// directory before unpacking and again while unpacking; MaxTabellenZeilen data rows below the
// header, MaxTabellenSpalten columns, MaxTabellenZellen cells.

#include "Tabelle.h"

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t MaxZipEintraege = 4000;
// LibreOffice writes a sheet of 10,000 rows of 7 columns as 8 MB of .ods XML (3.5 MB as .xlsx);
// 64 MB leaves room for 50 and more columns, and keeps one unpacked part, its strings and the
// grid at a few hundred MB even in a hostile file.
inline constexpr int64_t MaxTeilBytes = 64ll * 1024 * 1024;
// 10,000 identical rows pack 193 times in LibreOffice's .ods, varied ones 10 to 30 times; deflate
// cannot pack more than about 1,030 times, which a bomb of one repeated byte reaches.
inline constexpr int64_t MaxTeilVerhaeltnis = 500;
inline constexpr int32_t MaxTabellenSpalten = 2000;
inline constexpr int64_t MaxTabellenZellen = 2000000;

// One sheet of a spreadsheet file: its cells from row 1, empty rows kept, cells at their column
// positions, trailing empty cells and rows left out.
struct TTabellenBlatt {
    TTabellenKodierung Format = TTabellenKodierung::Xlsx;
    std::u16string Name; // the sheet's name as the file gives it
    std::vector<std::vector<std::u16string>> Zellen;
    std::u16string Fehler; // empty: read; else the whole German reason
};

// True for bytes that begin like a zip file.
bool IstZipDatei(const QByteArray& bytes);

// The sheet of a zip file's bytes (.xlsx or .ods), or the reason it cannot be read.
TTabellenBlatt LeseTabellenBlatt(const QByteArray& bytes);

// The table of a file's bytes, whatever its format. heute and decimalSeparator as LeseTabelle.
TTabelle LeseTabellenDatei(const QByteArray& bytes, const TDatum& heute, char16_t decimalSeparator);
