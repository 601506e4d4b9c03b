// The main window driven like a user: typing, ticking, clicking; every symbol it shows is
// scanned back with zbar.

#include "AppTestSupport.h"
#include "KVEXInfoFrm.h"
#include "Main.h"
#include "PayloadBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using apptest::ClickTab;
using apptest::FillForm;

namespace {

// These values are the indices of the pages in TabControl1, in the order startState checks.
enum Tab { FtpTab = 0, ModellTab = 1, GelaendeTab = 2 };

// These are the exact texts the window passes to its message sink. The tests compare them
// character for character.
const QString kFtpMessage =
    QStringLiteral("Es müssen mindestens alle FTP Felder ausgefüllt werden!");
const QString kModellMessage = QStringLiteral("Keine Modelldaten gewählt!");
const QString kGelaendeMessage = QStringLiteral("Keine Geländebezeichnung gewählt!");
const QString kZuLangMessage = QStringLiteral("Die Daten sind zu lang für einen QR Code!");

// These name=value entries go to FillForm and fill the three server fields that start empty. The
// port and the directory already have defaults.
const QStringList kFtpFelder = {
    QStringLiteral("edFtpServer=sftp.fliegerclub.example"),
    QStringLiteral("edFtpBenutzer=flugbuch"),
    QStringLiteral("edFtpPasswort=Geheim#42"),
};

// This builds the expected server payload: the fixed prefix followed by the plain text scrambled
// with the same key the window uses.
QString ScrambledServerPayload(const QString& plain) {
    return QStringLiteral("KTX_FtpQR#") +
           QString::fromStdU16String(ScrambleQrText(plain.toStdU16String(), PayloadScrambleKey));
}

// The server payload shown, unscrambled.
QString UnscrambledServerText(const QString& payload) {
    // The prefix is dropped and ScrambleQrText is applied a second time with the same key. The
    // tests rely on that giving back the plain text.
    const QString scrambled = payload.mid(QStringLiteral("KTX_FtpQR#").size());
    return QString::fromStdU16String(
        ScrambleQrText(scrambled.toStdU16String(), PayloadScrambleKey));
}

// Coordinates come out with the system's decimal separator.
QString Decimal(const QString& number) {
    // Expected coordinates are written with '.', which is then replaced by the system separator.
    // For example, "52.500000" becomes "52,500000" where the decimal point is a comma.
    return QString(number).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

} // namespace

// init gives every test slot a new, shown window whose messages are collected in fMessages and
// whose "today" is a fixed day.
class TestMainWindow : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void startState();
    void buildShowsScannableSymbol_data();
    void buildShowsScannableSymbol();
    void incompleteInputShowsMessage_data();
    void incompleteInputShowsMessage();
    void failedBuildClearsShownSymbol();
    void tabChangeClearsSymbolAndSharesSite();
    void modeSwitchNotifiesLoserThenWinner();
    void modeSwitchWithIncompleteFields();
    void modeSwitchKeepsOtherPorts();
    void modeSwitchRebuildsWithModeLetter();
    void copyPictureToClipboard();
    void copyTextToClipboard();
    void resizeRedrawsShownSymbol();
    void resizeWithoutSymbolStaysWhite();
    void resizeAfterTabChangeStaysWhite();
    void guestDateComesFromTheTodaySource();
    void payloadTooLongForQrCode();
    void returnMovesFocusOn();
    void listEntryTickedOnlyByCheckBox();
    void leavingCoordinateFieldChangesNothing();
    void infoMenuShowsLicenceWithoutPrivacyButton();
    void payloadTextNeverCutOff();
    void payloadTextSelectableWithMouse();
    void logosDrawnOnceAtFortyPercent();

  private:
    void Generate();
    void VerifyPayloadReadable(bool atOnce);
    void VerifyNoSymbol();
    void VerifySymbolOf(const QString& payload);

    std::unique_ptr<TKVEX_QR_RozazivazudurDlg> fWindow;
    // These are the messages the window sent during the current test, in order.
    QStringList fMessages;
};

void TestMainWindow::init() {
    fMessages.clear();
    fWindow = std::make_unique<TKVEX_QR_RozazivazudurDlg>();
    // Messages are collected here, so each test can compare the exact list and count.
    fWindow->SetMessageSink([this](const QString& message) { fMessages << message; });
    // A day whose day and month differ, so that a swap shows.
    fWindow->SetTodaySource([] { return QDate(2026, 3, 5); });
    // Sizes and focus tests need the window shown and exposed first.
    fWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(fWindow.get()));
}

void TestMainWindow::cleanup() {
    fWindow.reset();
}

void TestMainWindow::Generate() {
    // A real mouse click also checks that the button is enabled and connected.
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
}

void TestMainWindow::VerifyNoSymbol() {
    // The empty state has four parts: an all-white picture, both copy buttons disabled and no
    // payload text.
    QVERIFY(apptest::IsAllWhite(fWindow->QrPicture()));
    QVERIFY(!fWindow->btCopyQR->isEnabled());
    QVERIFY(!fWindow->btCopyQRText->isEnabled());
    QCOMPARE(fWindow->lbQRText->text(), QString());
}

void TestMainWindow::VerifySymbolOf(const QString& payload) {
    // Four views of one payload must agree: the label, MakeQrText, the pixmap in the image control
    // and what zbar reads from the picture.
    QCOMPARE(fWindow->lbQRText->text(), payload);
    QCOMPARE(QString::fromStdU16String(fWindow->MakeQrText()), payload);
    QVERIFY(fWindow->btCopyQR->isEnabled());
    QVERIFY(fWindow->btCopyQRText->isEnabled());
    // What the image control shows is the picture, pixel for pixel.
    const QImage shown = fWindow->ImageBigFtpCode->pixmap().toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), fWindow->QrPicture());
    // The decoded bytes are compared with PayloadBytes rather than with a QString, so the encoding
    // of Latin-1 and wider characters is checked too.
    const auto decoded = apptest::DecodePicture(fWindow->QrPicture());
    QVERIFY2(decoded.has_value(), "zbar finds no symbol in the picture");
    QCOMPARE(QByteArray::fromStdString(*decoded),
             QByteArray::fromStdString(apptest::PayloadBytes(payload)));
}

