/*
 * Lays QR labels out on A4 sheets and paints them page by page onto any paged device, with PDF
 * output into memory or into a file. A sheet is a grid of cells measured in millimetres from the
 * paper's corner; the built-in sheets come from one static template list, and QrBogenFehler checks
 * custom ones. A job places each label Kopien times in consecutive slots starting at cell Start,
 * and a slot divided by the number of cells gives its page. PaintQrBogen converts millimetres to
 * device pixels, picks one text size for the whole job and paints each used cell either as a
 * label, with the code on the left and text on the right, or as a whole card with crop marks. The
 * PDF functions wrap it with a QPdfWriter, and the file variant stops at a failed write or a
 * cancelled progress callback.
 */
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

// Light modules on each side of the symbol, counted inside the code square.
constexpr int kQuietZone = 4;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kTextGapMm = 1.5;      // between the code's quiet zone and the text
constexpr double kMinTextWidthMm = 8.0; // narrower than this, a label shows the code alone
// Text starts at 9 points and shrinks in half-point steps until every label fits.
constexpr double kFactPoints = 9.0;
constexpr double kFactPointsStep = 0.5;
constexpr double kCardPaddingMm = 5.0;
constexpr double kCropMarkMm = 5.0;
constexpr double kFramePenMm = 0.2;
// At 1200 dots per inch, one millimetre is about 47.2 device pixels of the PDF.
constexpr int kPdfResolution = 1200;
const QColor kFrameColour(0xb0, 0xb0, 0xb0);

// The paper less the unprintable rim on all four sides.
const QRectF kPrintable(QrUnprintableMm, QrUnprintableMm, QrPaperWidthMm - 2 * QrUnprintableMm,
                        QrPaperHeightMm - 2 * QrUnprintableMm);
// Where ink may go. A frame or crop mark cut exactly at 4 mm, or a glyph reaching past its
// advance to it, darkens the pixel that straddles the line (3.98 mm at 600 dpi); a tenth of a
// millimetre in is more than a pixel at 300 dpi. The code's square may still touch 4 mm: its
// outer modules are the light quiet zone.
constexpr double kInkSafetyMm = 0.1;
const QRectF kInkArea =
    kPrintable.adjusted(kInkSafetyMm, kInkSafetyMm, -kInkSafetyMm, -kInkSafetyMm);

// A template: a short name that searches also accept, and the sheet itself.
struct TVorlage {
    const char* Kurzname;
    TQrBogen Bogen;
};

// Arguments follow TQrBogen's fields: label size, grid, top and left margin, then the step from
// one label to the next; karten marks the cards sheet.
TVorlage Vorlage(const char* kurzname, const char* name, double width, double height, int columns,
                 int rows, double top, double left, double pitchX, double pitchY,
                 bool karten = false) {
    return {kurzname, TQrBogen{QString::fromUtf8(name), width, height, columns, rows, top, left,
                               pitchX, pitchY, karten}};
}

// Built once on first use. The cards sheet must stay last, because QrKartenBogen takes the last
// entry.
const QList<TVorlage>& Vorlagen() {
    static const QList<TVorlage> kVorlagen = {
        Vorlage("3474", "Zweckform 3474", 70, 37, 3, 8, 0.5, 0, 70, 37),
        Vorlage("L7160", "Avery/Zweckform L7160", 63.5, 38.1, 3, 7, 15.15, 7.25, 66.04, 38.1),
        Vorlage("L7163", "Avery/Zweckform L7163", 99.1, 38.1, 2, 7, 15.15, 4.65, 101.6, 38.1),
        Vorlage("Karten", "A4 Karten mit Schnittmarken", 95, 138.5, 2, 2, 10, 10, 95, 138.5, true),
    };
    return kVorlagen;
}

// Where a label's content may go: the label less its inset, and never into the unprintable rim.
QRectF ContentRect(const TQrBogen& bogen, int cell) {
    const QRectF inner =
        bogen.Cell(cell).adjusted(QrLabelInsetMm, QrLabelInsetMm, -QrLabelInsetMm, -QrLabelInsetMm);
    return inner.intersected(kPrintable);
}

// Right of the code: the label's lines of text; empty when there is no room for any.
QRectF TextRect(const TQrBogen& bogen, int cell) {
    // The code square is measured without the ink safety margin; the text area is measured with
    // it.
    const QRectF code = QrEtikettCodeRect(bogen, cell);
    const QRectF content = ContentRect(bogen, cell).intersected(kInkArea);
    if (code.isEmpty() || content.isEmpty()) {
        return {};
    }
    // For example, a code ending at 40 mm and content ending at 68 mm give text 26.5 mm wide;
    // anything under 8 mm is dropped.
    const QRectF text(code.right() + kTextGapMm, content.top(),
                      content.right() - code.right() - kTextGapMm, content.height());
    return text.width() < kMinTextWidthMm ? QRectF() : text;
}

