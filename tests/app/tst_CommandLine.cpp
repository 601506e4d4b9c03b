// The command line (help, version, refusals, Qt's own options let through for the window only),
// outside text made visible in messages, the application's identity, and the installed program
// answering without a display.

#include "CommandLine.h"
#include "Konsole.h"
#include "Main.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTest>

// Each slot ending in _data supplies rows to the slot of the same name through QFETCH; the other
// slots run once and build their own window or child process.
class TestCommandLine : public QObject {
    Q_OBJECT

  private slots:
    void parse_data();
    void parse();
    void numbersAsWritten_data();
    void numbersAsWritten();
    void controlCharactersShown_data();
    void controlCharactersShown();
    void windowShowsAPastedCodesControlCharacters();
    void sheetNamedShortOrLong_data();
    void sheetNamedShortOrLong();
    void identityMatchesDesktopEntryAndWindow();
    void programAnswersWithoutDisplay();
};

// Each row holds the arguments without the program name, which parse prepends. It also holds
// whether the window starts, the exit code, and the exact standard output. The last column is a
// fragment the error must contain, and an empty fragment demands no error. Every refusal row
// expects exit code 2, and every accepted row expects 0.
void TestCommandLine::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("startWindow");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorPart");

    // The version line ends in a newline, the same bytes programAnswersWithoutDisplay expects from
    // the installed program.
    const QString version = QStringLiteral("kvex-qr-rozazivazudur " KVEX_EXPECTED_VERSION "\n");
    const QString none;
    QTest::newRow("no arguments") << QStringList() << true << 0 << none << none;
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << version << none;
    QTest::newRow("-v") << QStringList{"-v"} << false << 0 << version << none;
    // Qt's own options pass through whether they take a value (-platform, -style) or stand alone
    // (-reverse), and the window still starts.
    QTest::newRow("Qt's options") << QStringList{"-platform", "offscreen", "-style", "fusion",
                                                 "-reverse"}
                                  << true << 0 << none << none;
    // A Qt option before --version does not stop the version from being printed, and the window
    // does not start.
    QTest::newRow("version after a Qt option")
        << QStringList{"-style", "fusion", "--version"} << false << 0 << version << none;
    QTest::newRow("unknown long option")
        << QStringList{"--drucken"} << false << 2 << none
        << QStringLiteral("kvex-qr-rozazivazudur: Unbekannte Option „--drucken“.");
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << false << 2 << none << QStringLiteral("Unbekannte Option „-x“.");
    QTest::newRow("stray argument") << QStringList{"code.png"} << false << 2 << none
                                    << QStringLiteral("Unerwartetes Argument „code.png“.");
    // "-style" as the last argument has nothing left to take as its value, so it is refused rather
    // than handed on to the window.
    QTest::newRow("Qt option without its value")
        << QStringList{"-style"} << false << 2 << none
        << QStringLiteral("kvex-qr-rozazivazudur: Der Option „-style“ fehlt ihr Wert.");
    // Once a command such as --pruefen is given, Qt's options are refused, both one with a value
    // and a flag. The next row puts the flag before the command, so the order does not matter.
    QTest::newRow("Qt's option with a command")
        << QStringList{"--pruefen", "t.csv", "-platform", "xcb"} << false << 2 << none
        << QStringLiteral("Die Option „-platform“ gilt nur für das Fenster, nicht für einen "
                          "Befehl.");
    QTest::newRow("Qt's flag with a command")
        << QStringList{"-reverse", "--etiketten-liste"} << false << 2 << none
        << QStringLiteral("Die Option „-reverse“ gilt nur für das Fenster");
    // The message repeats the option in the short form the user typed, not only its long name.
    QTest::newRow("output without a command, as typed")
        << QStringList{"-o", "x.pdf"} << false << 2 << none
        << QStringLiteral("Die Option „-o“ gehört zu einem Befehl wie „--bogen“.");
    QTest::newRow("a command given twice")
        << QStringList{"--bogen", "a.csv", "--bogen", "b.csv", "-o", "x.pdf"} << false << 2 << none
        << QStringLiteral("Die Option „--bogen“ steht mehr als einmal da.");
    // A duplicate is caught across both names of one option. The second occurrence here is "-o",
    // yet the message names "--ausgabe".
    QTest::newRow("an output given twice under both names")
        << QStringList{"--bogen", "a.csv", "--ausgabe", "a.pdf", "-o", "b.pdf"} << false << 2
        << none << QStringLiteral("Die Option „--ausgabe“ steht mehr als einmal da.");
    QTest::newRow("escape codes in an unknown option are shown")
        << QStringList{"--\x1b[2J\x1b[Hfertig\u202E"} << false << 2 << none
        << QStringLiteral("Unbekannte Option „--␛[2J␛[Hfertig\\u{202E}“.");
    // A value glued to an option that takes none gets the general malformed-line message, not the
    // unknown-option one.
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

    // ParseCommandLine receives the list the way argv arrives, program name first, so the rows can
    // leave it out.
    arguments.prepend(QStringLiteral("kvex-qr-rozazivazudur"));
    const TCommandLineResult result = ParseCommandLine(arguments);
    QCOMPARE(result.StartWindow, startWindow);
    QCOMPARE(result.ExitCode, exitCode);
    QCOMPARE(result.Output, output);
    // Every refusal must also point to the --help call, not only contain the row's own fragment.
    if (errorPart.isEmpty()) {
        QVERIFY(result.Error.isEmpty());
    } else {
        // QVERIFY2 prints the whole error text when the fragment is missing, so a changed wording
        // shows directly in the test log.
        QVERIFY2(result.Error.contains(errorPart), qPrintable(result.Error));
        QVERIFY(result.Error.contains(QStringLiteral("„kvex-qr-rozazivazudur --help“")));
    }
}

