#pragma once
// The printable card of a symbol: the tab's caption, the symbol at a chosen physical size with
// a quiet zone of four modules, and under it the facts a person reads (never a password).
// One paint function serves the print preview, the printer and the PDF file alike.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "PayloadBuilder.h"

#include <string>

class QFont;
class QPageLayout;
class QPainter;
class QPagedPaintDevice;
class QPointF;
struct TQrModules;

// Side of the printed symbol, quiet zone excluded, in millimetres.
inline constexpr double QrCardDefaultMillimetres = 50.0;
inline constexpr double QrCardMinMillimetres = 20.0;
inline constexpr double QrCardMaxMillimetres = 150.0;

struct TQrCard {
    QString Caption;        // "Gelände QR-Code", "Modell QR-Code", "Server FTP QR-Code"
    std::u16string Payload; // the text the symbol carries
    QStringList Facts;      // one line each, printed under the symbol
    double SymbolMillimetres = QrCardDefaultMillimetres; // clamped to 20 to 150
};

// The facts a card names for each kind of symbol, "Label: value" per line, empty values left
// out: the site's name and town; the model's name and pilot; for the server code also the
// server and the user. Never the password.
QStringList QrCardFacts(const TGelaendeFelder& gelaende);
QStringList QrCardFacts(const TFtpFelder& ftp, const TGelaendeFelder& gelaende);
QStringList QrCardFacts(const TModellFelder& modell);

// The dark modules of the symbol itself (its quiet zone left out) as rectangles of whole
// modules, the symbol's top left corner at topLeft.
QList<QRectF> QrSymbolRects(const TQrModules& modules, QPointF topLeft, double moduleSide);

// Fills those rectangles in black in one go: a PDF gets one path per symbol, whose shared edges
// cancel out in the fill, so no seam shows between modules in an anti-aliased viewer.
void PaintQrSymbol(QPainter& painter, const TQrModules& modules, QPointF topLeft,
                   double moduleSide);

// The font of printed text (cards and sheets), without ligatures.
QFont QrPrintFont(double pointSize, bool bold);

// Paints card into area (in the painter's device pixels), centred on paper, and returns the
// symbol's side in millimetres: the chosen size, or less when the page cannot hold it. Ink stays
// inside area; only the white quiet zone may reach into paper's margins, so a 150 mm symbol of
// any version fits on A4. Returns 0 when no QR version holds the payload (nothing is painted).
double PaintQrCard(QPainter& painter, const QRectF& area, const QRectF& paper, const TQrCard& card);

// Paints card on the first page of device (a printer or a PDF writer), inside its margins.
// False when no painter can be opened on device (for instance an unwritable output file).
bool PrintQrCard(QPagedPaintDevice& device, const TQrCard& card);

// The card as a one-page A4 PDF with margins of 15 mm.
QByteArray QrCardPdf(const TQrCard& card);
// The card as a one-page PDF on the page of layout, at resolution dots per inch. Empty when
// nothing could be painted.
QByteArray QrCardPdf(const TQrCard& card, const QPageLayout& layout, int resolution);