int StartOf(const TQrBogenAuftrag& auftrag) {
    // Start counts from one and is held within the sheet; max(1, …) keeps the clamp's bounds in
    // order for a sheet without cells.
    return std::clamp(auftrag.Start, 1, std::max(1, auftrag.Bogen.Cells()));
}
int KopienOf(const TQrBogenAuftrag& auftrag) {
    // Zero or negative copies count as one.
    return std::max(1, auftrag.Kopien);
}

// The slot (sheet × cells + cell) of copy copy of label label.
int SlotOf(const TQrBogenAuftrag& auftrag, int label, int copy) {
    // For example, Start 3 and 2 copies put copy 1 of label 1 in slot 2 + 2 + 1 = 5, the sixth
    // cell counted from zero.
    return StartOf(auftrag) - 1 + label * KopienOf(auftrag) + copy;
}

// Converts millimetres to device pixels; PerMm is the device's dots per inch divided by 25.4.
struct TMm {
    double PerMm;
    QPointF operator()(QPointF point) const { return point * PerMm; }
    QRectF operator()(const QRectF& rect) const {
        return {rect.topLeft() * PerMm, rect.size() * PerMm};
    }
};

QStringList LinesOf(const TQrEtikett& etikett) {
    // Facts first; an extra text that is not blank becomes one last line with its whitespace
    // collapsed.
    QStringList lines = etikett.Facts;
    if (!etikett.Zusatz.trimmed().isEmpty()) {
        lines << etikett.Zusatz.simplified();
    }
    return lines;
}

// The labels' text at one size on one device: the first line (the model or site) in bold.
struct TFactFonts {
    QFont Name;
    QFont Fact;
    QFontMetricsF NameMetrics;
    QFontMetricsF FactMetrics;
    // The larger of the two line spacings, so that bold and regular rows are spaced alike.
    double LineHeight;

    // Measured on the device, so widths match what is painted at its resolution.
    TFactFonts(double points, QPaintDevice* device)
        : Name(QrPrintFont(points, true)), Fact(QrPrintFont(points, false)),
          NameMetrics(Name, device), FactMetrics(Fact, device),
          LineHeight(std::max(NameMetrics.lineSpacing(), FactMetrics.lineSpacing())) {}

    const QFontMetricsF& Metrics(qsizetype line) const {
        return line == 0 ? NameMetrics : FactMetrics;
    }
    // Each line must fit the width unbroken, and all lines together must fit the height.
    bool Fits(const QStringList& lines, const QSizeF& area) const {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (Metrics(i).horizontalAdvance(lines[i]) > area.width()) {
                return false;
            }
        }
        return LineHeight * static_cast<double>(lines.size()) <= area.height();
    }
};

// The job's text size: the largest at which every label's lines fit, each on one line, in the
// narrowest and the lowest text area of the sheet; else the smallest.
double FactPoints(const TQrBogenAuftrag& auftrag, QPaintDevice* device, const TMm& mm) {
    // Width and height are minimised separately over the cells that have a text area, so the size
    // found fits every cell.
    QSizeF tightest;
    for (int cell = 0; cell < auftrag.Bogen.Cells(); ++cell) {
        const QSizeF size = mm(TextRect(auftrag.Bogen, cell)).size();
        if (!size.isEmpty()) {
            tightest = tightest.isEmpty() ? size : tightest.boundedTo(size);
        }
    }
    QList<QStringList> labels;
    for (const TQrEtikett& etikett : auftrag.Etiketten) {
        labels << LinesOf(etikett);
    }
    // Tries 9, 8.5, 8 … while above the minimum; if no size fits, the minimum is used and RowsOf
    // breaks or cuts the lines.
    for (double points = kFactPoints; points > QrMinFactPoints; points -= kFactPointsStep) {
        const TFactFonts fonts(points, device);
        if (std::all_of(labels.begin(), labels.end(),
                        [&](const QStringList& lines) { return fonts.Fits(lines, tightest); })) {
            return points;
        }
    }
    return QrMinFactPoints;
}

