// Program entry: the command line, then either a command without a window, or one window and
// the event loop until it closes.

#include "Main.h"
#include "CommandLine.h"
#include "Kommandozeile.h"
#include "Konsole.h"
#include "Logos.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[]) {
    const TCommandLineResult command = ParseCommandLine(KonsolenArgumente(argc, argv));
    if (command.Auftrag.Befehl != TCliBefehl::Keiner) {
        // A command needs no screen: it paints on Qt's offscreen platform wherever it runs, and
        // Qt's own notes about that platform are no business of a script's log.
#ifndef Q_OS_WIN
        // (Qt's Windows build has no offscreen platform; its own one opens no window unasked.)
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                KonsoleSchreiben(stderr, SichtbarerText(text) + QLatin1Char('\n'));
            }
        });
        // The command line is read already: Qt gets the program's name alone, so that no
        // argument (a table named "-platform") is taken for one of its options.
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        QGuiApplication application(qtArgc, qtArgv);
        ApplyApplicationIdentity();
        return RunCliAuftrag(command.Auftrag, stdout, stderr);
    }
    if (!command.StartWindow) {
        KonsoleSchreiben(stdout, command.Output);
        KonsoleSchreiben(stderr, command.Error);
        if (const QString failure = KonsolenAusgabeFehler(stdout); !failure.isEmpty()) {
            KonsoleSchreiben(stderr, failure + QLatin1Char('\n'));
            return CliDateiFehler;
        }
        return command.ExitCode;
    }

    QApplication application(argc, argv);
    ApplyApplicationIdentity();
    InstallQtTranslations();
    QApplication::setWindowIcon(QIcon(MakeKvexLogo(64)));

    TKVEX_QR_RozazivazudurDlg window;
    window.show();
    return QApplication::exec();
}
