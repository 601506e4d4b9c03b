#pragma once
// A whole table made into codes, with no window: every row that the table reader let through
// becomes a build value and a label, unless its code cannot be made or would come out too fine
// on the chosen sheet (modules under 0.4 mm); then the row joins the problems. Modules under
// 0.6 mm give a hint that names the card sheet, and the row still prints. The dialog and the
// command line both go table → labels → sheet or files through here.

#include "QrBogen.h"
#include "QrBuild.h"
#include "QrExport.h"
#include "Tabelle.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>

struct TQrSammelZeile {
    int Zeile = 0; // the line a spreadsheet shows
    TQrBuild Build;
    TQrEtikett Etikett;
};

struct TQrSammeldruck {
    QList<TQrSammelZeile> Zeilen;     // rows ready to print, in table order
    QList<TTabellenProblem> Probleme; // the reader's and the sheet's, by line; hints among them
};

// The labels of tabelle for bogen (none: no sheet's size rule). heute and decimalSeparator are
// the ones the table was read with. Messages name rows as ZeilenBezeichnung does.
TQrSammeldruck QrSammeldruckAus(const TTabelle& tabelle, const TQrBogen* bogen, const QDate& heute,
                                char16_t decimalSeparator);

// The problems that refuse their rows: all but the hints.
qsizetype QrFehlerZahl(const QList<TTabellenProblem>& probleme);

// A count with its noun in the right number: "1 Zeile", "2 Zeilen", "0 Zeilen".
QString QrAnzahl(qsizetype count, const QString& one, const QString& many);

// A problem as the dialog and the command line show it: a hint marked "Hinweis: " unless its
// text says so already, so that a reader tells it from a refusal.
QString QrProblemAnzeige(const TTabellenProblem& problem);

// The German text of each problem, in table order.
QStringList QrProblemTexte(const QList<TTabellenProblem>& probleme);

// The job of printing rows on bogen with the options of vorlage (start, copies, offset, frames).
TQrBogenAuftrag QrBogenAuftrag(const QList<TQrSammelZeile>& zeilen, const TQrBogen& bogen,
                               const TQrBogenAuftrag& vorlage);

// The file names of rows' files in format: each build's file name, made unique in the folder's
// listing as "Name, 2", "Name, 3" …
QStringList QrDateiNamen(const QList<TQrSammelZeile>& zeilen, TQrFileFormat format);

// Writes one file per row into folder, each atomically, in the format, size and pixels per
// module of art (its path is not used); an existing file is replaced only when ersetzen, else
// left as it is. progress hears (done, of) after each file and returns false to stop: the
// files already written stay, no partial one is left. The first file that cannot be written
// stops the run too: on a full or read-only disk every other would fail alike. Returns that
// file's message, or the message that progress stopped it; empty when all were written.
QStringList QrDateienSchreiben(const QList<TQrSammelZeile>& zeilen, const QString& folder,
                               const TQrSaveRequest& art, bool ersetzen,
                               const std::function<bool(int, int)>& progress = {});

// The files among QrDateiNamen that already exist in folder.
QStringList QrVorhandeneDateien(const QList<TQrSammelZeile>& zeilen, const QString& folder,
                                TQrFileFormat format);