void TestMainWindow::startState() {
    TKVEX_QR_RozazivazudurDlg& w = *fWindow;
    QCOMPARE(w.windowTitle(), QStringLiteral("KVEX QR-Rozazivazudur"));
    // The client area is 1024 by 710, and 710 is also its minimum height.
    QCOMPARE(w.centralWidget()->size(), QSize(1024, 710));
    QCOMPARE(w.centralWidget()->minimumHeight(), 710);
    QCOMPARE(w.font().pixelSize(), 14);
    QCOMPARE(w.pLeft->width(), 610);
    QCOMPARE(w.pBottom->height(), 39);
    QCOMPARE(w.pBottom->width(), 1024);
    QCOMPARE(w.lbQRText->height(), 48);

    // The menu bar holds two entries: the file menu and the Info action itself, with no submenu.
    QCOMPARE(w.MainMenu1->actions().size(), 2);
    QCOMPARE(w.MainMenu1->actions().first(), w.mnuDatei->menuAction());
    QCOMPARE(w.MainMenu1->actions().last(), w.mnuInfo);
    QCOMPARE(w.mnuInfo->text(), QStringLiteral("&Info"));
    QCOMPARE(w.mnuInfo->objectName(), QStringLiteral("mnuInfo"));

    QCOMPARE(w.btGenerateQRCode->text(), QStringLiteral("&Generiere QR Code"));
    QCOMPARE(w.btCopyQR->text(), QStringLiteral("&Kopiere QR Grafik"));
    QCOMPARE(w.btCopyQRText->text(), QStringLiteral("Kopiere QR als &Text"));
    QVERIFY(w.btGenerateQRCode->isEnabled());
    // The three buttons stand left to right in this order.
    QVERIFY(w.btGenerateQRCode->x() < w.btCopyQR->x() && w.btCopyQR->x() < w.btCopyQRText->x());

    QCOMPARE(w.TabControl1->count(), 3);
    QCOMPARE(w.TabControl1->currentWidget(), w.tsFTPDaten);
    QCOMPARE(w.TabControl1->tabText(FtpTab), QStringLiteral("QR FTP mit Gelände"));
    QCOMPARE(w.TabControl1->tabText(ModellTab), QStringLiteral("QR Flugmodelle"));
    QCOMPARE(w.TabControl1->tabText(GelaendeTab), QStringLiteral("QR Gelände ohne FTP"));
    QCOMPARE(w.lbBigQrCodeCaption->text(), QStringLiteral("Server FTP QR-Code"));
    QVERIFY(!w.KVEXLogo->pixmap().isNull());

    // The site box stands on the server tab, above the server box.
    QVERIFY(w.tsFTPDaten->isAncestorOf(w.gbGelaende));
    // The site box is visible on the server tab at start.
    QVERIFY(w.gbGelaende->isVisible());
    QVERIFY(w.gbGelaende->y() < w.gbFTP->y());
    QCOMPARE(w.gbGelaende->title(), QStringLiteral("Gelände Einstellungen"));
    QCOMPARE(w.gbFTP->title(), QStringLiteral("FTP Einstellungen"));
    QCOMPARE(w.gbModell->title(), QStringLiteral("Flugmodell"));
    QCOMPARE(w.gbQRCode->title(), QStringLiteral("QR Code"));

    QVERIFY(w.rbSFTPMode->isChecked());
    QVERIFY(!w.rbFTPSMode->isChecked());
    QVERIFY(!w.cbFtpGastZugang->isChecked());
    QCOMPARE(w.cbFtpGastZugang->text(), QStringLiteral("ist FTP Gastzugang für &Heute"));
    QCOMPARE(w.edFtpServer->text(), QString());
    QCOMPARE(w.edFtpBenutzer->text(), QString());
    QCOMPARE(w.edFtpPasswort->text(), QString());
    QCOMPARE(w.edFtpPasswort->echoMode(), QLineEdit::Password);
    QCOMPARE(w.edFtpPort->text(), QStringLiteral("22"));
    QCOMPARE(w.edFtpVerzeichnis->text(), QStringLiteral("/"));

    // These length limits are enforced by the line edits themselves.
    QCOMPARE(w.edKanal->maxLength(), 20);
    QCOMPARE(w.edPilotenname->maxLength(), 50);
    // The model name is far larger than a QR code can hold, so long text reaches the length check
    // in payloadTooLongForQrCode instead of being cut by the edit.
    QVERIFY(w.edModellBezeichnung->maxLength() > 10000);

    const QStringList typen = {"Motorflugzeug", "Segler", "Hubschrauber", "Multikopter",
                               "Luftschiff",    "Ballon", "Gleitschirm",  "Rakete"};
    const QStringList motoren = {"Ohne", "Elektrisch", "Verbrenner", "Turbine", "Raketenantrieb"};
    QCOMPARE(w.lbModellTypen->count(), typen.size());
    QCOMPARE(w.lbModellMotorTypen->count(), motoren.size());
    for (int i = 0; i < typen.size(); ++i) {
        QCOMPARE(w.lbModellTypen->item(i)->text(), typen[i]);
        QCOMPARE(w.lbModellTypen->item(i)->checkState(), Qt::Unchecked);
    }
    for (int i = 0; i < motoren.size(); ++i) {
        QCOMPARE(w.lbModellMotorTypen->item(i)->text(), motoren[i]);
        QCOMPARE(w.lbModellMotorTypen->item(i)->checkState(), Qt::Unchecked);
    }
    QCOMPARE(w.cbGewichtsklasse->count(), 5);
    // The weight class starts at index 2, which becomes the "G2" seen in every model payload that
    // does not set it.
    QCOMPARE(w.cbGewichtsklasse->currentIndex(), 2);
    QCOMPARE(w.cbGewichtsklasse->currentText(), QStringLiteral("bis 12kg"));
    QCOMPARE(w.cbFrequenz->count(), 8);
    QCOMPARE(w.cbFrequenz->currentIndex(), 0);
    QCOMPARE(w.cbFrequenz->currentText(), QStringLiteral("2.4GHz"));
    QCOMPARE(w.cbFrequenz->itemText(7), QStringLiteral("Sonstige"));

    // Field labels are blue; title bands moccasin.
    const auto labels = w.gbGelaende->findChildren<QLabel*>();
    // The label is found by its text, mnemonic ampersand included.
    const auto bezeichnung = std::find_if(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == QLatin1String("&Bezeichnung:");
    });
    QVERIFY(bezeichnung != labels.end());
    QCOMPARE((*bezeichnung)->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE((*bezeichnung)->width(), 150);
    QCOMPARE(w.lbBigQrCodeCaption->parentWidget()->palette().color(QPalette::Window),
             QColor(0xff, 0xe4, 0xb5));

    // Grid rows: 40 high for site and server; 80, 200, 80, 80, 50 for the model.
    QCOMPARE(w.edOrtStrasse->geometry().center().y() - w.edOrtsbezeichnung->geometry().center().y(),
             40);
    QCOMPARE(w.edFtpVerzeichnis->geometry().center().y() - w.edFtpPort->geometry().center().y(),
             40);
    QCOMPARE(w.edModellBezeichnung->parentWidget()->height(), 80);
    QCOMPARE(w.lbModellTypen->parentWidget()->height(), 200);
    QCOMPARE(w.cbFrequenz->parentWidget()->height(), 80);
    QCOMPARE(w.edKanal->parentWidget()->height(), 80);
    QCOMPARE(w.cbEinzelflugerfassung->parentWidget()->height(), 50);
    QCOMPARE(w.lbModellTypen->parentWidget()->width(),
             w.lbModellMotorTypen->parentWidget()->width());

    // Before any build nothing is shown, but the picture already exists. It is square, with the
    // shorter side of the image control.
    QCOMPARE(fWindow->MakeQrText(), std::u16string());
    const QImage picture = w.QrPicture();
    QCOMPARE(picture.format(), QImage::Format_ARGB32);
    QCOMPARE(picture.width(), std::min(w.ImageBigFtpCode->width(), w.ImageBigFtpCode->height()));
    QCOMPARE(picture.height(), picture.width());
    VerifyNoSymbol();
    QVERIFY(fMessages.isEmpty());
}

