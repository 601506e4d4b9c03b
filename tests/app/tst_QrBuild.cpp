// A code made with no window at all: a form record gives the build value (payload, card, file
// name), and the build value a card PDF and a PNG that zbar reads back to the payload. The test
// runs on a QGuiApplication, as a sheet or a command line does.

#include "AppTestSupport.h"
#include "QrBuild.h"
#include "QrExport.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A set day handed to every MakeQrBuild call in this file in place of the current one.
const QDate kToday(2026, 12, 13);

// An FTP record with server, user, password and port filled in and a site with name, street,
// postcode and town. The refused build clears only its password, and SiteRecord starts from it.
TQrFormular ServerRecord() {
    TQrFormular formular;
    formular.Art = TPayloadArt::paFtp;
    // Aggregate initialisation is positional, so the values must keep the member order of the FTP
    // type. The third value is the one the password check and the printed-card test look for.
    formular.Ftp = {
        u"sftp.fliegerclub.example", u"flugbuch", u"Geheim#42", u"22", u"/", false, false};
    // The card facts built from this show postcode and town joined as "Ort: 12345 Wolkenbrunn",
    // and the name alone as "Gelände: …".
    formular.Gelaende = {u"Wiesenplatz", u"Am Hang 3", u"12345", u"Wolkenbrunn", u"50.1", u"8.2"};
    return formular;
}

// The same data as ServerRecord with only Art switched. The build then draws its payload and facts
// from the Gelaende fields alone, even though the FTP fields stay filled.
TQrFormular SiteRecord() {
    TQrFormular formular = ServerRecord();
    formular.Art = TPayloadArt::paGelaende;
    return formular;
}

// The lowest model type and motor type flags and weight class 2 are set; Kanal stays empty. The
// expected payload shows them as "M0;E0;G2;…;K;" with the pilot after "S" and the designation
// after "B".
TQrFormular ModelRecord() {
    TQrFormular formular;
    formular.Art = TPayloadArt::paModell;
    formular.Modell.ModellTypen = TFlugModellTypen(0x01);
    formular.Modell.MotorTypen = TModellMotorTypen(0x01);
    formular.Modell.Gewichtsklasse = 2;
    formular.Modell.ModellBezeichnung = u"ASW 28";
    formular.Modell.Pilotenname = u"Erika Muster";
    return formular;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a whole TQrFormular through QVariant as one column.
Q_DECLARE_METATYPE(TQrFormular)

class TestQrBuild : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void buildMakesPayloadCardAndName_data();
    void buildMakesPayloadCardAndName();
    void refusedBuildSaysWhy_data();
    void refusedBuildSaysWhy();
    void fileNameSafeOnEverySystem_data();
    void fileNameSafeOnEverySystem();
};

// Runs before every other slot. The cast yields null only because main creates a QGuiApplication,
// so every build below is shown to work without widget support.
void TestQrBuild::initTestCase() {
    // No widget may be needed: a sheet or a command line has none.
    QVERIFY(qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr);
}

// Each row gives a record and what its build must yield: a payload prefix, the card caption, the
// exact fact lines in order, and the base file name.
void TestQrBuild::buildMakesPayloadCardAndName_data() {
    QTest::addColumn<TQrFormular>("formular");
    QTest::addColumn<QString>("payloadStart");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QString>("fileName");
    // Only the prefix of the FTP payload is compared. The facts name site, place, server and user,
    // and the password never appears among them.
    QTest::newRow("server") << ServerRecord() << QStringLiteral("KTX_FtpQR#")
                            << QStringLiteral("Server FTP QR-Code")
                            << QStringList{"Gelände: Wiesenplatz", "Ort: 12345 Wolkenbrunn",
                                           "Server: sftp.fliegerclub.example", "Benutzer: flugbuch"}
                            << QStringLiteral("Wiesenplatz");
    // The site payload is checked up to the town, with fields in record order separated by ';'.
    QTest::newRow("site") << SiteRecord()
                          << QStringLiteral("Gelaende#Wiesenplatz;Am Hang 3;12345;Wolkenbrunn;")
                          << QStringLiteral("Gelände QR-Code")
                          << QStringList{"Gelände: Wiesenplatz", "Ort: 12345 Wolkenbrunn"}
                          << QStringLiteral("Wiesenplatz");
    // The whole model payload is known, and the file name comes from the designation, not from the
    // pilot.
    QTest::newRow("model") << ModelRecord()
                           << QStringLiteral("Modell#M0;E0;G2;F0;K;SErika Muster;BASW 28;N0;")
                           << QStringLiteral("Modell QR-Code")
                           << QStringList{"Modell: ASW 28", "Pilot: Erika Muster"}
                           << QStringLiteral("ASW 28");
    // Clearing both names leaves the "S" and "B" fields empty but present. It yields no facts at
    // all, and the file name falls back to "Modell-QR-Code".
    TQrFormular nameless = ModelRecord();
    nameless.Modell.ModellBezeichnung.clear();
    nameless.Modell.Pilotenname.clear();
    QTest::newRow("model without name")
        << nameless << QStringLiteral("Modell#M0;E0;G2;F0;K;S;B;N0;")
        << QStringLiteral("Modell QR-Code") << QStringList{} << QStringLiteral("Modell-QR-Code");
}

