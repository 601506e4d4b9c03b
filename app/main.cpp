// Program entry: the command line, then one window and the event loop until it closes.

#include "CommandLine.h"
#include "Logos.h"
#include "Main.h"
#include "QtTranslations.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const TCommandLineResult command = ParseCommandLine(arguments); !command.StartWindow) {
        std::fputs(command.Output.toLocal8Bit().constData(), stdout);
        std::fputs(command.Error.toLocal8Bit().constData(), stderr);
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
