// The picture of a symbol: its side, module geometry, colours, and the clipboard bitmap.

#include "AppTestSupport.h"
#include "QRCode.h"
#include "QrRenderer.h"

#include <QTest>

namespace {

// Qt Test cases for the QR renderer. They check that the picture side is the control's smaller
// dimension rounded to the nearest integer, and that modules are painted as whole-pixel squares
// from the top left with the leftover margin white. They also check that output is deterministic
// and that the picture stays blank when the side is too small or no symbol fits. The clipboard
// bitmap tests expect a 200 × 200 result: shifted right by two pixels, scaled without
// interpolation, and still scannable.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// 46 bytes: version 3, 29 modules, 33 with the quiet zone of 2.
const std::u16string kVersion3Text = u"Modell#M0;E0;G2;F0;K;S;BSegler Nummer Eins;N0;";

} // namespace

class TestQrRenderer : public QObject {
    Q_OBJECT

  private slots:
    void pictureSide_data();
    void pictureSide();
    void modulesFillTopLeftInWholePixels();
    void sameTextSamePicture();
    void sideBelowModuleCountPaintsNothing();
    void textTooLongGivesNoSymbol();
    void clipboardImageShiftsAndScalesWithoutInterpolation();
    void clipboardImageOfSymbolScans();
};

// Rows show the smaller dimension chosen, halves rounded to even (385.5 → 386, 386.5 → 386), and
// zero or negative sizes giving 0.
void TestQrRenderer::pictureSide_data() {
    QTest::addColumn<QSizeF>("control");
    QTest::addColumn<int>("side");
    QTest::newRow("taller") << QSizeF(385, 510) << 385;
    QTest::newRow("wider") << QSizeF(510, 385) << 385;
    QTest::newRow("half to even, up") << QSizeF(385.5, 600) << 386;
    QTest::newRow("half to even, down") << QSizeF(600, 386.5) << 386;
    QTest::newRow("below half") << QSizeF(384.49, 600) << 384;
    QTest::newRow("above half") << QSizeF(384.51, 600) << 385;
    QTest::newRow("empty") << QSizeF(0, 300) << 0;
    QTest::newRow("negative") << QSizeF(-4, 300) << 0;
}

// The picture must be square with the computed side, including the empty 0 × 0 case.
void TestQrRenderer::pictureSide() {
    QFETCH(QSizeF, control);
    QFETCH(int, side);
    QCOMPARE(QrPictureSide(control), side);
    const QImage picture = DrawQrCode(control, u"Gelaende#Platz;;;;0.000000;0.000000");
    QCOMPARE(picture.size(), QSize(side, side));
}

void TestQrRenderer::modulesFillTopLeftInWholePixels() {
    TQRCodeSymbol symbol;
    symbol.SetData(kVersion3Text);
    symbol.SetQuietZone(2);
    QCOMPARE(symbol.Columns(), 33);
    QCOMPARE(symbol.Rows(), 33);

    // Both orientations have 385 as their smaller side, so the drawing must not depend on which
    // dimension is the width.
    for (const QSizeF control : {QSizeF(385, 510), QSizeF(510, 385)}) {
        bool hasSymbol = false;
        const QImage picture = DrawQrCode(control, kVersion3Text, &hasSymbol);
        QVERIFY(hasSymbol);
        QCOMPARE(picture.format(), QImage::Format_ARGB32);
        QCOMPARE(picture.size(), QSize(385, 385));
        // MX = 385 / 33 = 11: the symbol with its quiet zone covers the top left 363 × 363.
        for (int y = 0; y < 385; ++y) {
            for (int x = 0; x < 385; ++x) {
                const bool inside = x < 363 && y < 363;
                // Pixel x,y belongs to module row y / 11 and column x / 11, and IsBlack takes the
                // row first. For example, pixel 340,22 is column 30 and row 2, which is black,
                // while 341 starts column 31.
                const QRgb expected = inside && symbol.IsBlack(y / 11, x / 11) ? kBlack : kWhite;
                if (picture.pixel(x, y) != expected) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
                }
            }
        }
        // The top right finder's outer column ends at pixel 340 (symbol column 28 + 2).
        QCOMPARE(picture.pixel(340, 22), kBlack);
        QCOMPARE(picture.pixel(341, 22), kWhite);
        QCOMPARE(picture.pixel(362, 22), kWhite);
        QCOMPARE(picture.pixel(363, 22), kWhite);
        // The drawn picture must decode back to the Latin-1 bytes of the text.
        QCOMPARE(apptest::DecodePicture(picture),
                 std::optional<std::string>(
                     QString::fromStdU16String(kVersion3Text).toLatin1().toStdString()));
    }
}

