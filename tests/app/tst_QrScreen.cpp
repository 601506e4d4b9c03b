// The shown symbol at the screen's device pixel ratio (run with QT_SCALE_FACTOR 1, 1.5, 2 and
// 3): every module edge on a device pixel, so the picture holds black and white only, and it
// scans.

#include "AppTestSupport.h"
#include "Main.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

class TestQrScreen : public QObject {
    Q_OBJECT

  private slots:
    void shownSymbolHasNoGreyPixel_data();
    void shownSymbolHasNoGreyPixel();
};

// Three rows: the first two share form and payload and differ only in window size, which moves the
// picture to other offsets. The third uses a much longer name, and so a longer payload, under the
// row named version 7.
void TestQrScreen::shownSymbolHasNoGreyPixel_data() {
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("payload");
    const QStringList version2 = {"lbModellTypen=1", "lbModellMotorTypen=1",
                                  "edModellBezeichnung=ASW 28"};
    QTest::newRow("version 2, start size")
        << version2 << QSize() << QStringLiteral("Modell#M1;E1;G2;F0;K;S;BASW 28;N0;");
    QTest::newRow("version 2, odd size")
        << version2 << QSize(1111, 777) << QStringLiteral("Modell#M1;E1;G2;F0;K;S;BASW 28;N0;");
    // "Segler " repeated 20 times is 140 characters; trimming the last space leaves a
    // 139-character name.
    const QString name = QStringLiteral("Segler ").repeated(20).trimmed();
    QTest::newRow("version 7, start size")
        << QStringList{"lbModellTypen=0", "lbModellMotorTypen=0", "edModellBezeichnung=" + name}
        << QSize() << "Modell#M0;E0;G2;F0;K;S;B" + name + ";N0;";
}

void TestQrScreen::shownSymbolHasNoGreyPixel() {
    QFETCH(QStringList, form);
    QFETCH(QSize, window);
    QFETCH(QString, payload);
    TKVEX_QR_RozazivazudurDlg w;
    // Any message the window reports fails the test with that message as its text.
    w.SetMessageSink([](const QString& message) { QFAIL(qPrintable(message)); });
    // A default QSize is invalid, so only the odd-size row resizes the window and the others keep
    // its start size.
    if (window.isValid()) {
        w.resize(window);
    }
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    apptest::ClickTab(w.TabControl1, 1);
    apptest::FillForm(&w, form);
    QTest::mouseClick(w.btGenerateQRCode, Qt::LeftButton);
    // The label's text shows that the click built the expected payload before the picture is
    // examined.
    QCOMPARE(w.lbQRText->text(), payload);

    // The whole window as the screen gets it, in device pixels; cut out the picture.
    const QPixmap grabbed = w.grab();
    const double ratio = grabbed.devicePixelRatio();
    // The grab's ratio must equal QT_SCALE_FACTOR, or 1 when it is unset. A run at an unexpected
    // scale fails here and does not pass on the wrong one.
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    // The picture in window coordinates: the position of ImageBigFtpCode mapped into the window,
    // with QrPicture's size.
    const QRect logical(w.ImageBigFtpCode->mapTo(&w, QPoint(0, 0)), w.QrPicture().size());
    // The origin is rounded up and the size rounded down less one, so the crop ends inside the
    // picture. At ratio 1.5, x 101 and width 201 give device x 152 (151.5 up) and width 300 (301.5
    // down, less 1), ending at 452, before the true end at 453.
    const QRect device(static_cast<int>(std::ceil(logical.x() * ratio)),
                       static_cast<int>(std::ceil(logical.y() * ratio)),
                       static_cast<int>(std::floor(logical.width() * ratio)) - 1,
                       static_cast<int>(std::floor(logical.height() * ratio)) - 1);
    // ARGB32 stores each pixel as one QRgb, so every scan line can be read as a QRgb array below.
    const QImage shown = grabbed.toImage().copy(device).convertToFormat(QImage::Format_ARGB32);

    int grey = 0;
    int black = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            // Only opaque black and opaque white pass. Any other value, a translucent one
            // included, counts as grey.
            black += line[x] == 0xFF000000u;
            grey += line[x] != 0xFF000000u && line[x] != 0xFFFFFFFFu;
        }
    }
    QCOMPARE(grey, 0);
    // A blank white crop would also have no grey, so at least one black pixel is required.
    QVERIFY(black > 0);
    // Decoding the crop taken from the screen shows the symbol scans, and its bytes must equal the
    // payload in Latin-1.
    const auto decoded = apptest::DecodePicture(shown);
    QVERIFY2(decoded.has_value(), "zbar finds no symbol on the screen");
    QCOMPARE(QByteArray::fromStdString(*decoded), payload.toLatin1());
}

QTEST_MAIN(TestQrScreen)
#include "tst_QrScreen.moc"
