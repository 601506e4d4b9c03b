// The command line (help, version, refusals, Qt's own options let through), the application's
// identity, and the installed program answering without a display.

#include "CommandLine.h"
#include "Main.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTest>

class TestCommandLine : public QObject {
    Q_OBJECT

  private slots:
    void parse_data();
    void parse();
    void sheetNamedShortOrLong_data();
    void sheetNamedShortOrLong();
    void identityMatchesDesktopEntryAndWindow();
    void programAnswersWithoutDisplay();
};

void TestCommandLine::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("startWindow");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorPart");

    const QString version = QStringLiteral("kvex-qr-rozazivazudur " KVEX_EXPECTED_VERSION "\n");
    const QString none;
    QTest::newRow("no arguments") << QStringList() << true << 0 << none << none;
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << none;
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << version << none;
    QTest::newRow("Qt's options") << QStringList{"-platform", "offscreen", "-style", "fusion",
                                                 "-reverse"}
                                  << true << 0 << none << none;
    QTest::newRow("version after a Qt option")
        << QStringList{"-style", "fusion", "--version"} << false << 0 << version << none;
    QTest::newRow("unknown long option")
        << QStringList{"--drucken"} << false << 2 << none
        << QStringLiteral("kvex-qr-rozazivazudur: Unbekannte Option „--drucken“.");
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << false << 2 << none << QStringLiteral("Unbekannte Option „-x“.");
    QTest::newRow("stray argument") << QStringList{"code.png"} << false << 2 << none
                                    << QStringLiteral("Unerwartetes Argument „code.png“.");
    QTest::newRow("Qt option without its value")
        << QStringList{"-style"} << false << 2 << none
        << QStringLiteral("kvex-qr-rozazivazudur: Der Option „-style“ fehlt ihr Wert.");
    QTest::newRow("value for an option that takes none")
        << QStringList{"--version=2"} << false << 2 << none
        << QStringLiteral("kvex-qr-rozazivazudur: Die Befehlszeile ist fehlerhaft.");
}

void TestCommandLine::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, startWindow);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorPart);

    arguments.prepend(QStringLiteral("kvex-qr-rozazivazudur"));
    const TCommandLineResult result = ParseCommandLine(arguments);
    QCOMPARE(result.StartWindow, startWindow);
    QCOMPARE(result.ExitCode, exitCode);
    QCOMPARE(result.Output, output);
    if (errorPart.isEmpty()) {
        QVERIFY(result.Error.isEmpty());
    } else {
        QVERIFY2(result.Error.contains(errorPart), qPrintable(result.Error));
        QVERIFY(result.Error.contains(QStringLiteral("„kvex-qr-rozazivazudur --help“")));
    }
}

void TestCommandLine::sheetNamedShortOrLong_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sheet"); // empty: refused
    QTest::addColumn<int>("lastStart");
    QTest::newRow("3474") << "3474"
                          << "Zweckform 3474" << 24;
    QTest::newRow("l7160") << "l7160"
                           << "Avery/Zweckform L7160" << 21;
    QTest::newRow("L7163") << "L7163"
                           << "Avery/Zweckform L7163" << 14;
    QTest::newRow("KARTEN") << "KARTEN"
                            << "A4 Karten mit Schnittmarken" << 4;
    QTest::newRow("full name in other case") << "avery/zweckform l7163"
                                             << "Avery/Zweckform L7163" << 14;
    QTest::newRow("a part of a name") << "7160" << QString() << 0;
}

// A sheet by its short or full name, and the start position checked against that sheet.
void TestCommandLine::sheetNamedShortOrLong() {
    QFETCH(QString, typed);
    QFETCH(QString, sheet);
    QFETCH(int, lastStart);
    const auto parse = [&](int start) {
        return ParseCommandLine({"kvex-qr-rozazivazudur", "--pruefen", "t.csv", "--etiketten",
                                 typed, "--start", QString::number(start)});
    };
    if (sheet.isEmpty()) {
        const TCommandLineResult result = parse(1);
        QCOMPARE(result.ExitCode, 2);
        QVERIFY(result.Error.contains(QStringLiteral("Den Etikettenbogen „%1“").arg(typed)));
        return;
    }
    const TCommandLineResult last = parse(lastStart);
    QCOMPARE(last.ExitCode, 0);
    QCOMPARE(last.Auftrag.Etiketten, sheet);
    QCOMPARE(last.Auftrag.Start, lastStart);
    const TCommandLineResult past = parse(lastStart + 1);
    QCOMPARE(past.ExitCode, 2);
    QVERIFY2(past.Error.contains(QStringLiteral("von 1 bis %1.").arg(lastStart)),
             qPrintable(past.Error));
}

void TestCommandLine::identityMatchesDesktopEntryAndWindow() {
    ApplyApplicationIdentity();
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(KVEX_EXPECTED_VERSION));
    QVERIFY(!QCoreApplication::organizationName().isEmpty());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("kvex-qr-rozazivazudur"));

    QSettings entry(QStringLiteral(KVEX_DESKTOP_FILE), QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    const QString name = entry.value(QStringLiteral("Name")).toString();
    QCOMPARE(name, QCoreApplication::applicationName());
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(),
             QStringLiteral("kvex-qr-rozazivazudur"));

    TKVEX_QR_RozazivazudurDlg window;
    QCOMPARE(window.windowTitle(), name);
}

void TestCommandLine::programAnswersWithoutDisplay() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);

    program.start(QStringLiteral(KVEX_PROGRAM_PATH), {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(),
             QByteArray("kvex-qr-rozazivazudur " KVEX_EXPECTED_VERSION "\n"));

    program.start(QStringLiteral(KVEX_PROGRAM_PATH), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(help.startsWith(QStringLiteral("Aufruf: kvex-qr-rozazivazudur")), qPrintable(help));
    QVERIFY(help.contains(QStringLiteral("--version")));

    program.start(QStringLiteral(KVEX_PROGRAM_PATH), {QStringLiteral("--gibtsnicht")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardOutput().isEmpty());
    QVERIFY(QString::fromUtf8(program.readAllStandardError())
                .contains(QStringLiteral("Unbekannte Option „--gibtsnicht“")));
}

QTEST_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
