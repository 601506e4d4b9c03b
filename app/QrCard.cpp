/*
 * Draws QR symbols and printable cards with QPainter, for any paged device and for PDFs kept in
 * memory. PrintQrCard begins the painter, expresses the whole paper in the painter's coordinates
 * and hands both to PaintQrCard. PaintQrCard sizes the symbol, stacks the caption, the symbol and
 * the facts centred on the paper, and paints the modules through PaintQrSymbol. PaintQrSymbol
 * fills, with no pen, the rectangles that QrSymbolRects merges from runs of black modules.
 * QrCardFacts builds the card's labelled lines and skips blank values.
 */
#include "QrCard.h"

#include "FormStyle.h"
#include "QrRenderer.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <vector>

namespace {

// Modules of blank margin on each side of the symbol; PaintQrCard reserves 2 × 4 of them along
// each axis.
constexpr int kQuietZone = 4;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kCardPaddingMm = 5.0;
const QColor kCutLine(0xb0, 0xb0, 0xb0);
constexpr int kPdfResolution = 1200; // QPdfWriter's own

} // namespace

QList<QRectF> QrSymbolRects(const TQrModules& modules, QPointF topLeft, double moduleSide) {
    QList<QRectF> runs;
    // topLeft is where the first module inside the quiet zone lands, so quiet modules take up no
    // room among the rectangles.
    const int first = modules.QuietZone;
    const int last = modules.Side - modules.QuietZone;
    // A run that repeats in the rows below grows into one taller rectangle: fewer rectangles
    // make a smaller and faster PDF.
    struct TRun {
        int Start, End, Top;
    };
    // open holds the runs still growing from the rows above, and next holds those the current row
    // carries on; both stay sorted by Start.
    std::vector<TRun> open;
    std::vector<TRun> next;
    const auto add = [&](const TRun& run, int bottom) {
        runs.append(QRectF(topLeft.x() + (run.Start - first) * moduleSide,
                           topLeft.y() + (run.Top - first) * moduleSide,
                           (run.End - run.Start) * moduleSide, (bottom - run.Top) * moduleSide));
    };
    // The loop goes one row past the symbol, and row == last finds no runs, so every run still
    // open is closed there. With first 4 and a side of 1, a run over columns 5 to 7 in rows 4 and
    // 5 opens at row 4, is carried by row 5 and closes at row 6 as the rectangle (1, 0, 2, 2).
    for (int row = first; row <= last; ++row) {
        next.clear();
        auto previous = open.begin();
        int column = first;
        while (row < last && column < last) {
            if (!modules.IsBlack(row, column)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < last && modules.IsBlack(row, column)) {
                ++column;
            }
            // Runs of a row are ordered by their start, so the row above is walked once.
            while (previous != open.end() && previous->Start < start) {
                add(*previous++, row);
            }
            // Only an exact match of start and end extends a run. A run with the same start but
            // another end stays in open, and the next run of the row or the final loop closes it.
            if (previous != open.end() && previous->Start == start && previous->End == column) {
                next.push_back(*previous++);
            } else {
                next.push_back({start, column, row});
            }
        }
        // Runs from the row above that nothing in this row continued end at this row.
        for (; previous != open.end(); ++previous) {
            add(*previous, row);
        }
        open.swap(next);
    }
    return runs;
}

void PaintQrSymbol(QPainter& painter, const TQrModules& modules, QPointF topLeft,
                   double moduleSide) {
    const QList<QRectF> rects = QrSymbolRects(modules, topLeft, moduleSide);
    painter.save();
    // With no pen, no stroke widens the rectangles' edges; save and restore give the caller back
    // its own pen and brush.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(rects.constData(), static_cast<int>(rects.size()));
    painter.restore();
}