// Where line may break so that its start fits width: after the last space or hyphen that
// allows it, else after the last character that fits (a word longer than the label).
qsizetype BreakOf(const QString& line, const QFontMetricsF& metrics, double width) {
    qsizetype fitting = 0;
    // Break points come after a space or hyphen; the trimmed start is measured, and the first
    // break that is too wide ends the search, since later ones are wider still.
    for (qsizetype at = 1; at < line.size(); ++at) {
        const QChar before = line[at - 1];
        if (before != QLatin1Char(' ') && before != QLatin1Char('-')) {
            continue;
        }
        if (metrics.horizontalAdvance(line.left(at).trimmed()) > width) {
            break;
        }
        fitting = at;
    }
    if (fitting > 0) {
        return fitting;
    }
    // With no fitting break, at least one character is kept (two for a surrogate pair), even if it
    // is too wide, so every row makes progress.
    fitting = line.size() > 1 && line[1].isLowSurrogate() ? 2 : 1;
    for (qsizetype at = fitting + 1; at < line.size(); ++at) {
        // Never splits a surrogate pair.
        if (line[at].isLowSurrogate()) {
            continue;
        }
        if (metrics.horizontalAdvance(line.left(at)) > width) {
            break;
        }
        fitting = at;
    }
    return fitting;
}

struct TTextRow {
    QString Text;
    bool Name = false;
};

// The rows of a label: each line on one row; one too wide for it takes a second row while the
// area has rows to spare, and what still does not fit is cut with "…". Lines beyond the area's
// rows are left out.
QList<TTextRow> RowsOf(QStringList lines, const TFactFonts& fonts, const QSizeF& area) {
    // For example, an area 3.5 line heights tall gives 3 rows; with 2 lines, 1 row is spare, so
    // the first too-wide line may take two rows.
    const auto rows = static_cast<qsizetype>(std::floor(area.height() / fonts.LineHeight));
    lines = lines.mid(0, std::min(lines.size(), rows));
    qsizetype spare = rows - lines.size();
    QList<TTextRow> result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QFontMetricsF& metrics = fonts.Metrics(i);
        QString line = lines[i];
        if (metrics.horizontalAdvance(line) > area.width() && spare > 0) {
            const qsizetype at = BreakOf(line, metrics, area.width());
            result << TTextRow{line.left(at).trimmed(), i == 0};
            line = line.mid(at).trimmed();
            --spare;
        }
        // Whatever is still too wide is cut at the right edge with an ellipsis.
        result << TTextRow{metrics.elidedText(line, Qt::ElideRight, area.width()), i == 0};
    }
    return result;
}

