// What the tool writes never replaces what it must not: a file made while a sheet is drawn, a
// file another run wrote a moment earlier, a symbolic link planted at an output name (dangling,
// or another user's in a sticky shared folder). The commands run in this process where a test
// must act at the very moment before the final step, as real processes where two must race.

#include "AppTestSupport.h"
#include "CommandLine.h"
#include "Kommandozeile.h"
#include "Main.h"
#include "QrBogen.h"
#include "QrExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

const QByteArray kWichtig = "WICHTIG: diese Datei hat jemand anderes geschrieben\n";

const QString kKopf =
    QStringLiteral("Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;Kanal;"
                   "Pilotenname;Schulungsnachweis;Einzelflugerfassung;Zusatz\n");

// rows model rows, the first named "ASW 28", the others "Modell 2" …
QByteArray ModelTable(int rows) {
    QString table = kKopf;
    for (int row = 1; row <= rows; ++row) {
        table +=
            QStringLiteral("%1;Segler;Ohne;bis 12kg;2.4GHz;;Jürgen Müller;ja;nein;\n")
                .arg(row == 1 ? QStringLiteral("ASW 28") : QStringLiteral("Modell %1").arg(row));
    }
    return QByteArray("\xEF\xBB\xBF") + table.toUtf8();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList EntriesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QString ReadStream(std::FILE* stream) {
    std::rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    return QString::fromUtf8(bytes);
}

struct TRun {
    int ExitCode = -1;
    QString Err;
};

// A command line run in this process, from the folder given (relative names are its).
TRun RunHere(const QStringList& arguments, const QString& folder) {
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    const TCommandLineResult parsed =
        ParseCommandLine(QStringList{QStringLiteral("kvex-qr-rozazivazudur")} + arguments);
    TRun run;
    if (!parsed.StartWindow && parsed.Auftrag.Befehl != TCliBefehl::Keiner) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        run.ExitCode = RunCliAuftrag(parsed.Auftrag, out, err);
        run.Err = ReadStream(err);
        std::fclose(out);
        std::fclose(err);
    } else {
        run.Err = parsed.Error;
    }
    QDir::setCurrent(before);
    return run;
}

// Resets the seam whatever way a test ends.
struct THook {
    explicit THook(std::function<void(const QString&)> hook) {
        SetQrBeforeCommitHook(std::move(hook));
    }
    ~THook() { SetQrBeforeCommitHook({}); }
    THook(const THook&) = delete;
    THook& operator=(const THook&) = delete;
};

} // namespace

class TestUeberschreiben : public QObject {
    Q_OBJECT

  private slots:
    void init();

    void fileMadeMeanwhileStays_data();
    void fileMadeMeanwhileStays();
    void twoRunsToOneNewNameOneWins();
    void filesSeeWhatHasTheirNames_data();
    void filesSeeWhatHasTheirNames();
    void replacingReplacesTheLinkItself_data();
    void replacingReplacesTheLinkItself();
    void anotherUsersLinkInAStickyFolder();
    void windowReplacesOnlyWhatTheDialogConfirmed_data();
    void windowReplacesOnlyWhatTheDialogConfirmed();

  private:
    QString Path(const QString& name) const { return fFolder->filePath(name); }

    std::unique_ptr<QTemporaryDir> fFolder;
};

void TestUeberschreiben::init() {
    fFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(fFolder->isValid());
    QVERIFY(WriteAll(Path(QStringLiteral("modelle.csv")), ModelTable(3)));
    QVERIFY(QDir(fFolder->path()).mkdir(QStringLiteral("anderswo")));
}

// The name is free when checked and taken by someone else right before the final step.
void TestUeberschreiben::fileMadeMeanwhileStays_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output"); // the file made meanwhile
    QTest::addColumn<bool>("replaced");
    QTest::newRow("sheet") << QStringList{"--bogen", "modelle.csv", "-o", "race.pdf"}
                           << QStringLiteral("race.pdf") << false;
    for (const char* format : {"png", "svg", "pdf"}) {
        QTest::addRow("files as %s", format)
            << QStringList{"--dateien", "modelle.csv", "-o", "codes", "--format", format}
            << QStringLiteral("codes/ASW 28.") + QLatin1String(format) << false;
    }
    QTest::newRow("blank table") << QStringList{"--leere-tabelle", "modell", "-o", "leer.csv"}
                                 << QStringLiteral("leer.csv") << false;
    QTest::newRow("sheet with --ueberschreiben")
        << QStringList{"--bogen", "modelle.csv", "-o", "race.pdf", "--ueberschreiben"}
        << QStringLiteral("race.pdf") << true;
}

