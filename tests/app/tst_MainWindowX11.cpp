// The window on a real X server (run under xvfb-run): the symbol as the screen shows it scans
// to the payload, pixel for pixel the picture the window painted.

#include "AppTestSupport.h"
#include "Main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

// Drives the main dialog on a real X server. The first test fills the model tab, generates a code,
// and waits until the screen grab of the image control equals the window's own picture. It then
// decodes that grab with zbar and compares it with the payload bytes. The second test fills site
// and FTP fields, copies the picture, and pastes it into a second window with Strg+Umschalt+V,
// expecting identical text. Both tests collect every message through the sink and require none.
class TestMainWindowX11 : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void screenShowsScannableModelSymbol();
    void copiedPictureReadsBackIntoAFreshWindow();
};

void TestMainWindowX11::initTestCase() {
    // Fails every test at once unless Qt runs on xcb, because the grab and the clipboard need a
    // real X server.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestMainWindowX11::screenShowsScannableModelSymbol() {
    TKVEX_QR_RozazivazudurDlg window;
    QStringList messages;
    window.SetMessageSink([&messages](const QString& message) { messages << message; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Tab index 1 is opened first, as a user would before filling its fields.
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
    // grabWindow takes coordinates relative to the window, so the control's top-left is mapped
    // into window space.
    const QPoint origin = window.ImageBigFtpCode->mapTo(&window, QPoint(0, 0));
    QImage shown;
    // Grabs and compares again until they match or 5000 ms pass, since the X server may paint
    // later than show returns.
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

void TestMainWindowX11::copiedPictureReadsBackIntoAFreshWindow() {
    QStringList messages;
    // One sink serves both windows, so a message from either one fails the check.
    const auto sink = [&messages](const QString& message) { messages << message; };
    TKVEX_QR_RozazivazudurDlg window;
    window.SetMessageSink(sink);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    apptest::FillForm(&window,
                      {"edOrtsbezeichnung=Flugplatz Süd", "edOrtOrt=Überlingen",
                       "edLatitude=47.766000", "edFtpServer=ftp.verein.example",
                       "edFtpBenutzer=gast", "edFtpPasswort=#Pass wort", "edFtpPort=2121"});
    QTest::mouseClick(window.btGenerateQRCode, Qt::LeftButton);
    QTest::mouseClick(window.btCopyQR, Qt::LeftButton);
    // Waits because the copied image may reach the clipboard only after the click.
    QTRY_VERIFY(!QGuiApplication::clipboard()->image().isNull());

    TKVEX_QR_RozazivazudurDlg fresh;
    fresh.SetMessageSink(sink);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    // The window must be active so that the key click reaches its shortcut.
    fresh.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fresh));
    // Strg+Umschalt+V, as the user presses it, through the window's shortcut.
    QTest::keyClick(&fresh, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    // Retried because the paste may finish after keyClick returns.
    QTRY_COMPARE(fresh.MakeQrText(), window.MakeQrText());
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    // The port and the umlaut are checked in the fields themselves, not only through the composed
    // text.
    QCOMPARE(fresh.edFtpPort->text(), QStringLiteral("2121"));
    QCOMPARE(fresh.edOrtOrt->text(), QStringLiteral("Überlingen"));
}

QTEST_MAIN(TestMainWindowX11)
#include "tst_MainWindowX11.moc"