void PaintLabel(QPainter& painter, const TMm& mm, const TQrBogen& bogen, int cell,
                const TQrEtikett& etikett, const TFactFonts& fonts) {
    // Modules are taken without a quiet zone, because the code square leaves room for it.
    const TQrModules modules = QrModulesOf(etikett.Payload, 0);
    const QRectF code = QrEtikettCodeRect(bogen, cell);
    if (modules.Side == 0 || code.isEmpty()) {
        return;
    }
    // The square spans the symbol plus 4 modules on each side: 21 modules in a 29 mm square give 1
    // mm per module, and the symbol starts 4 mm in.
    const double moduleMm = code.width() / (modules.Side + 2 * kQuietZone);
    const QPointF symbolTopLeft = code.topLeft() + QPointF(1, 1) * (kQuietZone * moduleMm);
    PaintQrSymbol(painter, modules, mm(symbolTopLeft), moduleMm * mm.PerMm);

    const QRectF text = TextRect(bogen, cell);
    const QStringList lines = LinesOf(etikett);
    if (text.isEmpty() || lines.isEmpty()) {
        return;
    }
    const QRectF area = mm(text);
    const QList<TTextRow> rows = RowsOf(lines, fonts, area.size());
    // The block of rows is centred vertically in the text area.
    double top = area.center().y() - fonts.LineHeight * static_cast<double>(rows.size()) / 2;
    painter.setPen(Qt::black);
    for (const TTextRow& row : rows) {
        painter.setFont(row.Name ? fonts.Name : fonts.Fact);
        painter.drawText(QRectF(area.left(), top, area.width(), fonts.LineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, row.Text);
        top += fonts.LineHeight;
    }
}

void PaintCard(QPainter& painter, const TMm& mm, const TQrBogen& bogen, int cell,
               const TQrEtikett& etikett) {
    const QRectF paper = bogen.Cell(cell);
    // Cards keep 5 mm of padding and stay inside the ink area; the whole card, not only its
    // content, goes along as the paper.
    const QRectF area =
        paper.adjusted(kCardPaddingMm, kCardPaddingMm, -kCardPaddingMm, -kCardPaddingMm)
            .intersected(kInkArea);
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
    // The outer edges of the grid; the last row or column ends at its label size, not at its
    // pitch.
    const double bottom = top + (bogen.Rows - 1) * bogen.PitchY + bogen.LabelHeight;
    const double right = left + (bogen.Columns - 1) * bogen.PitchX + bogen.LabelWidth;
    painter.setPen(QPen(Qt::black, kFramePenMm * mm.PerMm));
    const auto line = [&](QPointF from, QPointF to) { painter.drawLine(mm(from), mm(to)); };
    for (int column = 0; column <= bogen.Columns; ++column) {
        // The min keeps the last mark on the grid's edge: cards 95 mm wide at pitch 95 from left
        // 10 give 10, 105 and 200.
        const double x = std::min(left + column * bogen.PitchX, right);
        // Marks start 1 mm outside the grid and run 5 mm, so none reaches into a card.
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

// Cells run left to right and then top to bottom: on a 3-column sheet with 70 × 37 mm labels, top
// 0.5 and left 0, cell 4 is column 1 and row 1, at (70, 37.5).
QRectF TQrBogen::Cell(int cell) const {
    const int column = cell % Columns;
    const int row = cell / Columns;
    return {Left + column * PitchX, Top + row * PitchY, LabelWidth, LabelHeight};
}

const QList<TQrBogen>& QrBogenVorlagen() {
    // Copied once from the templates, in the same order.
    static const QList<TQrBogen> kBogen = [] {
        QList<TQrBogen> bogen;
        for (const TVorlage& vorlage : Vorlagen()) {
            bogen << vorlage.Bogen;
        }
        return bogen;
    }();
    return kBogen;
}

std::optional<TQrBogen> QrBogenVorlage(const QString& name) {
    // Matches the full name or the short name, ignoring case and surrounding spaces.
    const QString wanted = name.trimmed();
    for (const TVorlage& vorlage : Vorlagen()) {
        if (vorlage.Bogen.Name.compare(wanted, Qt::CaseInsensitive) == 0 ||
            QString::fromLatin1(vorlage.Kurzname).compare(wanted, Qt::CaseInsensitive) == 0) {
            return vorlage.Bogen;
        }
    }
    return std::nullopt;
}

QString QrBogenKurzname(const TQrBogen& bogen) {
    for (const TVorlage& vorlage : Vorlagen()) {
        // A custom sheet whose name matches no template gets an empty short name.
        if (vorlage.Bogen.Name == bogen.Name) {
            return QString::fromLatin1(vorlage.Kurzname);
        }
    }
    return {};
}

const TQrBogen& QrKartenBogen() {
    return Vorlagen().constLast().Bogen;
}

QString QrBogenFehler(const TQrBogen& bogen) {
    // The checks run in order and the first failure is returned; empty text means the sheet is
    // usable.
    if (bogen.Columns < 1 || bogen.Rows < 1 || bogen.LabelWidth <= 0 || bogen.LabelHeight <= 0) {
        return QStringLiteral("Etiketten brauchen eine Breite, eine Höhe und mindestens eine "
                              "Spalte und eine Zeile.");
    }
    if (bogen.Left < 0 || bogen.Top < 0) {
        return QStringLiteral("Die Ränder dürfen nicht negativ sein.");
    }
    // Pitch matters only where there is a second column or row.
    if ((bogen.Columns > 1 && bogen.PitchX < bogen.LabelWidth) ||
        (bogen.Rows > 1 && bogen.PitchY < bogen.LabelHeight)) {
        return QStringLiteral("Der Abstand von Etikett zu Etikett ist kleiner als das Etikett: "
                              "die Etiketten überlappen sich.");
    }
    // The last cell lies furthest right and down; 0.01 mm of slack absorbs rounding at the paper's
    // edge.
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
    // The largest square that fits, on the left and centred vertically.
    return {content.left(), content.center().y() - side / 2, side, side};
}

double QrEtikettModuleMm(const TQrBogen& bogen, int modules) {
    if (modules <= 0) {
        return 0.0;
    }
    // Cards use the default card size, independent of the cell.
    if (bogen.Karten) {
        return QrCardDefaultMillimetres / modules;
    }
    // Labels take the smallest code square on the sheet, so the module size holds in every cell.
    double tightest = std::numeric_limits<double>::max();
    for (int cell = 0; cell < bogen.Cells(); ++cell) {
        tightest = std::min(tightest, QrEtikettCodeRect(bogen, cell).width());
    }
    return tightest / (modules + 2 * kQuietZone);
}

int QrBogenSeiten(const TQrBogenAuftrag& auftrag) {
    const int cells = auftrag.Bogen.Cells();
    // An empty job or a sheet without cells has no pages, and PaintQrBogen then paints nothing.
    if (auftrag.Etiketten.isEmpty() || cells <= 0) {
        return 0;
    }
    const auto labels = static_cast<int>(auftrag.Etiketten.size());
    // For example, 24 cells, Start 23 and 3 copies of one label put the last copy in slot 24,
    // giving 24 / 24 + 1 = 2 pages.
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
    // Subtracting the paint rectangle's corner makes millimetres count from the paper's corner;
    // the job's offset is clamped to ±QrMaxVersatzMm before it moves everything.
    const QPointF origin =
        -layout.paintRectPixels(device.logicalDpiX()).topLeft() +
        mm(QPointF(std::clamp(auftrag.Versatz.x(), -QrMaxVersatzMm, QrMaxVersatzMm),
                   std::clamp(auftrag.Versatz.y(), -QrMaxVersatzMm, QrMaxVersatzMm)));
    const int cells = bogen.Cells();
    const auto labels = static_cast<int>(auftrag.Etiketten.size());
    // Cards do not use these fonts, so the text-size search runs only for labels.
    const TFactFonts fonts(bogen.Karten ? QrMinFactPoints : FactPoints(auftrag, &device, mm),
                           &device);
    int label = 0;
    int copy = 0;
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage()) {
            return false;
        }
        painter.save();
        painter.translate(origin);
        // Antialiasing is off so that module edges stay sharp; the clip keeps all ink inside the
        // ink area.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(mm(kInkArea));
        if (bogen.Karten) {
            PaintCropMarks(painter, mm, bogen);
        }
        for (int cell = 0; cell < cells; ++cell) {
            // A cell is used only when it is the current label's next slot; the cells before Start
            // and those after the last copy stay empty.
            const bool used = label < labels && SlotOf(auftrag, label, copy) == page * cells + cell;
            // Frames are drawn for every cell, used or not, as a guide to the sheet.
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
                PaintLabel(painter, mm, bogen, cell, etikett, fonts);
            }
            // Moves on to the next label once all its copies are placed.
            if (++copy == KopienOf(auftrag)) {
                copy = 0;
                ++label;
            }
        }
        painter.restore();
        // The callback gets pages done and total; false stops after the current page.
        if (progress && !progress(page + 1, pages)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

namespace {

// The job's PDF onto device, as the pages come: nothing of it stays in memory.
bool PaintQrBogenPdf(QIODevice& device, const TQrBogenAuftrag& auftrag,
                     const std::function<bool(int, int)>& progress) {
    QPdfWriter writer(&device);
    writer.setCreator(KvexAppName());
    writer.setTitle(QStringLiteral("Sammeldruck: ") + auftrag.Bogen.Name);
    writer.setResolution(kPdfResolution);
    // A4 portrait without margins, so the paint rectangle starts at the paper's corner.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    return PaintQrBogen(writer, auftrag, progress);
}

} // namespace

QByteArray QrBogenPdf(const TQrBogenAuftrag& auftrag,
                      const std::function<bool(int, int)>& progress) {
    QByteArray pdf;
    // The whole PDF builds in memory; failure or cancellation returns an empty array.
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (!PaintQrBogenPdf(buffer, auftrag, progress)) {
        return {};
    }
    return pdf;
}

QString QrBogenPdfSchreiben(const QString& path, const TQrBogenAuftrag& auftrag, TQrReplace replace,
                            const std::function<bool(int, int)>& progress) {
    TQrAtomicFile file(path);
    // When the file cannot be opened, Commit's text is the result.
    if (!file.Open()) {
        return file.Commit(replace);
    }
    bool stopped = false;
    // A failed write (a full disk) stops the painting at the page it happened on.
    const auto eachPage = [&](int page, int pages) {
        if (!file.Healthy()) {
            return false;
        }
        stopped = progress && !progress(page, pages);
        return !stopped;
    };
    const bool painted = PaintQrBogenPdf(*file.Device(), auftrag, eachPage);
    if (stopped) {
        // A cancelled job reports nothing and commits nothing.
        return {}; // the temporary file goes with file
    }
    // Failed painting on a healthy file is a painting error; with an unhealthy file, Commit
    // reports the write failure.
    if (!painted && file.Healthy()) {
        return QStringLiteral("Der Bogen konnte nicht erzeugt werden.");
    }
    return file.Commit(replace);
}