void TestUeberschreiben::fileMadeMeanwhileStays() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(bool, replaced);
    const QString target = QFileInfo(Path(output)).absoluteFilePath();
    int calls = 0;
    THook hook([&](const QString& path) {
        ++calls;
        if (QFileInfo(path).absoluteFilePath() == target) {
            QVERIFY(WriteAll(target, kWichtig));
        }
    });
    const TRun run = RunHere(arguments, fFolder->path());
    QVERIFY(calls > 0);
    if (replaced) {
        QCOMPARE(run.ExitCode, int(CliFertig));
        QVERIFY(ReadAll(target).startsWith("%PDF-"));
    } else {
        QCOMPARE(run.ExitCode, int(CliDateiFehler));
        QCOMPARE(ReadAll(target), kWichtig);
        const QString message =
            QStringLiteral("Die Datei „%1“ ist inzwischen entstanden; sie bleibt, wie sie ist.")
                .arg(QDir::toNativeSeparators(output));
        QVERIFY2(run.Err.contains(message), qPrintable(run.Err));
    }
    // No temporary file beside it, whoever won.
    for (const QString& name : EntriesIn(QFileInfo(target).absolutePath())) {
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
    }
}

// Two real processes after the same new name, neither with --ueberschreiben: both find the name
// free (the sheet takes a while to draw), exactly one may have it.
void TestUeberschreiben::twoRunsToOneNewNameOneWins() {
    QVERIFY(WriteAll(Path(QStringLiteral("gross.csv")), ModelTable(400)));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    int raced = 0;
    for (int round = 0; round < 4; ++round) {
        const QString name = QStringLiteral("wettlauf %1.pdf").arg(round);
        QProcess first;
        QProcess second;
        for (QProcess* process : {&first, &second}) {
            process->setProcessEnvironment(environment);
            process->setWorkingDirectory(fFolder->path());
            process->start(QStringLiteral(KVEX_PROGRAM_PATH),
                           {"--bogen", "gross.csv", "-o", name, "--kopien", "2"});
        }
        QVERIFY(first.waitForFinished(120000) && second.waitForFinished(120000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        const QList<int> codes{first.exitCode(), second.exitCode()};
        QVERIFY2(codes.count(int(CliFertig)) == 1 && codes.count(int(CliDateiFehler)) == 1,
                 qPrintable(QStringLiteral("exit codes %1 and %2").arg(codes[0]).arg(codes[1])));
        const QString loser = QString::fromUtf8(
            (first.exitCode() == CliFertig ? second : first).readAllStandardError());
        raced += loser.contains(QStringLiteral("inzwischen entstanden")) ? 1 : 0;
        const QByteArray pdf = ReadAll(Path(name));
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    }
    // Were the check before drawing the only guard, the test would prove nothing.
    QVERIFY2(raced > 0, "the runs never met at the final step");
    QCOMPARE(EntriesIn(fFolder->path()).filter(QStringLiteral("wettlauf")).size(), 4);
}

// --dateien finds what has a row's file name, in every format: a file stays byte for byte, a
// dangling link stays a link and nothing is made where it points.
void TestUeberschreiben::filesSeeWhatHasTheirNames_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("link");
    for (const char* format : {"png", "svg", "pdf"}) {
        QTest::addRow("%s: a file", format) << QString::fromLatin1(format) << false;
        QTest::addRow("%s: a dangling link", format) << QString::fromLatin1(format) << true;
    }
}

void TestUeberschreiben::filesSeeWhatHasTheirNames() {
    QFETCH(QString, format);
    QFETCH(bool, link);
    QVERIFY(QDir(fFolder->path()).mkdir(QStringLiteral("codes")));
    const QString name = Path(QStringLiteral("codes/ASW 28.") + format);
    const QString planted = Path(QStringLiteral("anderswo/planted.") + format);
    if (link) {
        QVERIFY(QFile::link(QStringLiteral("../anderswo/planted.") + format, name));
    } else {
        QVERIFY(WriteAll(name, kWichtig));
    }
    const TRun run =
        RunHere({"--dateien", "modelle.csv", "-o", "codes", "--format", format}, fFolder->path());
    QCOMPARE(run.ExitCode, int(CliDateiFehler));
    QVERIFY2(run.Err.contains(QStringLiteral("1 der Dateien gibt es in „codes“ schon")),
             qPrintable(run.Err));
    QCOMPARE(EntriesIn(Path(QStringLiteral("codes"))), QStringList{QFileInfo(name).fileName()});
    QVERIFY(!QFileInfo::exists(planted));
    if (link) {
        QVERIFY(QFileInfo(name).isSymLink());
    } else {
        QCOMPARE(ReadAll(name), kWichtig);
    }
}

// With --ueberschreiben a link at the name is replaced by the file; the file it points to, there
// or not, is never written.
void TestUeberschreiben::replacingReplacesTheLinkItself_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("targetExists");
    const QStringList sheet{"--bogen", "modelle.csv", "-o", "bogen.pdf", "--ueberschreiben"};
    const QStringList files{"--dateien", "modelle.csv",     "-o", ".", "--format",
                            "svg",       "--ueberschreiben"};
    QTest::newRow("sheet, dangling link") << sheet << QStringLiteral("bogen.pdf") << false;
    QTest::newRow("sheet, link to a file") << sheet << QStringLiteral("bogen.pdf") << true;
    QTest::newRow("files, dangling link") << files << QStringLiteral("ASW 28.svg") << false;
    QTest::newRow("files, link to a file") << files << QStringLiteral("ASW 28.svg") << true;
}

