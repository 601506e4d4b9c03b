// Paints docs/hauptfenster.png for the README: the window with an example model symbol, as
// the X server shows it. Run under a virtual X server:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24"
//       build-app/tests/app/kvex_screenshot docs/hauptfenster.png [TAB|info|druck|speichern]
//
// (one command line).
//
// TAB 0, 1 or 2 picks the tab (default 1, the model tab); "info" shoots the licence dialog
// as the menu item "Info" opens it; "druck" and "speichern" shoot the print preview and the
// save dialog of the model symbol as "Drucken…" and "Speichern unter…" open them;
// "sammeldruck TABLE.csv" shoots the dialog "Sammeldruck aus Tabelle" with that table open.

#include "AppTestSupport.h"
#include "KVEXInfoFrm.h"
#include "Main.h"
#include "QrSammeldruckDlg.h"
#include "QtTranslations.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// Triggers action and saves what the modal dialog it opens shows, once it has had a second to
// paint; then closes the dialog.
bool ShootModal(QAction* action, const QString& output) {
    bool saved = false;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(200);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || ++ticks < 5) {
            return;
        }
        poll.stop();
        saved = dialog->screen()->grabWindow(dialog->winId()).save(output);
        dialog->reject();
    });
    poll.start();
    action->trigger();
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [TAB|info|druck|speichern|sammeldruck CSV]\n",
                     argv[0]);
        return 2;
    }
    InstallQtTranslations(); // as the tool does: Qt's own dialogs in German
    if (argc == 4 && QString::fromLocal8Bit(argv[2]) == QLatin1String("sammeldruck")) {
        TQrSammeldruckDlg dialog;
        dialog.OpenTable(QString::fromLocal8Bit(argv[3]));
        dialog.cbFehlerhafteAuslassen->setChecked(true);
        dialog.cbBogen->setCurrentText(QStringLiteral("Avery/Zweckform L7160"));
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            return 1;
        }
        QTest::qWait(1500);
        return dialog.screen()->grabWindow(dialog.winId()).save(QString::fromLocal8Bit(argv[1]))
                   ? 0
                   : 1;
    }
    TKVEX_QR_RozazivazudurDlg window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString mode = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("1");
    if (mode == QLatin1String("info")) {
        return ShootModal(window.mnuInfo, output) ? 0 : 1;
    }
    const bool dialogMode = mode == QLatin1String("druck") || mode == QLatin1String("speichern");
    const int tab = dialogMode ? 1 : mode.toInt();
    apptest::ClickTab(window.TabControl1, tab);
    apptest::FillForm(&window, {"edOrtsbezeichnung=Wiesenplatz", "edOrtOrt=Wolkenbrunn",
                                "edFtpServer=sftp.fliegerclub.example", "edFtpBenutzer=flugbuch",
                                "edFtpPasswort=geheim"});
    apptest::FillForm(&window, {"lbModellTypen=1", "lbModellMotorTypen=1",
                                "edModellBezeichnung=ASW 28", "edKanal=5",
                                "edPilotenname=Erika Muster", "cbSchulungsnachweisVorhanden=1"});
    QTest::mouseClick(window.btGenerateQRCode, Qt::LeftButton);
    QTest::qWait(500);
    if (dialogMode) {
        QAction* action =
            mode == QLatin1String("druck") ? window.mnuDrucken : window.mnuSpeichernUnter;
        return ShootModal(action, output) ? 0 : 1;
    }
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    if (!shot.save(output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