void TestMainWindow::buildShowsScannableSymbol_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("payload");

    // The server plain text, traced: server;user;password;port;directory;date or 0;mode letter (F
    // for the default SFTP). With no site name only four empty site fields follow and no
    // coordinates.
    QTest::newRow("server, no site")
        << int(FtpTab) << kFtpFelder
        << ScrambledServerPayload("sftp.fliegerclub.example;flugbuch;Geheim#42;22;/;0;F;;;;");
    // With guest access the date field holds the fixed day as dd.MM.yyyy instead of 0. The comma
    // in the typed latitude is read as a decimal point, and both coordinates come out with six
    // decimals.
    QTest::newRow("server with site and guest access")
        << int(FtpTab)
        << (kFtpFelder + QStringList{"edOrtsbezeichnung=Wiesenplatz", "edOrtStrasse=Feldweg 3",
                                     "edOrtPlz=99871", "edOrtOrt=Wolkenbrunn", "edLatitude=50,125",
                                     "edLongitude=-7.25", "cbFtpGastZugang=1",
                                     "edFtpVerzeichnis=/flugbuch"})
        << ScrambledServerPayload(
               "sftp.fliegerclub.example;flugbuch;Geheim#42;22;/flugbuch;05.03.2026;F;"
               "Wiesenplatz;Feldweg 3;99871;Wolkenbrunn;" +
               Decimal("50.125000;-7.250000"));
    // The site payload is name;street;zip;city;latitude;longitude. Empty street and city stay
    // empty, and the untyped longitude becomes 0.000000.
    QTest::newRow("site") << int(GelaendeTab)
                          << QStringList{"edOrtsbezeichnung=Wiesenplatz", "edOrtPlz=99871",
                                         "edLatitude=52.5"}
                          << "Gelaende#Wiesenplatz;;99871;;" + Decimal("52.500000;0.000000");
    // The model fields are M = ticked type indices joined by commas, E = ticked motor indices, G =
    // weight index, F = frequency index, K = channel, S = pilot, B = name, and N = 1 when
    // cbSchulungsnachweisVorhanden is ticked. Every field ends in ';'.
    QTest::newRow("model") << int(ModellTab)
                           << QStringList{"lbModellTypen=0,3", "lbModellMotorTypen=1", "edKanal=7",
                                          "edModellBezeichnung=Cub",
                                          "cbSchulungsnachweisVorhanden=1"}
                           << QStringLiteral("Modell#M0,3;E1;G2;F0;K7;S;BCub;N1;");
    // Ticking cbEinzelflugerfassung changes the prefix to "Timer#", and the pilot name is trimmed
    // at both ends.
    QTest::newRow("model, timer, every choice")
        << int(ModellTab) << QStringList{"lbModellTypen=7",
                                         "lbModellMotorTypen=0,4",
                                         "cbGewichtsklasse=4",
                                         "cbFrequenz=6",
                                         "edPilotenname=  Erika Muster ",
                                         "cbEinzelflugerfassung=1"}
        << QStringLiteral("Timer#M7;E0,4;G4;F6;K;SErika Muster;B;N0;");
    QTest::newRow("model, Latin-1 text")
        << int(ModellTab)
        << QStringList{"lbModellTypen=1", "lbModellMotorTypen=0", "edModellBezeichnung=Möwe"}
        << QStringLiteral("Modell#M1;E0;G2;F0;K;S;BMöwe;N0;");
    // These characters lie beyond Latin-1, so the byte comparison in VerifySymbolOf checks how
    // they are encoded.
    QTest::newRow("model, text beyond Latin-1")
        << int(ModellTab)
        << QStringList{"lbModellTypen=2", "lbModellMotorTypen=2", "edPilotenname=Šťastný"}
        << QStringLiteral("Modell#M2;E2;G2;F0;K;SŠťastný;B;N0;");
}