void TestUeberschreiben::replacingReplacesTheLinkItself() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(bool, targetExists);
    const QString target = Path(QStringLiteral("anderswo/ziel"));
    if (targetExists) {
        QVERIFY(WriteAll(target, kWichtig));
    }
    QVERIFY(QFile::link(QStringLiteral("anderswo/ziel"), Path(output)));
    const TRun run = RunHere(arguments, fFolder->path());
    QCOMPARE(run.ExitCode, int(CliFertig));
    const QFileInfo written(Path(output));
    QVERIFY(!written.isSymLink());
    QVERIFY(written.isFile() && written.size() > 100);
    if (targetExists) {
        QCOMPARE(ReadAll(target), kWichtig);
    } else {
        QVERIFY(!QFileInfo::exists(target));
    }
}

// Root's run writing into a world-writable sticky folder, where another user planted a link
// into a folder only root may enter.
void TestUeberschreiben::anotherUsersLinkInAStickyFolder() {
    if (::geteuid() != 0) {
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            QFAIL("needs root to plant another user's link");
        }
        QSKIP("needs root to plant another user's link");
    }
    const QString shared = Path(QStringLiteral("gemeinsam"));
    const QString privat = Path(QStringLiteral("privat"));
    QVERIFY(QDir().mkdir(shared) && QDir().mkdir(privat));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    QVERIFY(::chmod(QFile::encodeName(privat).constData(), 0700) == 0);
    const QString link = QDir(shared).filePath(QStringLiteral("bogen.pdf"));
    const QString target = QDir(privat).filePath(QStringLiteral("ziel.pdf"));
    QVERIFY(QFile::link(target, link));
    QVERIFY(::lchown(QFile::encodeName(link).constData(), 65534, 65534) == 0);

    const TRun refused = RunHere({"--bogen", "modelle.csv", "-o", link}, fFolder->path());
    QCOMPARE(refused.ExitCode, int(CliDateiFehler));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo(link).isSymLink());

    QVERIFY(WriteAll(target, kWichtig));
    const TRun replaced =
        RunHere({"--bogen", "modelle.csv", "-o", link, "--ueberschreiben"}, fFolder->path());
    QCOMPARE(replaced.ExitCode, int(CliFertig));
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(ReadAll(link).startsWith("%PDF-"));
    QCOMPARE(ReadAll(target), kWichtig);
    QCOMPARE(EntriesIn(privat), QStringList{QStringLiteral("ziel.pdf")});
}

// The save dialog asks before replacing what it sees: a file, or a link to one. That name is
// replaced, the link itself, never the file behind it, which the user never saw named. A
// dangling link was never asked about: it stays, and the window says so.
void TestUeberschreiben::windowReplacesOnlyWhatTheDialogConfirmed_data() {
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to a file: confirmed, the link replaced") << true;
    QTest::newRow("dangling link: not asked about, kept") << false;
}

void TestUeberschreiben::windowReplacesOnlyWhatTheDialogConfirmed() {
    QFETCH(bool, targetExists);
    TKVEX_QR_RozazivazudurDlg window;
    QStringList messages;
    window.SetMessageSink([&messages](const QString& message) { messages << message; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    apptest::ClickTab(window.TabControl1, 1);
    apptest::FillForm(&window, {"lbModellTypen=0", "lbModellMotorTypen=0"});
    window.edModellBezeichnung->setText(QStringLiteral("ASW 28"));
    QTest::mouseClick(window.btGenerateQRCode, Qt::LeftButton);
    QVERIFY(window.btSaveQR->isEnabled());

    const QString target = Path(QStringLiteral("anderswo/ziel.png"));
    if (targetExists) {
        QVERIFY(WriteAll(target, kWichtig));
    }
    TQrSaveRequest request;
    request.Path = Path(QStringLiteral("ASW 28.png"));
    QVERIFY(QFile::link(target, request.Path));
    window.SetSaveRequester([request](const TQrSaveRequest&) { return request; });
    QTest::mouseClick(window.btSaveQR, Qt::LeftButton);

    if (targetExists) {
        QCOMPARE(messages, QStringList());
        QVERIFY(!QFileInfo(request.Path).isSymLink());
        QVERIFY(ReadAll(request.Path).startsWith("\x89PNG"));
        QCOMPARE(ReadAll(target), kWichtig);
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("symbolischer Link")),
                 qPrintable(messages[0]));
        QVERIFY(QFileInfo(request.Path).isSymLink());
        QVERIFY(!QFileInfo::exists(target));
    }
}

QTEST_MAIN(TestUeberschreiben)
#include "tst_Ueberschreiben.moc"