// Whole numbers (--kopien, --start) take plain ASCII digits, and leading zeros are allowed. The
// offset (--versatz-x) also takes a sign, a point or a comma, and no digit before the mark.
void TestCommandLine::numbersAsWritten_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    const QString kopien = QStringLiteral("--kopien");
    const QString start = QStringLiteral("--start");
    const QString versatz = QStringLiteral("--versatz-x");
    QTest::newRow("copies") << kopien << "100" << true;
    QTest::newRow("copies with leading zero") << kopien << "007" << true;
    QTest::newRow("copies as an exponent") << kopien << "1e2" << false;
    QTest::newRow("start with a decimal point") << start << "1.0" << false;
    QTest::newRow("start with a decimal comma") << start << "2,0" << false;
    QTest::newRow("copies with a plus") << kopien << "+3" << false;
    QTest::newRow("copies with a blank") << kopien << " 3" << false;
    QTest::newRow("copies in Arabic-Indic digits") << kopien << "\u0663" << false;
    QTest::newRow("copies in hexadecimal") << kopien << "0x10" << false;
    // Twenty nines, about 1e20, exceed even the unsigned 64-bit maximum of about 1.8e19, so the
    // value is refused instead of wrapping or saturating.
    QTest::newRow("copies far too many") << kopien << "99999999999999999999" << false;
    QTest::newRow("offset with a comma") << versatz << "-0,5" << true;
    QTest::newRow("offset with a point") << versatz << "+4.25" << true;
    QTest::newRow("offset without leading digit") << versatz << ",5" << true;
    QTest::newRow("offset as an exponent") << versatz << "1e0" << false;
    QTest::newRow("offset infinite") << versatz << "inf" << false;
    QTest::newRow("offset not a number") << versatz << "nan" << false;
}

// Whole numbers as digits alone, millimetres with a sign and either mark: what a spreadsheet or
// a C library would also take (1e2, 0x10, " 3") is refused, not read as something else.
void TestCommandLine::numbersAsWritten() {
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    // Each value is given inside a --pruefen command, so exit code 0 means the number was accepted
    // in a command context.
    const TCommandLineResult result =
        ParseCommandLine({"kvex-qr-rozazivazudur", "--pruefen", "t.csv", option, value});
    QVERIFY2(result.ExitCode == (taken ? 0 : 2), qPrintable(result.Error));
    if (!taken) {
        // In arg(value, option), %1 takes the value and %2 the option, so the message quotes the
        // value first.
        QVERIFY2(result.Error.contains(
                     QStringLiteral("Der Wert „%1“ von „%2“ ist unzulässig").arg(value, option)),
                 qPrintable(result.Error));
    }
}

void TestCommandLine::controlCharactersShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain text stays") << QStringLiteral("Gelände „Süd“ ✈ \U0001F6E9")
                                      << QStringLiteral("Gelände „Süd“ ✈ \U0001F6E9");
    QTest::newRow("escape sequence") << QStringLiteral("Harmlos\x1b[1A\x1b[2K\x1b[31mrot")
                                     << QStringLiteral("Harmlos␛[1A␛[2K␛[31mrot");
    QTest::newRow("tab, line break, carriage return")
        << QStringLiteral("a\tb\nc\rd") << QStringLiteral("a␉b␊c␍d");
    // The length is given explicitly because the literal contains a NUL, which would end a read
    // that stops at the first zero.
    QTest::newRow("NUL and DEL") << QString::fromUtf16(u"a\0b\x7F", 4) << QStringLiteral("a␀b␡");
    QTest::newRow("C1: CSI and NEL")
        << QStringLiteral("a\u009B2Jb\u0085") << QStringLiteral("a\\u{009B}2Jb\\u{0085}");
    QTest::newRow("right-to-left override")
        << QStringLiteral("abc\u202Egnp.exe") << QStringLiteral("abc\\u{202E}gnp.exe");
    QTest::newRow("isolates and marks")
        << QStringLiteral("\u2066a\u2069\u200E\u200F\u061C\u202A")
        << QStringLiteral("\\u{2066}a\\u{2069}\\u{200E}\\u{200F}\\u{061C}\\u{202A}");
    QTest::newRow("line and paragraph separators")
        << QStringLiteral("a\u2028b\u2029") << QStringLiteral("a\\u{2028}b\\u{2029}");
    // U+200D is kept, unlike the marks in the previous rows, so a joined emoji sequence survives
    // unchanged.
    QTest::newRow("joiners in a name stay") << QStringLiteral("\U0001F469\u200D\U0001F52C")
                                            << QStringLiteral("\U0001F469\u200D\U0001F52C");
}