void TestMainWindow::buildShowsScannableSymbol() {
    QFETCH(int, tab);
    QFETCH(QStringList, form);
    QFETCH(QString, payload);

    // The tab is chosen first, since it decides which payload Generate builds.
    ClickTab(fWindow->TabControl1, tab);
    FillForm(fWindow.get(), form);
    Generate();

    QCOMPARE(fMessages, QStringList());
    VerifySymbolOf(payload);
}

void TestMainWindow::incompleteInputShowsMessage_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("message");

    QTest::newRow("server, nothing typed") << int(FtpTab) << QStringList() << kFtpMessage;
    QTest::newRow("server, password missing")
        << int(FtpTab) << QStringList{"edFtpServer=s", "edFtpBenutzer=u"} << kFtpMessage;
    // A cleared port counts as a missing server field.
    QTest::newRow("server, port cleared")
        << int(FtpTab) << (kFtpFelder + QStringList{"edFtpPort="}) << kFtpMessage;
    QTest::newRow("model, nothing ticked")
        << int(ModellTab) << QStringList{"edModellBezeichnung=Cub", "edKanal=7"} << kModellMessage;
    QTest::newRow("model, no motor type")
        << int(ModellTab) << QStringList{"lbModellTypen=0"} << kModellMessage;
    QTest::newRow("model, no model type")
        << int(ModellTab) << QStringList{"lbModellMotorTypen=0"} << kModellMessage;
    QTest::newRow("site, no name")
        << int(GelaendeTab) << QStringList{"edOrtOrt=Wolkenbrunn"} << kGelaendeMessage;
    // A name of blanks only counts as no name.
    QTest::newRow("site, blank name")
        << int(GelaendeTab) << QStringList{"edOrtsbezeichnung=   "} << kGelaendeMessage;
    // ';' separates the payload fields, so it is refused in text fields with a message that names
    // the field.
    QTest::newRow("site, separator in name")
        << int(GelaendeTab) << QStringList{"edOrtsbezeichnung=Nord;Süd"}
        << QString::fromStdU16String(MsgZeichenNichtErlaubt(u"Bezeichnung"));
    QTest::newRow("server, separator in password")
        << int(FtpTab) << QStringList{"edFtpServer=s", "edFtpBenutzer=u", "edFtpPasswort=ab;cd"}
        << QString::fromStdU16String(MsgZeichenNichtErlaubt(u"SFTP Passwort"));
    QTest::newRow("model, separator in name")
        << int(ModellTab)
        << QStringList{"lbModellTypen=0", "lbModellMotorTypen=0", "edModellBezeichnung=A;B"}
        << QString::fromStdU16String(MsgZeichenNichtErlaubt(u"Bezeichnung"));
}

void TestMainWindow::incompleteInputShowsMessage() {
    QFETCH(int, tab);
    QFETCH(QStringList, form);
    QFETCH(QString, message);

    ClickTab(fWindow->TabControl1, tab);
    FillForm(fWindow.get(), form);
    Generate();

    // A failed build sends exactly one message and leaves no symbol.
    QCOMPARE(fMessages, QStringList{message});
    QCOMPARE(fWindow->MakeQrText(), std::u16string());
    VerifyNoSymbol();
}

void TestMainWindow::failedBuildClearsShownSymbol() {
    ClickTab(fWindow->TabControl1, ModellTab);
    // These are the fewest entries that build a model payload: one model type and one motor type.
    FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0"});
    Generate();
    VerifySymbolOf(QStringLiteral("Modell#M0;E0;G2;F0;K;S;B;N0;"));

    apptest::ClickCheckIndicator(fWindow->lbModellTypen, 0); // untick the only model type
    Generate();
    // After a success, a failed build both reports and clears the symbol shown before.
    QCOMPARE(fMessages, QStringList{kModellMessage});
    VerifyNoSymbol();
}

void TestMainWindow::tabChangeClearsSymbolAndSharesSite() {
    // No ClickTab here: the window starts on the server tab.
    FillForm(fWindow.get(), kFtpFelder + QStringList{"edOrtsbezeichnung=Wiesenplatz"});
    Generate();
    QVERIFY(fWindow->btCopyQR->isEnabled());

    // Changing tabs clears the shown symbol and changes the caption. The site box moves to the new
    // tab and keeps what was typed.
    ClickTab(fWindow->TabControl1, GelaendeTab);
    QCOMPARE(fWindow->lbBigQrCodeCaption->text(), QStringLiteral("Gelände QR-Code"));
    VerifyNoSymbol();
    QVERIFY(fWindow->tsGelaendeDaten->isAncestorOf(fWindow->gbGelaende));
    QVERIFY(fWindow->gbGelaende->isVisible());
    QCOMPARE(fWindow->edOrtsbezeichnung->text(), QStringLiteral("Wiesenplatz"));
    FillForm(fWindow.get(), {"edOrtOrt=Wolkenbrunn"});
    Generate();
    // No coordinates were typed, so both come out as zeros.
    VerifySymbolOf("Gelaende#Wiesenplatz;;;Wolkenbrunn;" + Decimal("0.000000;0.000000"));

    ClickTab(fWindow->TabControl1, ModellTab);
    QCOMPARE(fWindow->lbBigQrCodeCaption->text(), QStringLiteral("Modell QR-Code"));
    VerifyNoSymbol();

    ClickTab(fWindow->TabControl1, FtpTab);
    QCOMPARE(fWindow->lbBigQrCodeCaption->text(), QStringLiteral("Server FTP QR-Code"));
    VerifyNoSymbol();
    // Back on the server tab the site box is again above the server box and still holds the city
    // typed on the site tab.
    QVERIFY(fWindow->tsFTPDaten->isAncestorOf(fWindow->gbGelaende));
    QVERIFY(fWindow->gbGelaende->isVisible());
    QVERIFY(fWindow->gbGelaende->y() < fWindow->gbFTP->y());
    QCOMPARE(fWindow->edOrtOrt->text(), QStringLiteral("Wolkenbrunn"));
    QVERIFY(fMessages.isEmpty());
}