// Drawing the same text at the same size twice must give identical images.
void TestQrRenderer::sameTextSamePicture() {
    const QImage first = DrawQrCode(QSizeF(300, 300), kVersion3Text);
    QCOMPARE(DrawQrCode(QSizeF(300, 300), kVersion3Text), first);
    const QImage larger = DrawQrCode(QSizeF(450, 460), kVersion3Text);
    QCOMPARE(larger.width(), 450);
    // Module 2,2 is the first finder module after the two-module quiet zone, so it starts at pixel
    // 26. Pixel 25 is still quiet zone.
    QCOMPARE(larger.pixel(13 * 2, 13 * 2), kBlack); // 450 / 33 = 13 pixels per module
    QCOMPARE(larger.pixel(13 * 2 - 1, 13 * 2), kWhite);
}

void TestQrRenderer::sideBelowModuleCountPaintsNothing() {
    bool hasSymbol = false;
    // A side of 32 is below the 33 modules, so each module is 0 pixels wide and nothing is
    // painted, although the symbol exists.
    const QImage picture = DrawQrCode(QSizeF(32, 40), kVersion3Text, &hasSymbol);
    QVERIFY(hasSymbol);
    QCOMPARE(picture.size(), QSize(32, 32));
    QVERIFY(apptest::IsAllWhite(picture));
}

void TestQrRenderer::textTooLongGivesNoSymbol() {
    // Starting from true shows that DrawQrCode writes false when 3000 characters fit no symbol.
    // The picture is still the full size, but blank.
    bool hasSymbol = true;
    const QImage picture = DrawQrCode(QSizeF(400, 400), std::u16string(3000, u'x'), &hasSymbol);
    QVERIFY(!hasSymbol);
    QCOMPARE(picture.size(), QSize(400, 400));
    QVERIFY(apptest::IsAllWhite(picture));
}

void TestQrRenderer::clipboardImageShiftsAndScalesWithoutInterpolation() {
    // Left half black, right half white: at scale 2 the edge falls between target pixels.
    QImage picture(100, 100, QImage::Format_ARGB32);
    picture.fill(kWhite);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 50; ++x) {
            picture.setPixel(x, y, kBlack);
        }
    }
    // Each source pixel becomes 2 × 2, shifted right by 2: black columns 0–49 land on 2–101, and
    // 0–1 stay white. IsBlackAndWhite rules out interpolated grey.
    const QImage bitmap = MakeClipboardImage(picture);
    QCOMPARE(bitmap.size(), QSize(200, 200));
    for (int y : {0, 57, 199}) {
        QCOMPARE(bitmap.pixel(0, y), kWhite);
        QCOMPARE(bitmap.pixel(1, y), kWhite);
        QCOMPARE(bitmap.pixel(2, y), kBlack);
        QCOMPARE(bitmap.pixel(101, y), kBlack);
        QCOMPARE(bitmap.pixel(102, y), kWhite);
        QCOMPARE(bitmap.pixel(199, y), kWhite);
    }
    QVERIFY(apptest::IsBlackAndWhite(bitmap));
}

void TestQrRenderer::clipboardImageOfSymbolScans() {
    // At every control size the bitmap is 200 × 200, with its two left columns white, and it still
    // decodes.
    for (const QSizeF control : {QSizeF(120, 120), QSizeF(385, 510), QSizeF(700, 700)}) {
        const QImage bitmap = MakeClipboardImage(DrawQrCode(control, kVersion3Text));
        QCOMPARE(bitmap.size(), QSize(200, 200));
        QVERIFY(apptest::IsAllWhite(bitmap.copy(0, 0, 2, 200)));
        QVERIFY(apptest::IsBlackAndWhite(bitmap));
        QVERIFY(apptest::DecodePicture(bitmap).has_value());
    }
    // A blank picture stays blank after conversion.
    QVERIFY(apptest::IsAllWhite(MakeClipboardImage(MakeBlankQrPicture(385))));
}

QTEST_MAIN(TestQrRenderer)
#include "tst_QrRenderer.moc"
