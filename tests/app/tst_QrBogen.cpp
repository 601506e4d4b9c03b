// Sheets of codes as a printer gets them: the PDF rendered by poppler at 300 dpi, cut cell by
// cell by the label sheet's own geometry (the numbers below are the sheets' as printed on their
// packs, not the program's), every code read back by zbar. Runs on a QGuiApplication only.

#include "AppTestSupport.h"
#include "FormStyle.h"
#include "QrBogen.h"
#include "QrBuild.h"
#include "QrRenderer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <cmath>

namespace {

constexpr int kDpi = 300;
constexpr double kPxPerMm = kDpi / 25.4;

struct TSheet {
    const char* Name;
    double Width, Height;
    int Columns, Rows;
    double Top, Left, PitchX, PitchY;
};

const TSheet kSheets[] = {
    {"Zweckform 3474", 70, 37, 3, 8, 0.5, 0, 70, 37},
    {"Avery/Zweckform L7160", 63.5, 38.1, 3, 7, 15.15, 7.25, 66.04, 38.1},
    {"Avery/Zweckform L7163", 99.1, 38.1, 2, 7, 15.15, 4.65, 101.6, 38.1},
};

QRectF CellMm(const TSheet& sheet, int cell) {
    return {sheet.Left + (cell % sheet.Columns) * sheet.PitchX,
            sheet.Top + (cell / sheet.Columns) * sheet.PitchY, sheet.Width, sheet.Height};
}

// Where the symbol's ink must be: the square of the largest code (quiet zone of 4 included)
// at least 1.5 mm inside the label and 4 mm inside the paper, at the label's left, vertically
// centred; the ink starts four modules in.
QRectF ExpectedInkMm(const TSheet& sheet, int cell, int modules) {
    const QRectF inner =
        CellMm(sheet, cell).adjusted(1.5, 1.5, -1.5, -1.5).intersected(QRectF(4, 4, 202, 289));
    const double side = std::min(inner.width(), inner.height());
    const double module = side / (modules + 8);
    return {inner.left() + 4 * module, inner.center().y() - side / 2 + 4 * module, modules * module,
            modules * module};
}

std::string Bytes(const std::u16string& payload) {
    return apptest::PayloadBytes(QString::fromStdU16String(payload));
}

QRect ToPixels(const QRectF& mm) {
    return QRectF(mm.topLeft() * kPxPerMm, mm.size() * kPxPerMm).toAlignedRect();
}

// The bounding box of dark pixels inside area, in millimetres; empty when none.
QRectF InkMm(const QImage& page, const QRect& area) {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    const QRect clipped = area.intersected(page.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {};
    }
    return {left / kPxPerMm, top / kPxPerMm, (right - left + 1) / kPxPerMm,
            (bottom - top + 1) / kPxPerMm};
}

TQrEtikett ModelLabel(int row) {
    TQrFormular formular;
    formular.Art = TPayloadArt::paModell;
    formular.Modell.ModellTypen = TFlugModellTypen(0x01);
    formular.Modell.MotorTypen = TModellMotorTypen(0x02);
    formular.Modell.ModellBezeichnung = u"Segler Nr. " + QString::number(row).toStdU16String();
    formular.Modell.Pilotenname = u"Pilot " + QString::number(row % 7).toStdU16String();
    const TQrBuild build = MakeQrBuild(formular, QDate(2026, 12, 13), u'.');
    return {build.Payload, build.Card.Facts, QStringLiteral("Mitglied %1").arg(row), {}};
}

TQrEtikett SiteLabel(int row) {
    TQrFormular formular;
    formular.Art = TPayloadArt::paGelaende;
    formular.Gelaende = {u"Modellflugplatz Süd " + QString::number(row).toStdU16String(),
                         u"Am Hang 3",
                         u"01067",
                         u"Dresden",
                         u"51.05",
                         u"13.73"};
    const TQrBuild build = MakeQrBuild(formular, QDate(2026, 12, 13), u'.');
    return {build.Payload, build.Card.Facts, {}, {}};
}

QList<QImage> RenderPages(const QByteArray& pdf, QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("bogen.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return {};
    }
    file.close();
    const QString prefix = folder.filePath(QStringLiteral("seite"));
    if (!apptest::RunTool(
            QStringLiteral("pdftoppm"),
            {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(kDpi), path, prefix})) {
        return {};
    }
    QList<QImage> pages;
    for (const QString& name :
         QDir(folder.path()).entryList({QStringLiteral("seite*.pgm")}, QDir::Files, QDir::Name)) {
        pages << QImage(folder.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
    }
    return pages;
}

} // namespace

class TestQrBogen : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void everyCodeScansInItsCell_data();
    void everyCodeScansInItsCell();
    void offsetMovesEverything();
    void cardsWithCropMarks();
    void moduleSizeRuleAtItsEdge();

