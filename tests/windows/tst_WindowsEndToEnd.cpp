// The Windows build in its real window (the windows platform, under wine on an X server): each
// tab is filled and generated, and the picture the screen shows is written to a PNG with the
// payload it must carry, for a decoder outside this program to check. Also: the line edits'
// preset texts are drawn, and the licence text reads the executable's own version resource.
//
// Qt's own dialogs speak German from the package's translations (found through its qt.conf).
//
// Output folder: the environment variable KVEX_E2E_OUT. With KVEX_SCREENSHOT set, the filled
// server tab is also saved there as a picture of the whole window.

#include "AppTestSupport.h"
#include "ExecutableVersion.h"
#include "KVEX_Funktionen.h"
#include "Main.h"
#include "PayloadBuilder.h"
#include "QtTranslations.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

enum Tab { FtpTab = 0, ModellTab = 1, GelaendeTab = 2 };

QString ScrambledServerPayload(const QString& plain) {
    return QStringLiteral("KTX_FtpQR#") +
           QString::fromStdU16String(ScrambleQrText(plain.toStdU16String(), PayloadScrambleKey));
}

QString Decimal(const QString& number) {
    return QString(number).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// What the screen shows of the widget, read back from the window system.
QImage Shown(QWidget* widget) {
    QWidget* window = widget->window();
    const QPoint origin = widget->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Pixels darker than mid grey inside the frame of a line edit.
int DarkPixelsInside(const QImage& field) {
    int dark = 0;
    for (int y = 4; y < field.height() - 4; ++y) {
        for (int x = 4; x < field.width() - 4; ++x) {
            if (qGray(field.pixel(x, y)) < 128) {
                ++dark;
            }
        }
    }
    return dark;
}

} // namespace

class TestWindowsEndToEnd : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void versionComesFromResource();
    void qtDialogsSpeakGerman();
    void presetTextsAreDrawn_data();
    void presetTextsAreDrawn();
    void shownSymbolCarriesPayload_data();
    void shownSymbolCarriesPayload();

  private:
    void Save(const QString& name, const QImage& picture);

    QDir fOut;
    std::unique_ptr<TKVEX_QR_RozazivazudurDlg> fWindow;
    QStringList fMessages;
};

void TestWindowsEndToEnd::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    const QString out = qEnvironmentVariable("KVEX_E2E_OUT");
    QVERIFY2(!out.isEmpty(), "KVEX_E2E_OUT names no output folder");
    fOut = QDir(out);
    QVERIFY(fOut.mkpath(QStringLiteral(".")));
}

void TestWindowsEndToEnd::init() {
    fMessages.clear();
    fWindow = std::make_unique<TKVEX_QR_RozazivazudurDlg>();
    fWindow->SetMessageSink([this](const QString& message) { fMessages << message; });
    fWindow->show();
    fWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(fWindow.get()));
}

void TestWindowsEndToEnd::cleanup() {
    fWindow.reset();
}

void TestWindowsEndToEnd::Save(const QString& name, const QImage& picture) {
    QVERIFY(picture.save(fOut.filePath(name), "PNG"));
}

void TestWindowsEndToEnd::versionComesFromResource() {
    const auto version = ReadExecutableVersion();
    QVERIFY2(version.has_value(), "the executable carries no version resource");
    QCOMPARE(version->productVersion, QStringLiteral("2.0.0.0"));
    QCOMPARE(version->comments, QString());
    QCOMPARE(GetVersionText(), QStringLiteral("Version: 2.0.0.0 "));
}

void TestWindowsEndToEnd::qtDialogsSpeakGerman() {
    QCOMPARE(QDir(QtTranslationsFolder()).canonicalPath(),
             QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))
                 .canonicalPath());
    QVERIFY2(InstallQtTranslations(), qPrintable(QtTranslationsFolder()));
    // The question "Speichern unter…" asks before it replaces a file, on the screen.
    QMessageBox question(QMessageBox::Question, QStringLiteral("Datei ersetzen?"),
                         QStringLiteral("Die Datei gibt es schon."),
                         QMessageBox::Yes | QMessageBox::No);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QCOMPARE(question.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
}

