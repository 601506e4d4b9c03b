#include "QrBogen.h"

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
#include <cmath>
#include <limits>

namespace {

constexpr int kQuietZone = 4;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kTextGapMm = 1.5;      // between the code's quiet zone and the text
constexpr double kMinTextWidthMm = 8.0; // narrower than this, a label shows the code alone
constexpr double kFactPoints = 9.0;
constexpr double kMinFactPoints = 6.0;
constexpr double kCardPaddingMm = 5.0;
constexpr double kCropMarkMm = 5.0;
constexpr double kFramePenMm = 0.2;
constexpr int kPdfResolution = 1200;
const QColor kFrameColour(0xb0, 0xb0, 0xb0);

const QRectF kPrintable(QrUnprintableMm, QrUnprintableMm, QrPaperWidthMm - 2 * QrUnprintableMm,
                        QrPaperHeightMm - 2 * QrUnprintableMm);

TQrBogen Vorlage(const char* name, double width, double height, int columns, int rows, double top,
                 double left, double pitchX, double pitchY, bool karten = false) {
    return TQrBogen{
        QString::fromUtf8(name), width, height, columns, rows, top, left, pitchX, pitchY, karten};
}

// Where a label's content may go: the label less its inset, and never into the unprintable rim.
QRectF ContentRect(const TQrBogen& bogen, int cell) {
    const QRectF inner =
        bogen.Cell(cell).adjusted(QrLabelInsetMm, QrLabelInsetMm, -QrLabelInsetMm, -QrLabelInsetMm);
    return inner.intersected(kPrintable);
}

int StartOf(const TQrBogenAuftrag& auftrag) {
    return std::clamp(auftrag.Start, 1, std::max(1, auftrag.Bogen.Cells()));
}
int KopienOf(const TQrBogenAuftrag& auftrag) {
    return std::max(1, auftrag.Kopien);
}

// The slot (sheet × cells + cell) of copy copy of label label.
int SlotOf(const TQrBogenAuftrag& auftrag, int label, int copy) {
    return StartOf(auftrag) - 1 + label * KopienOf(auftrag) + copy;
}

struct TMm {
    double PerMm;
    QPointF operator()(QPointF point) const { return point * PerMm; }
    QRectF operator()(const QRectF& rect) const {
        return {rect.topLeft() * PerMm, rect.size() * PerMm};
    }
};

void PaintLabel(QPainter& painter, const TMm& mm, const TQrBogen& bogen, int cell,
                const TQrEtikett& etikett) {
    const TQrModules modules = QrModulesOf(etikett.Payload, 0);
    const QRectF code = QrEtikettCodeRect(bogen, cell);
    if (modules.Side == 0 || code.isEmpty()) {
        return;
    }
    const double moduleMm = code.width() / (modules.Side + 2 * kQuietZone);
    const QPointF symbolTopLeft = code.topLeft() + QPointF(1, 1) * (kQuietZone * moduleMm);
    PaintQrSymbol(painter, modules, mm(symbolTopLeft), moduleMm * mm.PerMm);

    const QRectF content = ContentRect(bogen, cell);
    const QRectF text(code.right() + kTextGapMm, content.top(),
                      content.right() - code.right() - kTextGapMm, content.height());
    QStringList lines = etikett.Facts;
    if (!etikett.Zusatz.trimmed().isEmpty()) {
        lines << etikett.Zusatz.simplified();
    }
    if (text.width() < kMinTextWidthMm || lines.isEmpty()) {
        return;
    }
    // The largest size from 9 down to 6 pt at which every line fits, above each other and in
    // the width; at 6 pt what is still too wide is shortened and too many lines are left out.
    const QRectF area = mm(text);
    QFont font;
    for (double points = kFactPoints; points >= kMinFactPoints; points -= 0.5) {
        font = QrPrintFont(points, false);
        const QFontMetricsF metrics(font, painter.device());
        const bool fits = std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
            return metrics.horizontalAdvance(line) <= area.width();
        });
        if (fits && metrics.lineSpacing() * static_cast<double>(lines.size()) <= area.height()) {
            break;
        }
    }
    const QFontMetricsF metrics(font, painter.device());
    const double lineHeight = metrics.lineSpacing();
    const auto fitting = static_cast<qsizetype>(std::floor(area.height() / lineHeight));
    lines = lines.mid(0, std::min(lines.size(), fitting));
    double top = area.center().y() - lineHeight * static_cast<double>(lines.size()) / 2;
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const QString& line : lines) {
        painter.drawText(QRectF(area.left(), top, area.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(line, Qt::ElideRight, area.width()));
        top += lineHeight;
    }
}