  private:
    QTemporaryDir fFolder;
};

void TestQrBogen::initTestCase() {
    QVERIFY(qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr);
    QVERIFY(fFolder.isValid());
}

void TestQrBogen::everyCodeScansInItsCell_data() {
    QTest::addColumn<int>("sheet");
    QTest::addColumn<bool>("models");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("start");
    for (int sheet = 0; sheet < 3; ++sheet) {
        QTest::addRow("%s, 50 models", kSheets[sheet].Name) << sheet << true << 50 << 1;
        QTest::addRow("%s, 10 sites from cell 7", kSheets[sheet].Name) << sheet << false << 10 << 7;
    }
}

void TestQrBogen::everyCodeScansInItsCell() {
    QFETCH(int, sheet);
    QFETCH(bool, models);
    QFETCH(int, rows);
    QFETCH(int, start);
    const TSheet& geometry = kSheets[sheet];

    TQrBogenAuftrag auftrag;
    const std::optional<TQrBogen> bogen = QrBogenVorlage(QString::fromUtf8(geometry.Name));
    QVERIFY(bogen);
    auftrag.Bogen = *bogen;
    auftrag.Start = start;
    for (int row = 0; row < rows; ++row) {
        auftrag.Etiketten << (models ? ModelLabel(row) : SiteLabel(row));
    }
    QTemporaryDir folder;
    const QList<QImage> pages = RenderPages(QrBogenPdf(auftrag), folder);
    const int cells = geometry.Columns * geometry.Rows;
    QCOMPARE(pages.size(), (start - 1 + rows + cells - 1) / cells);

    for (int slot = 0; slot < pages.size() * cells; ++slot) {
        const QImage& page = pages[slot / cells];
        // A4 at 300 dpi (poppler rounds 3507.9 up), no margins added.
        QCOMPARE(page.width(), 2480);
        QVERIFY(std::abs(page.height() - 3508) <= 1);
        const int cell = slot % cells;
        const QRect cellPixels = ToPixels(CellMm(geometry, cell));
        const int label = slot - (start - 1);
        if (label < 0 || label >= rows) {
            QVERIFY2(InkMm(page, cellPixels).isEmpty(), qPrintable(QString::number(slot)));
            continue;
        }
        const TQrEtikett& etikett = auftrag.Etiketten[label];
        const auto decoded = apptest::DecodePicture(page.copy(cellPixels));
        QVERIFY2(decoded, qPrintable(QStringLiteral("cell %1 does not scan").arg(slot)));
        QCOMPARE(*decoded, Bytes(etikett.Payload));

        // The symbol's ink where the rule puts it, within half a millimetre.
        const int modules = QrModulesOf(etikett.Payload, 0).Side;
        const QRectF expected = ExpectedInkMm(geometry, cell, modules);
        const QRectF ink = InkMm(page, ToPixels(expected.adjusted(-2, -2, 2, 2)));
        for (const auto& [measured, wanted] :
             {std::pair{ink.left(), expected.left()}, std::pair{ink.top(), expected.top()},
              std::pair{ink.right(), expected.right()},
              std::pair{ink.bottom(), expected.bottom()}}) {
            QVERIFY2(std::abs(measured - wanted) < 0.5,
                     qPrintable(QStringLiteral("cell %1: %2 mm, wanted %3 mm")
                                    .arg(slot)
                                    .arg(measured)
                                    .arg(wanted)));
        }
    }
    // No ink within 4 mm of the paper's edge.
    for (const QImage& page : pages) {
        const int rim = static_cast<int>(std::floor(4 * kPxPerMm));
        for (const QRect& strip :
             {QRect(0, 0, page.width(), rim), QRect(0, page.height() - rim, page.width(), rim),
              QRect(0, 0, rim, page.height()), QRect(page.width() - rim, 0, rim, page.height())}) {
            QVERIFY(InkMm(page, strip).isEmpty());
        }
    }
}

