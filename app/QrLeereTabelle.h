#pragma once
// The blank table of a kind as a file to fill in: an Excel workbook (.xlsx) by default, or the
// payload's CSV. A spreadsheet that opens a CSV reads "01067" as 1067 and "52.123" as 52123;
// the workbook formats every column as text, so what is typed stays as typed, and offers the
// window's choices as drop-downs. Same bytes every time (fixed zip timestamps).

#include "PayloadParser.h"
#include "Tabelle.h"

#include <QByteArray>
#include <QString>

#include <vector>

enum class TLeereTabelleFormat { Xlsx, Csv };

// A kind's table as the Sammeldruck dialog's menu names it, and the workbook its sheet:
// "Modelle", "Gelände", "Server mit Gelände".
QString LeereTabelleName(TPayloadArt art);

// The format a file name asks for: CSV for the suffixes ".csv" and ".txt" (case-blind), else
// the workbook.
TLeereTabelleFormat LeereTabelleFormatVon(const QString& path);

// The workbook of art's blank table: one sheet named LeereTabelleName(art) with the bold,
// frozen header row and one example row, every column text ("@"), a drop-down on each column
// with choices (ja/nein for check boxes) down to the last row the reader takes. A list longer
// than Excel's 255 characters is kept on a hidden sheet "Auswahl". Columns that take several
// choices joined by ", " (the types) offer the drop-down without refusing other text.
QByteArray LeereTabelleXlsx(TPayloadArt art);
// The same for the columns given instead of art's own (tests give longer lists).
QByteArray LeereTabelleXlsx(TPayloadArt art, const std::vector<TLeereSpalte>& spalten);

// The blank table's bytes in format: the workbook, or the payload's CSV (LeereTabelle).
QByteArray LeereTabelleBytes(TPayloadArt art, TLeereTabelleFormat format);