void TestMainWindow::modeSwitchNotifiesLoserThenWinner() {
    QStringList toggles;
    // Both buttons log each toggled signal as name+ or name-, so the order of the two
    // notifications can be checked.
    for (QRadioButton* button : {fWindow->rbSFTPMode, fWindow->rbFTPSMode}) {
        connect(button, &QRadioButton::toggled, this, [&toggles, button](bool on) {
            toggles << button->objectName() + (on ? QStringLiteral("+") : QStringLiteral("-"));
        });
    }
    // A bare name with no '=' makes FillForm pick that radio button.
    FillForm(fWindow.get(), {"rbFTPSMode"});
    // The button that loses is notified first, then the one that wins.
    QCOMPARE(toggles, (QStringList{"rbSFTPMode-", "rbFTPSMode+"}));
    toggles.clear();
    FillForm(fWindow.get(), {"rbSFTPMode"});
    QCOMPARE(toggles, (QStringList{"rbFTPSMode-", "rbSFTPMode+"}));
}

void TestMainWindow::modeSwitchWithIncompleteFields() {
    // The switch to FTPS changes the standard port 22 to 21 even with empty fields. It also tries
    // to build, and a single switch reports the missing-fields message twice.
    FillForm(fWindow.get(), {"rbFTPSMode"});
    QVERIFY(fWindow->rbFTPSMode->isChecked());
    QCOMPARE(fWindow->edFtpPort->text(), QStringLiteral("21"));
    QCOMPARE(fMessages, (QStringList{kFtpMessage, kFtpMessage}));
    VerifyNoSymbol();

    fMessages.clear();
    FillForm(fWindow.get(), {"rbSFTPMode"});
    QCOMPARE(fWindow->edFtpPort->text(), QStringLiteral("22"));
    QCOMPARE(fMessages, (QStringList{kFtpMessage, kFtpMessage}));
}

void TestMainWindow::modeSwitchKeepsOtherPorts() {
    // 2222 is neither standard port, so no mode switch may touch it.
    FillForm(fWindow.get(), kFtpFelder + QStringList{"edFtpPort=2222"});
    FillForm(fWindow.get(), {"rbFTPSMode"});
    QCOMPARE(fWindow->edFtpPort->text(), QStringLiteral("2222"));
    FillForm(fWindow.get(), {"rbSFTPMode"});
    QCOMPARE(fWindow->edFtpPort->text(), QStringLiteral("2222"));
    QVERIFY(fMessages.isEmpty());

    // Either standard port follows the mode, whichever it was before.
    FillForm(fWindow.get(), {"edFtpPort=21", "rbSFTPMode"});
    QCOMPARE(fWindow->edFtpPort->text(), QStringLiteral("21")); // already SFTP: no change
    FillForm(fWindow.get(), {"rbFTPSMode"});
    // 21 is already the FTPS port, so it stays.
    QCOMPARE(fWindow->edFtpPort->text(), QStringLiteral("21"));
    FillForm(fWindow.get(), {"rbSFTPMode"});
    // Going back to SFTP from 21 restores 22.
    QCOMPARE(fWindow->edFtpPort->text(), QStringLiteral("22"));
}

void TestMainWindow::modeSwitchRebuildsWithModeLetter() {
    FillForm(fWindow.get(), kFtpFelder);
    // With complete fields, switching the mode alone rebuilds the symbol, with no Generate click.
    FillForm(fWindow.get(), {"rbFTPSMode"});
    QVERIFY(fMessages.isEmpty());
    const QString ftps =
        ScrambledServerPayload("sftp.fliegerclub.example;flugbuch;Geheim#42;21;/;0;T;;;;");
    VerifySymbolOf(ftps);
    QVERIFY(UnscrambledServerText(fWindow->lbQRText->text()).contains(";0;T;"));

    FillForm(fWindow.get(), {"rbSFTPMode"});
    VerifySymbolOf(
        ScrambledServerPayload("sftp.fliegerclub.example;flugbuch;Geheim#42;22;/;0;F;;;;"));
    QVERIFY(fMessages.isEmpty());
}

