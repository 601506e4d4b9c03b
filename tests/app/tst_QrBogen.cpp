// Sheets of codes as a printer gets them: the PDF rendered by poppler at 300 dpi, cut cell by
// cell by the label sheet's own geometry (the numbers below are the sheets' as printed on their
// packs, not the program's), every code read back by zbar. Runs on a QGuiApplication only.

#include "AppTestSupport.h"
#include "FormStyle.h"
#include "QrBogen.h"
#include "QrBuild.h"
#include "QrRenderer.h"
#include "QrSammeldruck.h"
#include "Tabelle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>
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

QList<QImage> RenderPages(const QByteArray& pdf, QTemporaryDir& folder, int dpi = kDpi) {
    QList<QImage> pages = apptest::RenderPdfPages(pdf, folder.path(), dpi);
    for (QImage& page : pages) {
        page = page.convertToFormat(QImage::Format_Grayscale8);
    }
    return pages;
}

// How near any ink (a pixel darker than paper) comes to each edge of a page rendered at dpi,
// in millimetres, each pixel counted with its whole extent: left, top, right, bottom.
QList<double> InkDistancesMm(const QImage& page, int dpi) {
    const double perMm = dpi / 25.4;
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            if (line[x] < 250) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return {left / perMm, top / perMm, QrPaperWidthMm - (right + 1) / perMm,
            QrPaperHeightMm - (bottom + 1) / perMm};
}

struct TWord {
    QRectF Box; // in points
    QString Text;
};

// The words of a PDF's first page as poppler finds them, with their boxes.
QList<TWord> Words(const QByteArray& pdf, QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("worte.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return {};
    }
    file.close();
    const QString html = path + QStringLiteral(".html");
    if (!apptest::RunTool(
            QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), path, html})) {
        return {};
    }
    QFile out(html);
    if (!out.open(QIODevice::ReadOnly)) {
        return {};
    }
    static const QRegularExpression kWord(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<TWord> words;
    for (const QRegularExpressionMatch& match :
         kWord.globalMatch(QString::fromUtf8(out.readAll()))) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words << TWord{QRectF(topLeft, bottomRight), match.captured(5)};
    }
    return words;
}