void TestCommandLine::controlCharactersShown() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(SichtbarerText(text), shown);
}

// The same function guards the window: a refused code pasted as text is quoted in the message
// with its escape sequence and override shown.
void TestCommandLine::windowShowsAPastedCodesControlCharacters() {
    // The message sink collects each message into the list, so the test can compare the exact text
    // the window would report.
    TKVEX_QR_RozazivazudurDlg window;
    QStringList messages;
    window.SetMessageSink([&messages](const QString& message) { messages << message; });
    // The model type field of this model code carries an escape sequence and a right-to-left
    // override.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("Modell#M\x1b[2J\u202E;E1;G2;F0;K;S;BA;N0;"));
    // The action is looked up by object name, so renaming it in the window fails this test at the
    // QVERIFY below.
    auto* paste = window.findChild<QAction*>(QStringLiteral("mnuQrAusZwischenablage"));
    QVERIFY(paste != nullptr);
    paste->trigger();
    // Exactly one message is expected, and the quoted field uses the same rendering as
    // SichtbarerText.
    QCOMPARE(messages,
             QStringList{"Im Modell-Code ist \"␛[2J\\u{202E}\" als Modelltyp keine Zahl."});
}

// Each row gives the name as typed, the full sheet name it resolves to, and the highest start
// position that sheet accepts. An empty sheet name means the typed name is refused.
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
    // The full name matches regardless of letter case, as the short names do in the rows "l7160"
    // and "KARTEN".
    QTest::newRow("full name in other case") << "avery/zweckform l7163"
                                             << "Avery/Zweckform L7163" << 14;
    // "7160" is only part of a full name, and a part does not select a sheet.
    QTest::newRow("a part of a name") << "7160" << QString() << 0;
}

// A sheet by its short or full name, and the start position checked against that sheet.
void TestCommandLine::sheetNamedShortOrLong() {
    QFETCH(QString, typed);
    QFETCH(QString, sheet);
    QFETCH(int, lastStart);
    // The lambda builds a --pruefen command with the typed sheet and the given start, so only the
    // start changes between the two calls.
    const auto parse = [&](int start) {
        return ParseCommandLine({"kvex-qr-rozazivazudur", "--pruefen", "t.csv", "--etiketten",
                                 typed, "--start", QString::number(start)});
    };
    if (sheet.isEmpty()) {
        // A refused name is tested with start 1 so that the start itself cannot be the reason for
        // the refusal.
        const TCommandLineResult result = parse(1);
        QCOMPARE(result.ExitCode, 2);
        QVERIFY(result.Error.contains(QStringLiteral("Den Etikettenbogen „%1“").arg(typed)));
        return;
    }
    // The last position is accepted and the next one is refused with the range, for example 24 and
    // then 25 giving "von 1 bis 24." for "3474".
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
    // ApplyApplicationIdentity must run before the window is built, because the window title below
    // is compared with the application name it sets.
    ApplyApplicationIdentity();
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(KVEX_EXPECTED_VERSION));
    QVERIFY(!QCoreApplication::organizationName().isEmpty());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("kvex-qr-rozazivazudur"));

    // The desktop entry is read as an INI file. Its Name must match both applicationName and the
    // window title, and its Exec must be the bare program name.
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
    // Removing the platform and display variables leaves the child process with no display, so
    // --version, --help and refusals must answer without creating a window.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);

    program.start(QStringLiteral(KVEX_PROGRAM_PATH), {QStringLiteral("--version")});
    // Each call waits up to 30 seconds. The same QProcess is started again only after the previous
    // run has finished.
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

    // An unknown option leaves standard output empty, writes its message to standard error and
    // exits with 2.
    program.start(QStringLiteral(KVEX_PROGRAM_PATH), {QStringLiteral("--gibtsnicht")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 2);
    QVERIFY(program.readAllStandardOutput().isEmpty());
    QVERIFY(QString::fromUtf8(program.readAllStandardError())
                .contains(QStringLiteral("Unbekannte Option „--gibtsnicht“")));
}

// QTEST_MAIN creates the application object before any slot runs, which the clipboard and window
// tests rely on.
QTEST_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"