QFont QrPrintFont(double pointSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // No ligatures: the PDF's text must read and copy as typed ("fl", not U+FB02).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

namespace {

void AddFact(QStringList& facts, const char* label, const std::u16string& value) {
    // simplified trims the value and collapses the whitespace inside it. A value of only spaces,
    // such as the " " between an empty postcode and an empty place, therefore adds no line.
    const QString text = QString::fromStdU16String(value).simplified();
    if (!text.isEmpty()) {
        facts << QString::fromUtf8(label) + QStringLiteral(": ") + text;
    }
}

} // namespace

QStringList QrCardFacts(const TGelaendeFelder& gelaende) {
    QStringList facts;
    AddFact(facts, "Gelände", gelaende.Ortsbezeichnung);
    AddFact(facts, "Ort", gelaende.OrtPlz + u" " + gelaende.OrtOrt);
    return facts;
}

// The site's lines come first, then the server and the user; no password field is read.
QStringList QrCardFacts(const TFtpFelder& ftp, const TGelaendeFelder& gelaende) {
    QStringList facts = QrCardFacts(gelaende);
    AddFact(facts, "Server", ftp.FtpServer);
    AddFact(facts, "Benutzer", ftp.FtpBenutzer);
    return facts;
}

QStringList QrCardFacts(const TModellFelder& modell) {
    QStringList facts;
    AddFact(facts, "Modell", modell.ModellBezeichnung);
    AddFact(facts, "Pilot", modell.Pilotenname);
    return facts;
}

double PaintQrCard(QPainter& painter, const QRectF& area, const QRectF& paper,
                   const TQrCard& card) {
    const TQrModules modules = QrModulesOf(card.Payload, 0);
    // With no symbol, or no device to take the resolution from, nothing is painted and 0 is
    // returned.
    if (modules.Side == 0 || painter.device() == nullptr) {
        return 0.0;
    }
    // The lengths below are in device pixels. perMm converts millimetres using the vertical
    // resolution for both axes.
    const double perMm = painter.device()->logicalDpiY() / kMillimetresPerInch;
    const QFont captionFont = QrPrintFont(20, true);
    const QFont factFont = QrPrintFont(12, false);
    const QFontMetricsF captionMetrics(captionFont, painter.device());
    const QFontMetricsF factMetrics(factFont, painter.device());
    const double captionHeight = captionMetrics.height();
    const double factsHeight = static_cast<double>(card.Facts.size()) * factMetrics.lineSpacing();
    const double padding = kCardPaddingMm * perMm;

    // Everything is centred on the paper. The symbol's ink must lie inside area; with its
    // quiet zone of (N + 8) modules it must lie on the paper.
    const int n = modules.Side;
    // The symbol's side with its quiet zone over its side without it; with n = 25 it is 33/25 =
    // 1.32.
    const double zoneFactor = static_cast<double>(n + 2 * kQuietZone) / n;
    const double centre = paper.center().x();
    // Twice the distance from the paper's centre to the nearer side of area, so that a symbol
    // centred on the paper stays within area even when the margins are unequal.
    const double inkWidth = 2 * std::min(centre - area.left(), area.right() - centre);
    const double wanted =
        std::clamp(card.SymbolMillimetres, QrCardMinMillimetres, QrCardMaxMillimetres) * perMm;
    const double fitHeight =
        (area.height() - 2 * padding - captionHeight - factsHeight) / zoneFactor;
    // The requested size, after clamping, shrinks to the tightest limit: the ink width, the paper
    // width with the quiet zones, or the height left over after padding, caption and facts. For
    // example, with n = 25, 60 mm wanted and 150 mm of fitting height, the side is 60 mm, each
    // module 2.4 mm and the zone 9.6 mm.
    const double side =
        std::max(0.0, std::min({wanted, inkWidth, paper.width() / zoneFactor, fitHeight}));
    const double moduleSide = side / n;
    const double zone = kQuietZone * moduleSide;

    double textWidth = captionMetrics.horizontalAdvance(card.Caption);
    for (const QString& fact : card.Facts) {
        textWidth = std::max(textWidth, factMetrics.horizontalAdvance(fact));
    }
    // Text wider than the room between the paddings is elided to this width below.
    textWidth = std::min(textWidth, inkWidth - 2 * padding);
    const double cardWidth = std::max(side + 2 * zone, textWidth) + 2 * padding;
    const double cardHeight = 2 * padding + captionHeight + side + 2 * zone + factsHeight;
    const QRectF cardRect(centre - cardWidth / 2, area.top(), cardWidth, cardHeight);
    const QRectF textRect(centre - textWidth / 2, area.top(), textWidth, cardHeight);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A cut line around the card, where the page has room for it outside the quiet zone.
    if (area.contains(cardRect)) {
        painter.setPen(QPen(kCutLine, 0.3 * perMm));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cardRect);
    }

    painter.setPen(Qt::black);
    painter.setFont(captionFont);
    const double captionTop = area.top() + padding;
    painter.drawText(QRectF(textRect.left(), captionTop, textRect.width(), captionHeight),
                     Qt::AlignCenter,
                     captionMetrics.elidedText(card.Caption, Qt::ElideRight, textWidth));

    const QPointF symbolTopLeft(centre - side / 2, captionTop + captionHeight + zone);
    PaintQrSymbol(painter, modules, symbolTopLeft, moduleSide);

    painter.setFont(factFont);
    double factTop = symbolTopLeft.y() + side + zone;
    for (const QString& fact : card.Facts) {
        painter.drawText(
            QRectF(textRect.left(), factTop, textRect.width(), factMetrics.lineSpacing()),
            Qt::AlignCenter, factMetrics.elidedText(fact, Qt::ElideRight, textWidth));
        factTop += factMetrics.lineSpacing();
    }
    painter.restore();
    // The symbol's side in millimetres, quiet zone excluded.
    return side / perMm;
}

bool PrintQrCard(QPagedPaintDevice& device, const TQrCard& card) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The painter's origin is the top left corner of the page's paint rectangle.
    const QPageLayout layout = device.pageLayout();
    // area is the paint rectangle placed at the origin. paper is the full page shifted by the
    // paint rectangle's top left, so it starts at negative coordinates when the page has margins.
    // Both are in pixels at the horizontal resolution.
    const QRectF paintRect = layout.paintRectPixels(device.logicalDpiX());
    const QRectF paper =
        QRectF(layout.fullRectPixels(device.logicalDpiX())).translated(-paintRect.topLeft());
    PaintQrCard(painter, QRectF(QPointF(0, 0), paintRect.size()), paper, card);
    return painter.end();
}

QByteArray QrCardPdf(const TQrCard& card) {
    // A4 portrait with 15 mm margins on every side, at the writer's resolution.
    return QrCardPdf(card,
                     QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter),
                     kPdfResolution);
}

QByteArray QrCardPdf(const TQrCard& card, const QPageLayout& layout, int resolution) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(KvexAppName());
        writer.setTitle(card.Caption);
        writer.setResolution(resolution);
        writer.setPageLayout(layout);
        if (!PrintQrCard(writer, card)) {
            return {};
        }
    }
    return pdf;
}