// A model label with facts of its own; the payload only has to make a code.
TQrEtikett LabelWith(const QString& modell, const QString& pilot, const QString& zusatz = {}) {
    TQrEtikett etikett = ModelLabel(1);
    etikett.Facts = {QStringLiteral("Modell: ") + modell, QStringLiteral("Pilot: ") + pilot};
    etikett.Zusatz = zusatz;
    return etikett;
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
    void oneTextSizeNameInBoldLongLinesWrap();
    void noInkNearThePaperEdge_data();
    void noInkNearThePaperEdge();
    void copiesRunOntoANewPage();
    void offsetClampedInThePainter();
    void moduleSizeMessages_data();
    void moduleSizeMessages();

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

// Three labels on one L7160 row: a short one, one whose name takes two lines at 6 pt and one
// too long even for two. All text comes at one size, so the short label does not get a larger
// one; the name is bold.
void TestQrBogen::oneTextSizeNameInBoldLongLinesWrap() {
    TQrBogenAuftrag auftrag;
    auftrag.Bogen = *QrBogenVorlage(QStringLiteral("L7160"));
    auftrag.Etiketten << LabelWith(QStringLiteral("Ka 8"), QStringLiteral("Bernd"),
                                   QStringLiteral("Modell: Ka 8"))
                      << LabelWith(QStringLiteral("Eigenbau Hexakopter"),
                                   QStringLiteral("Maximilian Mustermann"))
                      << LabelWith(QStringLiteral("Hexakopter ") + QString(60, QLatin1Char('X')),
                                   QStringLiteral("Bernd"));
    QTemporaryDir folder;
    const QList<TWord> words = Words(QrBogenPdf(auftrag), folder);
    QVERIFY(words.size() > 10);
    const double height = words.first().Box.height();
    QVERIFY2(height > QrMinFactPoints * 1.1, qPrintable(QString::number(height)));
    QList<TWord> cells[3];
    for (const TWord& word : words) {
        QVERIFY2(std::abs(word.Box.height() - height) < 0.01, qPrintable(word.Text));
        const double mm = word.Box.left() * 25.4 / 72;
        cells[std::clamp(static_cast<int>((mm - 7.25) / 66.04), 0, 2)] << word;
    }
    // The bold name is wider than the same word in the "Zusatz" line.
    QCOMPARE(cells[0].size(), 8);
    QCOMPARE(cells[0][0].Text, QStringLiteral("Modell:"));
    QCOMPARE(cells[0][5].Text, QStringLiteral("Modell:"));
    QVERIFY(cells[0][0].Box.width() > cells[0][5].Box.width() * 1.05);
    // The name takes a second line, whole; then the pilot.
    QStringList texts;
    for (const TWord& word : cells[1]) {
        texts << word.Text;
    }
    QCOMPARE(texts.join(QLatin1Char(' ')),
             QStringLiteral("Modell: Eigenbau Hexakopter Pilot: Maximilian Mustermann"));
    QCOMPARE(cells[1][2].Box.top(), cells[1][0].Box.bottom());
    QCOMPARE(cells[1][3].Box.top(), cells[1][2].Box.bottom());
    // Two lines are not enough: the second is cut.
    QCOMPARE(cells[2][0].Text, QStringLiteral("Modell:"));
    QCOMPARE(cells[2][1].Text, QStringLiteral("Hexakopter"));
    QVERIFY(cells[2][2].Text.startsWith(QStringLiteral("XXXX")));
    QVERIFY(cells[2][2].Text.endsWith(QStringLiteral("…")));
    QCOMPARE(cells[2][3].Text, QStringLiteral("Pilot:"));
}

void TestQrBogen::noInkNearThePaperEdge_data() {
    QTest::addColumn<QString>("sheet");
    for (const TQrBogen& bogen : QrBogenVorlagen()) {
        QTest::newRow(qPrintable(bogen.Name)) << bogen.Name;
    }
}

// A full first page with frames and long texts, rendered at 600 dpi: no pixel of ink within
// 4 mm of any edge.
void TestQrBogen::noInkNearThePaperEdge() {
    QFETCH(QString, sheet);
    TQrBogenAuftrag auftrag;
    auftrag.Bogen = *QrBogenVorlage(sheet);
    auftrag.Rahmen = true;
    for (int cell = 0; cell < auftrag.Bogen.Cells(); ++cell) {
        TQrEtikett etikett =
            LabelWith(QStringLiteral("Wolkenkratzer Hexakopter Nummer %1 mit Kamera").arg(cell),
                      QStringLiteral("Maximilian Mustermann-Lüdenscheidt"),
                      QStringLiteral("Mitgliedsnummer 4711, Vereinsheim am Windberg"));
        etikett.Caption = QStringLiteral("Modell QR-Code");
        auftrag.Etiketten << etikett;
    }
    QTemporaryDir folder;
    QImageReader::setAllocationLimit(256); // an A4 page at 600 dpi
    const QList<QImage> pages = RenderPages(QrBogenPdf(auftrag), folder, 600);
    QCOMPARE(pages.size(), 1);
    QVERIFY(!pages[0].isNull());
    const QList<double> distances = InkDistancesMm(pages[0], 600);
    for (const double distance : distances) {
        QVERIFY2(distance >= QrUnprintableMm && distance < 20,
                 qPrintable(QStringLiteral("%1 mm").arg(distance)));
    }
}

// One row from the last label of an L7160 sheet, twice: the second copy opens a new sheet.
void TestQrBogen::copiesRunOntoANewPage() {
    TQrBogenAuftrag auftrag;
    auftrag.Bogen = *QrBogenVorlage(QStringLiteral("Avery/Zweckform L7160"));
    auftrag.Start = 21;
    auftrag.Kopien = 2;
    auftrag.Etiketten << ModelLabel(3);
    QCOMPARE(QrBogenSeiten(auftrag), 2);
    QTemporaryDir folder;
    const QList<QImage> pages = RenderPages(QrBogenPdf(auftrag), folder);
    QCOMPARE(pages.size(), 2);
    const TSheet& geometry = kSheets[1];
    for (const auto& [page, cell] : {std::pair{0, 20}, std::pair{1, 0}}) {
        const auto decoded =
            apptest::DecodePicture(pages[page].copy(ToPixels(CellMm(geometry, cell))));
        QVERIFY2(decoded, qPrintable(QStringLiteral("page %1, cell %2").arg(page).arg(cell)));
        QCOMPARE(*decoded, Bytes(auftrag.Etiketten[0].Payload));
    }
    QVERIFY(InkMm(pages[0], ToPixels(CellMm(geometry, 19))).isEmpty());
    QVERIFY(InkMm(pages[1], ToPixels(CellMm(geometry, 1))).isEmpty());
}

// Whoever calls the painter, the offset stops at 5 mm each way.
void TestQrBogen::offsetClampedInThePainter() {
    TQrBogenAuftrag auftrag;
    auftrag.Bogen = *QrBogenVorlage(QStringLiteral("Avery/Zweckform L7163"));
    auftrag.Etiketten << ModelLabel(1) << ModelLabel(2);
    const auto render = [&](QPointF versatz) {
        auftrag.Versatz = versatz;
        QTemporaryDir folder;
        return RenderPages(QrBogenPdf(auftrag), folder, 100).value(0);
    };
    const QImage most = render({QrMaxVersatzMm, -QrMaxVersatzMm});
    QVERIFY(!most.isNull());
    QVERIFY(most != render({0, 0}));
    QCOMPARE(render({9, -9}), most);
    QCOMPARE(render({-9, 9}), render({-QrMaxVersatzMm, QrMaxVersatzMm}));
}

void TestQrBogen::moduleSizeMessages_data() {
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QString>("message"); // empty: no problem at all
    const QString refused = QStringLiteral(
        "Zeile 2 (in LibreOffice 3): Der Code wird auf dem Etikett „Probe“ zu fein (Module von "
        "0,39 mm, mindestens 0,4 mm lassen sich sicher lesen). Ein kürzerer Eintrag oder ein "
        "größeres Etikett hilft, etwa der Bogen „A4 Karten mit Schnittmarken“.");
    const auto hint = [](const char* mm) {
        return QStringLiteral("Zeile 2 (in LibreOffice 3): Hinweis: Der Code wird auf dem Etikett "
                              "„Probe“ fein (Module von %1 mm; ab 0,6 mm liest ihn ein Telefon aus "
                              "8 bis 20 cm sicher). Er wird trotzdem gedruckt. Auf dem Bogen „A4 "
                              "Karten mit Schnittmarken“ wird er größer.")
            .arg(QString::fromUtf8(mm));
    };
    QTest::newRow("0.3 mm: refused") << 0.3 << false << QString(refused).replace("0,39", "0,30");
    QTest::newRow("0.395 mm: refused, never \"0,40 mm\"") << 0.395 << false << refused;
    QTest::newRow("0.3999 mm: refused") << 0.3999 << false << refused;
    QTest::newRow("0.45 mm: a hint") << 0.45 << true << hint("0,45");
    QTest::newRow("0.599 mm: a hint") << 0.599 << true << hint("0,59");
    QTest::newRow("0.65 mm: fine") << 0.65 << true << QString();
}

// A one-label sheet whose code square gives the modules wanted; the row named as the table's
// reader names it (a "sep=" line came first).
void TestQrBogen::moduleSizeMessages() {
    QFETCH(double, moduleMm);
    QFETCH(bool, printed);
    QFETCH(QString, message);
    const std::string csv = "Bezeichnung;Modell Typen;Motor Typen;Pilotenname\n"
                            "ASW 28;Segler;Ohne;J\xC3\xBCrgen M\xC3\xBCller\n";
    TTabelle tabelle = LeseTabelle(csv, TDatum{2026, 12, 13}, u'.');
    QCOMPARE(tabelle.Zeilen.size(), 1u);
    tabelle.SepZeile = true;
    const int modules = QrModulesOf(tabelle.Zeilen[0].Payload, 0).SymbolSide();
    const double side = moduleMm * (modules + 8);
    const TQrBogen bogen{QStringLiteral("Probe"), 150, side + 3, 1, 1, 20, 20, 150, side + 3};
    QVERIFY(QrBogenFehler(bogen).isEmpty());

    const TQrSammeldruck druck = QrSammeldruckAus(tabelle, &bogen, QDate(2026, 12, 13), u'.');
    QCOMPARE(druck.Zeilen.size(), printed ? 1 : 0);
    QCOMPARE(QrProblemTexte(druck.Probleme),
             message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(QrFehlerZahl(druck.Probleme), printed ? 0 : 1);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestQrBogen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QrBogen.moc"