void TestMainWindow::copyPictureToClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard != nullptr);
    ClickTab(fWindow->TabControl1, ModellTab);
    FillForm(fWindow.get(), {"lbModellTypen=1", "lbModellMotorTypen=1", "edKanal=12"});
    Generate();
    clipboard->clear();
    QTest::mouseClick(fWindow->btCopyQR, Qt::LeftButton);

    const QImage copied = clipboard->image().convertToFormat(QImage::Format_ARGB32);
    // The copy is always 200 by 200, whatever size the picture has on screen.
    QCOMPARE(copied.size(), QSize(200, 200));
    // The two leftmost columns stay white.
    QVERIFY(apptest::IsAllWhite(copied.copy(0, 0, 2, 200)));
    // Scaled without interpolation: no grey pixels, and the symbol still scans.
    QVERIFY(apptest::IsBlackAndWhite(copied));
    QVERIFY(!apptest::IsAllWhite(copied.copy(2, 0, 198, 200)));
    const auto decoded = apptest::DecodePicture(copied);
    QVERIFY(decoded.has_value());
    QCOMPARE(*decoded, std::string("Modell#M1;E1;G2;F0;K12;S;B;N0;"));
    // The picture's first dark pixel (the finder's corner) lands two pixels further right.
    const QImage picture = fWindow->QrPicture();
    // Example: a 290-pixel picture gives module 290/29 = 10, and the finder's corner is at picture
    // pixel 2*10 = 20.
    const int module = picture.width() / 29; // version 2 with its quiet zone: 29 modules
    const int corner = 2 * module;           // picture pixel of the finder's corner
    // Rounded-up scaling of the corner into the 200-pixel copy. With the numbers above, (20*200 +
    // 289)/290 = 14.
    const int ty = (corner * 200 + picture.width() - 1) / picture.width();
    // The corner moves right by the 2 white columns, so for the example tx = 16. The pixel just
    // inside it is black, while pixels 3 to the left and 3 above are white.
    const int tx = 2 + ty;
    QCOMPARE(copied.pixel(tx + 1, ty + 1), 0xFF000000u);
    QCOMPARE(copied.pixel(tx - 3, ty + 1), 0xFFFFFFFFu);
    QCOMPARE(copied.pixel(tx + 1, ty - 3), 0xFFFFFFFFu);
}

void TestMainWindow::copyTextToClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard != nullptr);
    FillForm(fWindow.get(), kFtpFelder);
    Generate();
    clipboard->clear();
    QTest::mouseClick(fWindow->btCopyQRText, Qt::LeftButton);
    QCOMPARE(clipboard->text(),
             ScrambledServerPayload("sftp.fliegerclub.example;flugbuch;Geheim#42;22;/;0;F;;;;"));
    // The clipboard text equals the shown label text exactly.
    QCOMPARE(clipboard->text(), fWindow->lbQRText->text());
}

void TestMainWindow::resizeRedrawsShownSymbol() {
    ClickTab(fWindow->TabControl1, ModellTab);
    FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0"});
    Generate();
    const int sideBefore = fWindow->QrPicture().width();

    // The picture is redrawn from the resize event, so QTRY waits until its side has changed.
    fWindow->resize(fWindow->width() + 200, fWindow->height() + 150);
    QTRY_VERIFY(fWindow->QrPicture().width() != sideBefore);
    const QSize control = fWindow->ImageBigFtpCode->size();
    // The new side again follows the shorter side of the resized image control.
    QCOMPARE(fWindow->QrPicture().width(), std::min(control.width(), control.height()));
    VerifySymbolOf(QStringLiteral("Modell#M0;E0;G2;F0;K;S;B;N0;"));

    // And what "Kopiere QR Grafik" copies is the symbol, not a white bitmap.
    QTest::mouseClick(fWindow->btCopyQR, Qt::LeftButton);
    // The copy made after the resize still scans to the same payload.
    QCOMPARE(apptest::DecodePicture(QGuiApplication::clipboard()->image()),
             std::optional<std::string>("Modell#M0;E0;G2;F0;K;S;B;N0;"));
}

void TestMainWindow::resizeWithoutSymbolStaysWhite() {
    const int sideBefore = fWindow->QrPicture().width();
    fWindow->resize(fWindow->width() + 120, fWindow->height() + 90);
    // With nothing shown, the picture is still resized, but stays white.
    QTRY_VERIFY(fWindow->QrPicture().width() != sideBefore);
    const QSize control = fWindow->ImageBigFtpCode->size();
    QCOMPARE(fWindow->QrPicture().width(), std::min(control.width(), control.height()));
    VerifyNoSymbol();
}

void TestMainWindow::resizeAfterTabChangeStaysWhite() {
    ClickTab(fWindow->TabControl1, ModellTab);
    FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0"});
    Generate();
    QVERIFY(fWindow->btCopyQR->isEnabled());
    ClickTab(fWindow->TabControl1, GelaendeTab);
    VerifyNoSymbol();

    // The symbol was cleared with the tab: a resize must not bring it back.
    const int sideBefore = fWindow->QrPicture().width();
    fWindow->resize(fWindow->width() + 160, fWindow->height() + 120);
    QTRY_VERIFY(fWindow->QrPicture().width() != sideBefore);
    const QSize control = fWindow->ImageBigFtpCode->size();
    QCOMPARE(fWindow->QrPicture().width(), std::min(control.width(), control.height()));
    VerifyNoSymbol();
    // MakeQrText still builds from the form fields, even though the cleared symbol is not redrawn.
    QCOMPARE(fWindow->MakeQrText(), std::u16string(u"Modell#M0;E0;G2;F0;K;S;B;N0;"));
    QVERIFY(fMessages.isEmpty());
}

void TestMainWindow::guestDateComesFromTheTodaySource() {
    const QString plain =
        QStringLiteral("sftp.fliegerclub.example;flugbuch;Geheim#42;22;/;%1;F;;;;");
    FillForm(fWindow.get(), kFtpFelder + QStringList{"cbFtpGastZugang=1"});
    Generate();
    VerifySymbolOf(ScrambledServerPayload(plain.arg(QStringLiteral("05.03.2026"))));

    // The today source is read again on each build, so the new day appears in the next payload.
    fWindow->SetTodaySource([] { return QDate(1999, 12, 31); });
    Generate();
    VerifySymbolOf(ScrambledServerPayload(plain.arg(QStringLiteral("31.12.1999"))));

    // Without a source: the system clock (either side of a midnight passing meanwhile).
    fWindow->SetTodaySource({});
    // The day is read on both sides of the build, so a midnight in between cannot fail the check.
    const QDate before = QDate::currentDate();
    Generate();
    const QDate after = QDate::currentDate();
    const QString shown = UnscrambledServerText(fWindow->lbQRText->text());
    QVERIFY2(shown == plain.arg(before.toString(QStringLiteral("dd.MM.yyyy"))) ||
                 shown == plain.arg(after.toString(QStringLiteral("dd.MM.yyyy"))),
             qPrintable(shown));
    QVERIFY(fMessages.isEmpty());
}

