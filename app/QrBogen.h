#pragma once
// Sheets of many codes on A4: label sheets (Zweckform/Avery) and cards with crop marks. One
// paint function serves the PDF, the printer and the preview alike; everything is laid out in
// millimetres from the paper's top left corner.
//
// A label holds its code square at its left, vertically centred, as large as the label's height
// allows with the quiet zone of 4 modules inside the label and at least 1.5 mm from its edge;
// right of it the facts and the "Zusatz" line, the first fact (the model or site) in bold. One
// text size serves the whole job: the largest from 9 pt down to 6 pt (the smallest still read
// comfortably on a sticker) at which every label's lines fit its sheet's narrowest text area.
// Where even 6 pt is too wide, a line takes a second line at a space or hyphen before it is cut
// with "…". No ink comes nearer than 4 mm to the paper's edge (most printers cannot print
// there): a label that reaches the edge keeps its content that far in, and frames and crop marks
// stop a little further in, so that no rasteriser's pixel on the 4 mm line catches ink.

#include "QrCard.h"
#include "QrExport.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QPagedPaintDevice;

inline constexpr double QrPaperWidthMm = 210.0;
inline constexpr double QrPaperHeightMm = 297.0;
inline constexpr double QrUnprintableMm = 4.0; // no ink nearer to the paper's edge
inline constexpr double QrLabelInsetMm = 1.5;  // the code's quiet zone from the label's edge
inline constexpr double QrMinModuleMm = 0.4;   // finer modules do not scan reliably
// Finer modules still scan, but not from every distance: in simulated phone photos 0.71 mm
// modules read every time from 8 to 20 cm, 0.4 mm ones only five to nine times in ten at 8 to
// 12 cm.
inline constexpr double QrGuteModuleMm = 0.6;
inline constexpr double QrMinFactPoints = 6.0; // the labels' smallest text
inline constexpr double QrMaxVersatzMm = 5.0;  // the printer offset, either way

// A sheet: the label's size, the grid, the top and left margin and the pitch, in millimetres.
struct TQrBogen {
    QString Name;
    double LabelWidth = 0;
    double LabelHeight = 0;
    int Columns = 0;
    int Rows = 0;
    double Top = 0;
    double Left = 0;
    double PitchX = 0;
    double PitchY = 0;
    bool Karten = false; // each cell holds the printable card, with crop marks around the grid

    int Cells() const { return Columns * Rows; }
    // The label of cell (0-based, row by row from the top left) on the paper.
    QRectF Cell(int cell) const;
};

// The presets: Zweckform 3474, Avery/Zweckform L7160 and L7163, and "A4 Karten mit
// Schnittmarken" (2 × 2 cards of 95 × 138.5 mm, margins 10 mm).
const QList<TQrBogen>& QrBogenVorlagen();
// The preset named name, by its full name or its short one ("3474", "L7160", "L7163",
// "Karten"), without regard to case; if there is one.
std::optional<TQrBogen> QrBogenVorlage(const QString& name);
// A preset's short name ("L7160"); empty for a sheet that is none.
QString QrBogenKurzname(const TQrBogen& bogen);
// The card sheet, the remedy for codes too fine on a label.
const TQrBogen& QrKartenBogen();
// Why a custom sheet cannot be used (a label off the paper, overlapping labels, a size of
// nothing), or the empty text.
QString QrBogenFehler(const TQrBogen& bogen);

// One label's content: the code's payload, the facts (never a password) and the free line.
struct TQrEtikett {
    std::u16string Payload;
    QStringList Facts;
    QString Zusatz;
    QString Caption; // the card's caption (cards only)
};

struct TQrBogenAuftrag {
    TQrBogen Bogen;
    int Start = 1;       // the first cell used on the first sheet, 1 … Cells()
    int Kopien = 1;      // copies of each label, side by side
    QPointF Versatz;     // the printer's offset in millimetres, each −5 … +5
    bool Rahmen = false; // cell outlines, to check a first sheet against the labels
    QList<TQrEtikett> Etiketten;
};

// The code square (quiet zone included) of a label in cell cell, in millimetres on the paper;
// empty when the label has no room for it.
QRectF QrEtikettCodeRect(const TQrBogen& bogen, int cell);
// The side of one module, in millimetres, of a symbol of modules modules per side (quiet zone
// excluded) in the tightest cell of the sheet; on cards, at the card's default size.
double QrEtikettModuleMm(const TQrBogen& bogen, int modules);

// Sheets the job fills.
int QrBogenSeiten(const TQrBogenAuftrag& auftrag);

// Paints every sheet of the job onto device (a PDF writer, a printer or the preview), each from
// the paper's corner, whatever margins the device keeps. progress, when given, hears after each
// sheet (done, of) and returns false to stop. False when the device cannot be painted on or the
// job was stopped.
bool PaintQrBogen(QPagedPaintDevice& device, const TQrBogenAuftrag& auftrag,
                  const std::function<bool(int, int)>& progress = {});

// The job as a PDF: A4 pages, no margins, codes as vector paths, text as text. Empty when it
// was stopped or could not be made.
QByteArray QrBogenPdf(const TQrBogenAuftrag& auftrag,
                      const std::function<bool(int, int)>& progress = {});

// The job's PDF written page by page into path through a TQrAtomicFile, so that memory stays
// small whatever the size, with what replace allows. The empty text when written, or when
// progress stopped it (then nothing is written); else the German message.
QString QrBogenPdfSchreiben(const QString& path, const TQrBogenAuftrag& auftrag, TQrReplace replace,
                            const std::function<bool(int, int)>& progress = {});