void TestQrBogen::offsetMovesEverything() {
    TQrBogenAuftrag auftrag;
    auftrag.Bogen = *QrBogenVorlage(QStringLiteral("Avery/Zweckform L7163"));
    auftrag.Etiketten << ModelLabel(1);
    QTemporaryDir folder;
    const QImage plain = RenderPages(QrBogenPdf(auftrag), folder).value(0);
    auftrag.Versatz = QPointF(2.0, -3.0);
    QTemporaryDir moved;
    const QImage shifted = RenderPages(QrBogenPdf(auftrag), moved).value(0);
    const QRect area = ToPixels(QRectF(0, 0, 105, 60));
    const QRectF before = InkMm(plain, area);
    const QRectF after = InkMm(shifted, area);
    QVERIFY(!before.isEmpty());
    QVERIFY(std::abs(after.left() - before.left() - 2.0) < 0.2);
    QVERIFY(std::abs(after.top() - before.top() + 3.0) < 0.2);
    QVERIFY(std::abs(after.right() - before.right() - 2.0) < 0.2);
}

void TestQrBogen::cardsWithCropMarks() {
    TQrBogenAuftrag auftrag;
    auftrag.Bogen = *QrBogenVorlage(QStringLiteral("A4 Karten mit Schnittmarken"));
    for (int row = 0; row < 5; ++row) {
        TQrEtikett etikett = SiteLabel(row);
        etikett.Caption = QStringLiteral("Gelände QR-Code");
        auftrag.Etiketten << etikett;
    }
    QTemporaryDir folder;
    const QByteArray pdf = QrBogenPdf(auftrag);
    const QList<QImage> pages = RenderPages(pdf, folder);
    QCOMPARE(pages.size(), 2);
    // Cards in a 2 × 2 grid of 95 × 138.5 mm from 10 mm: each scans in its cell.
    for (int slot = 0; slot < 5; ++slot) {
        const QRectF cell(10 + (slot % 2) * 95.0, 10 + ((slot % 4) / 2) * 138.5, 95, 138.5);
        const auto decoded = apptest::DecodePicture(pages[slot / 4].copy(ToPixels(cell)));
        QVERIFY(decoded);
        QCOMPARE(*decoded, Bytes(auftrag.Etiketten[slot].Payload));
    }
    // Crop marks above the grid on the three vertical cut lines, nothing in the 4 mm rim.
    for (const double x : {10.0, 105.0, 200.0}) {
        QVERIFY(!InkMm(pages[0], ToPixels(QRectF(x - 0.5, 4.5, 1, 4))).isEmpty());
    }
    QVERIFY(InkMm(pages[0], ToPixels(QRectF(0, 0, 210, 3.9))).isEmpty());

    // The facts are text, as typed: no ligature replaces "fl".
    const QString path = folder.filePath(QStringLiteral("karten.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QVERIFY(apptest::RunTool(QStringLiteral("pdftotext"), {path, path + QStringLiteral(".txt")}));
    QFile text(path + QStringLiteral(".txt"));
    QVERIFY(text.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(text.readAll()).contains(QStringLiteral("Modellflugplatz Süd 4")));
}

void TestQrBogen::moduleSizeRuleAtItsEdge() {
    const TQrBogen bogen = *QrBogenVorlage(QStringLiteral("Zweckform 3474"));
    // The tightest 3474 label gives a code square of 32 mm (4 mm rim, 1.5 mm inset): 0.4 mm
    // modules hold at most 72 modules per side, quiet zone of 8 included.
    QVERIFY(QrEtikettModuleMm(bogen, 72) >= QrMinModuleMm);
    QVERIFY(QrEtikettModuleMm(bogen, 73) < QrMinModuleMm);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestQrBogen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QrBogen.moc"