// Builds each record, checks the build value, then writes a PDF and a PNG from build.Card alone
// and scans both back with zbar.
void TestQrBuild::buildMakesPayloadCardAndName() {
    QFETCH(TQrFormular, formular);
    QFETCH(QString, payloadStart);
    QFETCH(QString, caption);
    QFETCH(QStringList, facts);
    QFETCH(QString, fileName);

    const TQrBuild build = MakeQrBuild(formular, kToday, u'.');
    // Message is the failure text, so a refused build shows its reason in the test log. A good
    // build must also leave Message empty.
    QVERIFY2(build.HasSymbol(), qPrintable(build.Message));
    QVERIFY(build.Message.isEmpty());
    // Payload is a std::u16string; converting it lets QString::startsWith and the byte conversion
    // for zbar work on it.
    const QString payload = QString::fromStdU16String(build.Payload);
    QVERIFY2(payload.startsWith(payloadStart), qPrintable(payload));
    // The card holds its own payload, equal to the build's, because both exports below see only
    // the card.
    QCOMPARE(build.Card.Payload, build.Payload);
    QCOMPARE(build.Card.Caption, caption);
    QCOMPARE(build.Card.Facts, facts);
    QCOMPARE(build.FileBaseName, fileName);

    // The card's PDF and the PNG, made from the build value alone, scan to the payload.
    QTemporaryDir folder;
    // The folder and the PDF in it are removed when the QTemporaryDir goes out of scope at the end
    // of the row.
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("karte.pdf"));
    TQrSaveRequest request;
    request.Path = pdf;
    request.Format = TQrFileFormat::Pdf;
    // An empty string means the bytes were written; any message returned shows up in the failed
    // comparison.
    QCOMPARE(WriteQrFileAtomically(pdf, QrFileBytes(request, build.Card)), QString());
    const QImage page = apptest::RenderPdf(pdf, 300);
    QVERIFY(!page.isNull());
    // PayloadBytes gives the bytes zbar reports for this payload. An image without a symbol yields
    // an empty optional and fails the comparison.
    QCOMPARE(apptest::DecodePicture(page),
             std::optional<std::string>(apptest::PayloadBytes(payload)));

    // Only Format changes; the PNG bytes are decoded in memory, so nothing is written to
    // request.Path for this format.
    request.Format = TQrFileFormat::Png;
    const QImage png = QImage::fromData(QrFileBytes(request, build.Card), "png");
    QVERIFY(!png.isNull());
    QCOMPARE(apptest::DecodePicture(png),
             std::optional<std::string>(apptest::PayloadBytes(payload)));
}

// Each row is a record one step away from a good one, with the exact message its build must
// return.
void TestQrBuild::refusedBuildSaysWhy_data() {
    QTest::addColumn<TQrFormular>("formular");
    QTest::addColumn<QString>("message");
    TQrFormular server = ServerRecord();
    // With the password alone missing, the FTP record is refused with the message asking for all
    // FTP fields.
    server.Ftp.FtpPasswort.clear();
    QTest::newRow("server without password")
        << server << QStringLiteral("Es müssen mindestens alle FTP Felder ausgefüllt werden!");
    TQrFormular site = SiteRecord();
    // A name of only blanks counts as no name.
    site.Gelaende.Ortsbezeichnung = u"  ";
    QTest::newRow("site without name")
        << site << QStringLiteral("Keine Geländebezeichnung gewählt!");
    TQrFormular model = ModelRecord();
    // An empty motor type set refuses the model even though a model type is still chosen.
    model.Modell.MotorTypen = TModellMotorTypen(0);
    QTest::newRow("model without motor") << model << QStringLiteral("Keine Modelldaten gewählt!");
    TQrFormular semicolon = ModelRecord();
    // ';' separates the payload fields, so a value containing it is refused. The message names the
    // field, built here by the same MsgZeichenNichtErlaubt the build uses.
    semicolon.Modell.Kanal = u"7;8";
    QTest::newRow("semicolon names its field")
        << semicolon << QString::fromStdU16String(MsgZeichenNichtErlaubt(u"Kanal"));
    TQrFormular tooLong = ModelRecord();
    // 28 fixed bytes, the 12-character pilot name and these 2930 characters make 2970 bytes. That
    // is more than the 2953 bytes the export tests use for the largest version.
    tooLong.Modell.ModellBezeichnung = std::u16string(2930, u'x');
    QTest::newRow("no version holds it")
        << tooLong << QStringLiteral("Die Daten sind zu lang für einen QR Code!");
}

