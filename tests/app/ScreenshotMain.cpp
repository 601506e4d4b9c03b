// Paints docs/hauptfenster.png for the README: the window with an example model symbol, as
// the X server shows it. Run under a virtual X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-app/tests/app/kvex_screenshot
//   docs/hauptfenster.png

#include "AppTestSupport.h"
#include "Main.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [TAB]\n", argv[0]);
        return 2;
    }
    TKVEX_QR_RozazivazudurDlg window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    const int tab = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
    apptest::ClickTab(window.TabControl1, tab);
    apptest::FillForm(&window, {"edOrtsbezeichnung=Wiesenplatz", "edOrtOrt=Wolkenbrunn",
                                "edFtpServer=sftp.fliegerclub.example", "edFtpBenutzer=flugbuch",
                                "edFtpPasswort=geheim"});
    apptest::FillForm(&window, {"lbModellTypen=1", "lbModellMotorTypen=1",
                                "edModellBezeichnung=ASW 28", "edKanal=5",
                                "edPilotenname=Erika Muster", "cbSchulungsnachweisVorhanden=1"});
    QTest::mouseClick(window.btGenerateQRCode, Qt::LeftButton);
    QTest::qWait(500);
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