void TestWindowsEndToEnd::presetTextsAreDrawn_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("preset");
    QTest::newRow("port") << QStringLiteral("edFtpPort") << QStringLiteral("22");
    QTest::newRow("folder") << QStringLiteral("edFtpVerzeichnis") << QStringLiteral("/");
}

void TestWindowsEndToEnd::presetTextsAreDrawn() {
    QFETCH(QString, field);
    QFETCH(QString, preset);
    auto* edit = fWindow->findChild<QLineEdit*>(field);
    QVERIFY(edit != nullptr);
    QCOMPARE(edit->text(), preset);
    // Without the focus the field shows no caret, so dark pixels inside it are its text.
    QVERIFY(!edit->hasFocus());

    QImage withText;
    QTRY_VERIFY_WITH_TIMEOUT((withText = Shown(edit), DarkPixelsInside(withText) > 0), 5000);
    const int darkWithText = DarkPixelsInside(withText);
    Save(field + QStringLiteral("-field.png"), withText);

    edit->clear();
    QImage empty;
    QTRY_VERIFY_WITH_TIMEOUT((empty = Shown(edit), DarkPixelsInside(empty) < darkWithText), 5000);
    // More than a stray pixel: even the thin "/" leaves several dark ones.
    QVERIFY2(darkWithText - DarkPixelsInside(empty) >= 5,
             qPrintable(QStringLiteral("%1 dark pixels with the text, %2 without")
                            .arg(darkWithText)
                            .arg(DarkPixelsInside(empty))));
}

void TestWindowsEndToEnd::shownSymbolCarriesPayload_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("payload");

    QTest::newRow("server") << QStringLiteral("server") << int(FtpTab)
                            << QStringList{"edFtpServer=sftp.fliegerclub.example",
                                           "edFtpBenutzer=flugbuch", "edFtpPasswort=Geheim#42"}
                            << ScrambledServerPayload(
                                   "sftp.fliegerclub.example;flugbuch;Geheim#42;22;/;0;F;;;;");
    QTest::newRow("model") << QStringLiteral("model") << int(ModellTab)
                           << QStringList{"lbModellTypen=1,3",
                                          "lbModellMotorTypen=1",
                                          "edModellBezeichnung=Möwe 28",
                                          "edKanal=5",
                                          "edPilotenname=Erika",
                                          "cbSchulungsnachweisVorhanden=1"}
                           << QStringLiteral("Modell#M1,3;E1;G2;F0;K5;SErika;BMöwe 28;N1;");
    QTest::newRow("site") << QStringLiteral("site") << int(GelaendeTab)
                          << QStringList{"edOrtsbezeichnung=Wiesenplatz", "edOrtPlz=99871",
                                         "edLatitude=52.5"}
                          << "Gelaende#Wiesenplatz;;99871;;" + Decimal("52.500000;0.000000");
}

void TestWindowsEndToEnd::shownSymbolCarriesPayload() {
    QFETCH(QString, name);
    QFETCH(int, tab);
    QFETCH(QStringList, form);
    QFETCH(QString, payload);

    apptest::ClickTab(fWindow->TabControl1, tab);
    apptest::FillForm(fWindow.get(), form);
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    QCOMPARE(fMessages, QStringList());
    QCOMPARE(fWindow->lbQRText->text(), payload);

    const QImage painted = fWindow->QrPicture();
    QImage shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        (shown = Shown(fWindow->ImageBigFtpCode).copy(painted.rect()), shown == painted), 5000);
    Save(name + QStringLiteral(".png"), shown);
    QFile expected(fOut.filePath(name + QStringLiteral(".payload")));
    QVERIFY(expected.open(QIODevice::WriteOnly));
    const std::string bytes = apptest::PayloadBytes(payload);
    expected.write(bytes.data(), qint64(bytes.size()));

    if (tab == FtpTab && !qEnvironmentVariableIsEmpty("KVEX_SCREENSHOT")) {
        const QImage window = fWindow->screen()->grabWindow(fWindow->winId()).toImage();
        Save(QStringLiteral("window.png"), window);
    }
}

QTEST_MAIN(TestWindowsEndToEnd)
#include "tst_WindowsEndToEnd.moc"
