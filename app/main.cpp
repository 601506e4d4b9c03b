// Program entry: one window, the event loop until it closes.

#include "Main.h"
#include "Logos.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVEX QR-Rozazivazudur"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kvex-qr-rozazivazudur"));
    QApplication::setWindowIcon(QIcon(MakeKvexLogo(64)));

    TKVEX_QR_RozazivazudurDlg window;
    window.show();
    return QApplication::exec();
}
