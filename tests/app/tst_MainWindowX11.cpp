// The window on a real X server (run under xvfb-run): the symbol as the screen shows it scans
// to the payload, pixel for pixel the picture the window painted.

#include "AppTestSupport.h"
#include "Main.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

class TestMainWindowX11 : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void screenShowsScannableModelSymbol();
};

void TestMainWindowX11::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestMainWindowX11::screenShowsScannableModelSymbol() {
    TKVEX_QR_RozazivazudurDlg window;
    QStringList messages;
    window.SetMessageSink([&messages](const QString& message) { messages << message; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    apptest::ClickTab(window.TabControl1, 1);
    apptest::FillForm(&window,
                      {"lbModellTypen=1,3", "lbModellMotorTypen=1", "edModellBezeichnung=ASW 28",
                       "edKanal=5", "edPilotenname=Erika", "cbSchulungsnachweisVorhanden=1"});
    QTest::mouseClick(window.btGenerateQRCode, Qt::LeftButton);
    QVERIFY(messages.isEmpty());
    const QString payload = QStringLiteral("Modell#M1,3;E1;G2;F0;K5;SErika;BASW 28;N1;");
    QCOMPARE(window.lbQRText->text(), payload);

    // Grab the image control's area of the window from the X server once it is painted.
    const QImage painted = window.QrPicture();
    const QPoint origin = window.ImageBigFtpCode->mapTo(&window, QPoint(0, 0));
    QImage shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown = window.screen()
                                          ->grabWindow(window.winId(), origin.x(), origin.y(),
                                                       painted.width(), painted.height())
                                          .toImage()
                                          .convertToFormat(QImage::Format_ARGB32),
                              shown == painted),
                             5000);
    const auto decoded = apptest::DecodePicture(shown);
    QVERIFY2(decoded.has_value(), "zbar finds no symbol on the screen");
    QCOMPARE(*decoded, apptest::PayloadBytes(payload));
}

QTEST_MAIN(TestMainWindowX11)
#include "tst_MainWindowX11.moc"