void PaintCard(QPainter& painter, const TMm& mm, const TQrBogen& bogen, int cell,
               const TQrEtikett& etikett) {
    const QRectF paper = bogen.Cell(cell);
    const QRectF area =
        paper.adjusted(kCardPaddingMm, kCardPaddingMm, -kCardPaddingMm, -kCardPaddingMm)
            .intersected(kPrintable);
    TQrCard card{etikett.Caption, etikett.Payload, etikett.Facts};
    if (!etikett.Zusatz.trimmed().isEmpty()) {
        card.Facts << etikett.Zusatz.simplified();
    }
    PaintQrCard(painter, mm(area), mm(paper), card);
}

// Short marks outside the grid on the lines between the cards, where the sheet is cut.
void PaintCropMarks(QPainter& painter, const TMm& mm, const TQrBogen& bogen) {
    const double top = bogen.Top;
    const double left = bogen.Left;
    const double bottom = top + (bogen.Rows - 1) * bogen.PitchY + bogen.LabelHeight;
    const double right = left + (bogen.Columns - 1) * bogen.PitchX + bogen.LabelWidth;
    painter.setPen(QPen(Qt::black, kFramePenMm * mm.PerMm));
    const auto line = [&](QPointF from, QPointF to) { painter.drawLine(mm(from), mm(to)); };
    for (int column = 0; column <= bogen.Columns; ++column) {
        const double x = std::min(left + column * bogen.PitchX, right);
        line({x, top - 1 - kCropMarkMm}, {x, top - 1});
        line({x, bottom + 1}, {x, bottom + 1 + kCropMarkMm});
    }
    for (int row = 0; row <= bogen.Rows; ++row) {
        const double y = std::min(top + row * bogen.PitchY, bottom);
        line({left - 1 - kCropMarkMm, y}, {left - 1, y});
        line({right + 1, y}, {right + 1 + kCropMarkMm, y});
    }
}

} // namespace

QRectF TQrBogen::Cell(int cell) const {
    const int column = cell % Columns;
    const int row = cell / Columns;
    return {Left + column * PitchX, Top + row * PitchY, LabelWidth, LabelHeight};
}

const QList<TQrBogen>& QrBogenVorlagen() {
    static const QList<TQrBogen> kVorlagen = {
        Vorlage("Zweckform 3474", 70, 37, 3, 8, 0.5, 0, 70, 37),
        Vorlage("Avery/Zweckform L7160", 63.5, 38.1, 3, 7, 15.15, 7.25, 66.04, 38.1),
        Vorlage("Avery/Zweckform L7163", 99.1, 38.1, 2, 7, 15.15, 4.65, 101.6, 38.1),
        Vorlage("A4 Karten mit Schnittmarken", 95, 138.5, 2, 2, 10, 10, 95, 138.5, true),
    };
    return kVorlagen;
}

std::optional<TQrBogen> QrBogenVorlage(const QString& name) {
    for (const TQrBogen& bogen : QrBogenVorlagen()) {
        if (bogen.Name.compare(name, Qt::CaseInsensitive) == 0) {
            return bogen;
        }
    }
    return std::nullopt;
}

QString QrBogenFehler(const TQrBogen& bogen) {
    if (bogen.Columns < 1 || bogen.Rows < 1 || bogen.LabelWidth <= 0 || bogen.LabelHeight <= 0) {
        return QStringLiteral("Etiketten brauchen eine Breite, eine Höhe und mindestens eine "
                              "Spalte und eine Zeile.");
    }
    if (bogen.Left < 0 || bogen.Top < 0) {
        return QStringLiteral("Die Ränder dürfen nicht negativ sein.");
    }
    if ((bogen.Columns > 1 && bogen.PitchX < bogen.LabelWidth) ||
        (bogen.Rows > 1 && bogen.PitchY < bogen.LabelHeight)) {
        return QStringLiteral("Der Abstand von Etikett zu Etikett ist kleiner als das Etikett: "
                              "die Etiketten überlappen sich.");
    }
    const QRectF last = bogen.Cell(bogen.Cells() - 1);
    if (last.right() > QrPaperWidthMm + 0.01 || last.bottom() > QrPaperHeightMm + 0.01) {
        return QStringLiteral("Die Etiketten reichen über das A4-Blatt (210 × 297 mm) hinaus.");
    }
    return {};
}