// A refused build has no symbol and an empty payload, so callers cannot save or show half a
// result.
void TestQrBuild::refusedBuildSaysWhy() {
    QFETCH(TQrFormular, formular);
    QFETCH(QString, message);
    const TQrBuild build = MakeQrBuild(formular, kToday, u'.');
    QVERIFY(!build.HasSymbol());
    QVERIFY(build.Payload.empty());
    QCOMPARE(build.Message, message);
}

// Each row is a designation typed into the model record and the FileBaseName its build must get.
void TestQrBuild::fileNameSafeOnEverySystem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    // Adds a row named after its input that expects the input back unchanged.
    const auto same = [](const char* name) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(name);
    };
    // Names that were fine stay as they were.
    same("ASW 28");
    // Near misses must stay: an inner dash, a dash after a blank, device names with more letters
    // or digits after them, a name that only starts with a device name, and a name already
    // prefixed.
    same("F3A-Modell");
    same("Start -5");
    same("CONSOLE");
    same("COM10");
    same("Nulldurchgang");
    same("_CON");
    // Windows opens these as devices, whatever the case and whatever follows the first dot.
    QTest::newRow("CON") << "CON"
                         << "_CON";
    QTest::newRow("nul") << "nul"
                         << "_nul";
    QTest::newRow("Com1") << "Com1"
                          << "_Com1";
    // COM0, like COM1 to COM9, counts as a device name here, while COM10 above does not.
    QTest::newRow("COM0") << "COM0"
                          << "_COM0";
    QTest::newRow("lpt9") << "lpt9"
                          << "_lpt9";
    // A superscript digit after COM counts as a device name as well.
    QTest::newRow("COM with superscript one") << "COM\u00B9"
                                              << "_COM\u00B9";
    QTest::newRow("PRN with an extension") << "PRN.txt"
                                           << "_PRN.txt";
    QTest::newRow("LPT1 with two extensions") << "LPT1.tar.gz"
                                              << "_LPT1.tar.gz";
    // Trailing blanks and dots are stripped first. What remains is the bare device name, so it is
    // prefixed as well.
    QTest::newRow("AUX before blanks and dots") << "AUX . "
                                                << "_AUX";
    // Here the blank is inner, so it stays, and the part before the dot is still a device name.
    QTest::newRow("AUX with a blank before the extension") << "AUX .txt"
                                                           << "_AUX .txt";
    // A leading dash would be an option to the next command given the file.
    QTest::newRow("-rf") << "-rf"
                         << "_-rf";
    QTest::newRow("--help") << "--help"
                            << "_--help";
    // Leading blanks are removed before the dash check, so the underscore lands directly before
    // the dash.
    QTest::newRow("a dash after blanks") << "  -x"
                                         << "_-x";
    // 101 characters in, 80 out: the underscore and the dash count within the 80-character limit,
    // leaving 78 of the x characters.
    QTest::newRow("a long name keeps its limit")
        << QLatin1Char('-') + QString(100, QLatin1Char('x'))
        << QStringLiteral("_-") + QString(78, QLatin1Char('x'));
    // What reverses the shown order never reaches a file name.
    QTest::newRow("right-to-left override") << "Bild\u202Egnp.exe"
                                            << "Bild_gnp.exe";
    // Each of the four direction controls, at the start and at the end, becomes one underscore of
    // its own.
    QTest::newRow("isolates and marks") << "\u2067Platz\u2069\u200F\u061C"
                                        << "_Platz___";
    // The embedding and its pop are both replaced, the last one at the very end of the name.
    QTest::newRow("embedding and pop") << "a\u202Ab\u202C"
                                       << "a_b_";
}

// The name a model's files get, for the folder that travels to Windows and to a shell.
void TestQrBuild::fileNameSafeOnEverySystem() {
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    // The designation is the only field changed, so FileBaseName reflects the name under test and
    // nothing else of the record.
    TQrFormular model = ModelRecord();
    model.Modell.ModellBezeichnung = name.toStdU16String();
    QCOMPARE(MakeQrBuild(model, kToday, u'.').FileBaseName, fileName);
}

// A hand-written main, so that the application object is a QGuiApplication, which initTestCase
// checks.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestQrBuild test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QrBuild.moc"