void TestMainWindow::payloadTooLongForQrCode() {
    ClickTab(fWindow->TabControl1, ModellTab);
    FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0"});
    Generate();
    QVERIFY(fWindow->btCopyQR->isEnabled());

    // A pasted text longer than the largest version holds (2953 bytes at level L).
    fWindow->edModellBezeichnung->setText(QString(3000, QLatin1Char('x')));
    Generate();
    QCOMPARE(fMessages, QStringList{kZuLangMessage});
    QCOMPARE(fWindow->MakeQrText(), std::u16string());
    VerifyNoSymbol();
    // The button is disabled, so the click must change nothing.
    QTest::mouseClick(fWindow->btCopyQR, Qt::LeftButton); // disabled: does nothing

    // A payload that just fits still gives its symbol.
    fMessages.clear();
    // 2900 name bytes plus 24 before and 4 after come to 2928 bytes, just under the 2953 limit.
    const QString name(2900, QLatin1Char('x'));
    fWindow->edModellBezeichnung->setText(name);
    Generate();
    QVERIFY(fMessages.isEmpty());
    QVERIFY(fWindow->btCopyQR->isEnabled());
    QCOMPARE(fWindow->lbQRText->text(), "Modell#M0;E0;G2;F0;K;S;B" + name + ";N0;");
}

void TestMainWindow::returnMovesFocusOn() {
    fWindow->activateWindow();
    // Keyboard focus only moves inside the active window, so the window must be active first.
    QVERIFY(QTest::qWaitForWindowActive(fWindow.get()));
    const auto pressReturnIn = [](QLineEdit* edit) {
        edit->setFocus();
        // setFocus may take effect later, so QTRY waits for it before Return is pressed.
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Return);
    };
    for (QLineEdit* edit :
         {fWindow->edOrtsbezeichnung, fWindow->edOrtStrasse, fWindow->edOrtPlz, fWindow->edOrtOrt,
          fWindow->edLatitude, fWindow->edLongitude, fWindow->edFtpServer, fWindow->edFtpBenutzer,
          fWindow->edFtpPasswort, fWindow->edFtpPort, fWindow->edFtpVerzeichnis}) {
        pressReturnIn(edit);
        // Return in each of these fields passes focus on to another widget.
        QVERIFY2(!edit->hasFocus(), qPrintable(edit->objectName()));
    }
    ClickTab(fWindow->TabControl1, ModellTab);
    for (QLineEdit* edit : {fWindow->edModellBezeichnung, fWindow->edKanal}) {
        pressReturnIn(edit);
        QVERIFY2(!edit->hasFocus(), qPrintable(edit->objectName()));
    }
    // In the pilot's name Return stays and generates.
    FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0", "edPilotenname=Erika"});
    pressReturnIn(fWindow->edPilotenname);
    QVERIFY(fWindow->edPilotenname->hasFocus());
    QVERIFY(fMessages.isEmpty());
    VerifySymbolOf(QStringLiteral("Modell#M0;E0;G2;F0;K;SErika;B;N0;"));
}

void TestMainWindow::listEntryTickedOnlyByCheckBox() {
    ClickTab(fWindow->TabControl1, ModellTab);
    QListWidget* list = fWindow->lbModellTypen;
    // Each list entry is 20 pixels high.
    QCOMPARE(list->visualItemRect(list->item(0)).height(), 20);

    const QRect entry = list->visualItemRect(list->item(3));
    // The click lands 100 pixels into the entry, on its text rather than its check box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(entry.left() + 100, entry.center().y()));
    QCOMPARE(list->item(3)->checkState(), Qt::Unchecked);
    QVERIFY(list->selectedItems().isEmpty()); // the text itself takes no mouse hit

    // ClickCheckIndicator hits the check box itself, and each hit toggles the tick.
    apptest::ClickCheckIndicator(list, 3);
    QCOMPARE(list->item(3)->checkState(), Qt::Checked);
    apptest::ClickCheckIndicator(list, 3);
    QCOMPARE(list->item(3)->checkState(), Qt::Unchecked);
}

// Leaving a coordinate field neither checks it nor rebuilds. The typed text, ';' included, stays
// as it is, no message appears and the symbol shown before is kept.
void TestMainWindow::leavingCoordinateFieldChangesNothing() {
    ClickTab(fWindow->TabControl1, GelaendeTab);
    FillForm(fWindow.get(), {"edOrtsbezeichnung=Platz"});
    Generate();
    const QString payload = fWindow->lbQRText->text();
    const QImage picture = fWindow->QrPicture();
    fWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fWindow.get()));
    for (QLineEdit* edit : {fWindow->edLatitude, fWindow->edLongitude}) {
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("nord;x"));
        fWindow->edOrtOrt->setFocus(); // leaves the coordinate field
        QTRY_VERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("nord;x"));
    }
    QVERIFY(fMessages.isEmpty());
    QCOMPARE(fWindow->lbQRText->text(), payload);
    QCOMPARE(fWindow->QrPicture(), picture);
    QVERIFY(fWindow->btCopyQR->isEnabled());
    QVERIFY(fWindow->btCopyQRText->isEnabled());
}