QRectF QrEtikettCodeRect(const TQrBogen& bogen, int cell) {
    const QRectF content = ContentRect(bogen, cell);
    if (content.isEmpty()) {
        return {};
    }
    const double side = std::min(content.width(), content.height());
    return {content.left(), content.center().y() - side / 2, side, side};
}

double QrEtikettModuleMm(const TQrBogen& bogen, int modules) {
    if (modules <= 0) {
        return 0.0;
    }
    if (bogen.Karten) {
        return QrCardDefaultMillimetres / modules;
    }
    double tightest = std::numeric_limits<double>::max();
    for (int cell = 0; cell < bogen.Cells(); ++cell) {
        tightest = std::min(tightest, QrEtikettCodeRect(bogen, cell).width());
    }
    return tightest / (modules + 2 * kQuietZone);
}

int QrBogenSeiten(const TQrBogenAuftrag& auftrag) {
    const int cells = auftrag.Bogen.Cells();
    if (auftrag.Etiketten.isEmpty() || cells <= 0) {
        return 0;
    }
    const auto labels = static_cast<int>(auftrag.Etiketten.size());
    const int lastSlot = SlotOf(auftrag, labels - 1, KopienOf(auftrag) - 1);
    return lastSlot / cells + 1;
}

bool PaintQrBogen(QPagedPaintDevice& device, const TQrBogenAuftrag& auftrag,
                  const std::function<bool(int, int)>& progress) {
    const int pages = QrBogenSeiten(auftrag);
    QPainter painter;
    if (pages == 0 || !painter.begin(&device)) {
        return false;
    }
    const TQrBogen& bogen = auftrag.Bogen;
    const TMm mm{device.logicalDpiY() / kMillimetresPerInch};
    // Millimetres count from the paper's corner, whatever margins the device keeps, and the
    // printer's offset moves everything.
    const QPageLayout layout = device.pageLayout();
    const QPointF origin =
        -layout.paintRectPixels(device.logicalDpiX()).topLeft() +
        mm(QPointF(std::clamp(auftrag.Versatz.x(), -QrMaxVersatzMm, QrMaxVersatzMm),
                   std::clamp(auftrag.Versatz.y(), -QrMaxVersatzMm, QrMaxVersatzMm)));
    const int cells = bogen.Cells();
    const auto labels = static_cast<int>(auftrag.Etiketten.size());
    int label = 0;
    int copy = 0;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage()) {
            return false;
        }
        painter.save();
        painter.translate(origin);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(mm(kPrintable));
        if (bogen.Karten) {
            PaintCropMarks(painter, mm, bogen);
        }
        for (int cell = 0; cell < cells; ++cell) {
            const bool used = label < labels && SlotOf(auftrag, label, copy) == page * cells + cell;
            if (auftrag.Rahmen) {
                painter.setPen(QPen(kFrameColour, kFramePenMm * mm.PerMm));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(mm(bogen.Cell(cell)));
            }
            if (!used) {
                continue;
            }
            const TQrEtikett& etikett = auftrag.Etiketten[label];
            if (bogen.Karten) {
                PaintCard(painter, mm, bogen, cell, etikett);
            } else {
                PaintLabel(painter, mm, bogen, cell, etikett);
            }
            if (++copy == KopienOf(auftrag)) {
                copy = 0;
                ++label;
            }
        }
        painter.restore();
        if (progress && !progress(page + 1, pages)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

QByteArray QrBogenPdf(const TQrBogenAuftrag& auftrag,
                      const std::function<bool(int, int)>& progress) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(KvexAppName());
        writer.setTitle(QStringLiteral("Sammeldruck: ") + auftrag.Bogen.Name);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        if (!PaintQrBogen(writer, auftrag, progress)) {
            return {};
        }
    }
    return pdf;
}