void TestMainWindow::infoMenuShowsLicenceWithoutPrivacyButton() {
    QPointer<TKVEXLizenzInfoDlg> seen;
    QStringList lines;
    QString version;
    bool privacyVisible = true;
    bool privacyHidden = false;
    QObject* owner = this;
    // The timer lives on the stack, and it stops itself once it has read the dialog.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<TKVEXLizenzInfoDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        poll.stop();
        seen = dialog;
        owner = dialog->parent();
        lines = dialog->memLizenzInfo->toPlainText().split(QLatin1Char('\n'));
        version = dialog->lbAppVersion->text();
        privacyVisible = dialog->DatenschutzVisible();
        privacyHidden = dialog->btLinkDatenschutz->isHidden();
        dialog->reject();
    });
    poll.start();
    // trigger blocks in the dialog's modal loop until the poll rejects it.
    fWindow->mnuInfo->trigger();

    // An inactive timer shows that the poll found the dialog.
    QVERIFY(!poll.isActive());
    QVERIFY(owner == nullptr);
    // The Info menu shows the licence with the privacy button off, both in the dialog's own state
    // and on screen.
    QVERIFY(!privacyVisible);
    QVERIFY(privacyHidden);
    QCOMPARE(version, QStringLiteral("App-Version: 2.0.0.0 "));
    // 11 start paragraphs plus an empty one and the no-data statement give 13.
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines[4], "E-Mail: " + TKVEX_QR_RozazivazudurDlg::SupportMail());
    QVERIFY(lines[7].contains(QStringLiteral("\"KVEX QR-Rozazivazudur\"")));
    QCOMPARE(lines[11], QString());
    QCOMPARE(lines[12], QStringLiteral("Es werden keine Daten gespeichert, daher bedarf es keiner "
                                       "Datenschutzerklärung!"));
    // No '%' is left, so every placeholder was replaced.
    QVERIFY(!lines.join('\n').contains('%'));
    // Freed once closed.
    QTRY_VERIFY(seen.isNull());
}

// Every line of the payload has room in its label, and what its area does not show at once it
// scrolls to.
void TestMainWindow::VerifyPayloadReadable(bool atOnce) {
    QLabel* label = fWindow->lbQRText;
    // The label is at least as tall as its wrapped text needs at its current width. QTRY waits for
    // layout after the text has changed.
    QTRY_VERIFY(label->height() >= label->heightForWidth(label->width()));
    QVERIFY(label->width() >= label->minimumSizeHint().width());
    // The label is the scroll area's own widget, so its parent is the viewport and its grandparent
    // the area.
    auto* area = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget());
    QVERIFY(area != nullptr);
    // Each scroll range is exactly the part of the label that does not fit the viewport, and 0
    // when it fits.
    QCOMPARE(area->verticalScrollBar()->maximum(),
             std::max(0, label->height() - area->viewport()->height()));
    QCOMPARE(area->horizontalScrollBar()->maximum(),
             std::max(0, label->width() - area->viewport()->width()));
    // When atOnce is set, the whole label must be visible without scrolling.
    if (atOnce) {
        QTRY_COMPARE(label->visibleRegion().boundingRect(), label->rect());
    }
}

void TestMainWindow::payloadTextNeverCutOff() {
    ClickTab(fWindow->TabControl1, ModellTab);
    FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0"});
    Generate();
    // A short payload keeps the 48-pixel height.
    QCOMPARE(fWindow->lbQRText->height(), 48); // a short payload keeps the 48 pixels
    VerifyPayloadReadable(true);

    // A typical server payload wraps to four lines and more.
    ClickTab(fWindow->TabControl1, FtpTab);
    FillForm(fWindow.get(),
             kFtpFelder + QStringList{"edOrtsbezeichnung=Modellflugplatz Wiesenplatz",
                                      "edOrtStrasse=Feldweg 3", "edOrtPlz=99871",
                                      "edOrtOrt=Wolkenbrunn", "edLatitude=50.125",
                                      "edLongitude=7.25", "cbFtpGastZugang=1"});
    Generate();
    // At 140 characters or more, the server payload wraps to several lines.
    QVERIFY(fWindow->lbQRText->text().size() >= 140);
    VerifyPayloadReadable(true);
    QVERIFY(fWindow->lbQRText->height() > 48);
    VerifySymbolOf(fWindow->lbQRText->text()); // the picture beside it still scans

    // In a narrower window, down to the narrowest, the text takes more lines.
    for (int width : {900, 1}) {
        const int before = fWindow->width();
        fWindow->resize(width, fWindow->height());
        QTRY_VERIFY(fWindow->width() < before);
        VerifyPayloadReadable(true);
    }
    // A payload near the largest symbol scrolls and leaves the picture most of the area.
    ClickTab(fWindow->TabControl1, ModellTab);
    fWindow->edModellBezeichnung->setText(QString(2900, QLatin1Char('x')));
    Generate();
    VerifyPayloadReadable(false);
    // For a very long payload the scroll area takes at most a quarter of the QR box height, which
    // leaves the rest to the picture.
    QVERIFY(fWindow->lbQRText->parentWidget()->parentWidget()->height() <=
            fWindow->gbQRCode->height() / 4);
    QVERIFY(fMessages.isEmpty());
}

void TestMainWindow::payloadTextSelectableWithMouse() {
    FillForm(fWindow.get(), kFtpFelder);
    Generate();
    QLabel* label = fWindow->lbQRText;
    QTRY_VERIFY(label->isVisible());
    // Dragged across through the window, so that the label has to take the hits itself.
    const int y = label->height() / 2;
    const QPoint from = label->mapTo(fWindow.get(), QPoint(1, y));
    const QPoint to = label->mapTo(fWindow.get(), QPoint(label->width() - 2, y));
    QWindow* window = fWindow->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(label->hasSelectedText());
    // The selection is a piece of the payload text.
    QVERIFY(label->text().contains(label->selectedText()));
}

// The small logos are faded as a whole: no pixel is more opaque than 40 %.
void TestMainWindow::logosDrawnOnceAtFortyPercent() {
    for (QLabel* logo : {fWindow->KVEXLogo, fWindow->Image1}) {
        // Conversion to ARGB32 makes every pixel's alpha readable by qAlpha.
        const QImage image = logo->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        int most = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                most = std::max(most, qAlpha(image.pixel(x, y)));
            }
        }
        // 40 % of 255 is 102, and 101 is allowed for rounding. Fading the logo twice would leave
        // about 16 %, far below this range.
        QVERIFY2(most >= 101 && most <= 102, qPrintable(QString::number(most)));
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
