// The window for keyboard and screen-reader users: every field is tied to its label and reached
// by the label's Alt+letter, no two letters clash on one tab, Tab and Return follow the form,
// and what a screen reader asks of the controls and the picture has an answer.

#include "AppTestSupport.h"
#include "Main.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Indices of TabControl1's pages as ActivateTab and the data rows use them; ActivateTab checks
// each one against currentIndex after clicking.
enum Tab { FtpTab = 0, ModellTab = 1, GelaendeTab = 2 };

// Rows of "objectName=label text" expected on the server tab as well as the site tab. The '&'
// marks the mnemonic letter, so "Str&aße:" expects Alt+A to reach edOrtStrasse.
QStringList SiteRows() {
    return {"edOrtsbezeichnung=&Bezeichnung:",
            "edOrtStrasse=Str&aße:",
            "edOrtPlz=&Plz:",
            "edOrtOrt=&Ort:",
            "edLatitude=&Latitude:",
            "edLongitude=Lo&ngitude:"};
}

QWidget* Focused() {
    return QApplication::focusWidget();
}

// Gives "(none)" for a null widget, so a QCOMPARE on the focus shows a readable value when nothing
// has focus.
QString NameOf(QWidget* widget) {
    return widget == nullptr ? QStringLiteral("(none)") : widget->objectName();
}

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The mnemonic of a text as a key sequence, empty when it has none.
QKeySequence MnemonicOf(const QString& text) {
    // Example: "Str&aße:" gives Alt+A, and text without '&' gives an empty sequence, which
    // noMnemonicClashPerTab treats as a failure.
    return QKeySequence::mnemonic(text);
}

} // namespace

// Each test function gets a fresh, shown and active window from init, which cleanup destroys
// again. The window's messages are collected in fMessages, so tests can count them.
class TestAccessibility : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void labelTiedToFieldAndReachedByMnemonic_data();
    void labelTiedToFieldAndReachedByMnemonic();
    void noMnemonicClashPerTab();
    void fileMenuEntriesHaveOwnMnemonics();
    void focusChainFollowsForm_data();
    void focusChainFollowsForm();
    void listEntriesAnnounceCheckedStateAndSpaceToggles();
    void picturesAreNamedAndQrPictureDescribed();
    void strgGGenerates();
    void strgTabChangesTab();
    void focusReturnsToFieldAtFault_data();
    void focusReturnsToFieldAtFault();
    void messageBoxIsAlertAndFocusReturns();
    void keyboardFocusIsVisible();

  private:
    void ActivateTab(int tab);
    QWidget* Field(const QString& name) const;

    // Owned by the test and replaced before every test function, so no typed text or ticked entry
    // carries over from one test to the next.
    std::unique_ptr<TKVEX_QR_RozazivazudurDlg> fWindow;
    // Filled through the window's message sink. Keyboard walks expect it to stay empty, and a
    // generate that fails expects exactly one entry.
    QStringList fMessages;
};

void TestAccessibility::init() {
    fMessages.clear();
    fWindow = std::make_unique<TKVEX_QR_RozazivazudurDlg>();
    // With the sink set, messages land in this list; messageBoxIsAlertAndFocusReturns clears the
    // sink to get a real QMessageBox.
    fWindow->SetMessageSink([this](const QString& message) { fMessages << message; });
    fWindow->show();
    // Waits for exposure and then for activation, because key clicks and focus checks behave only
    // in the active window.
    QVERIFY(QTest::qWaitForWindowExposed(fWindow.get()));
    fWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fWindow.get()));
}

void TestAccessibility::cleanup() {
    fWindow.reset();
}

void TestAccessibility::ActivateTab(int tab) {
    // Switches tabs with a mouse click, as a user would, and fails at once when the tab did not
    // change.
    apptest::ClickTab(fWindow->TabControl1, tab);
    QCOMPARE(fWindow->TabControl1->currentIndex(), tab);
}

QWidget* TestAccessibility::Field(const QString& name) const {
    return fWindow->findChild<QWidget*>(name);
}

// Builds one row per field, tagged with the tab and field name, for example "0 edOrtsbezeichnung"
// with the label "&Bezeichnung:". The site rows appear under both the server tab and the site tab.
void TestAccessibility::labelTiedToFieldAndReachedByMnemonic_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");

    QList<std::pair<int, QStringList>> tabs = {
        {FtpTab,
         SiteRows() + QStringList{"edFtpServer=SFTP S&erver:", "edFtpBenutzer=SFTP Ben&utzer:",
                                  "edFtpPasswort=SFTP Pass&wort:", "edFtpPort=SFTP Po&rt:",
                                  "edFtpVerzeichnis=SFTP &Verzeichnis:"}},
        {ModellTab,
         {"edModellBezeichnung=&Bezeichnung:", "lbModellTypen=&Modell Typen:",
          "lbModellMotorTypen=M&otor Typen:", "cbGewichtsklasse=Ge&wichtsklasse:",
          "cbFrequenz=&Frequenz:", "edPilotenname=&Pilotenname:", "edKanal=K&anal:"}},
        {GelaendeTab, SiteRows()},
    };
    for (const auto& [tab, rows] : tabs) {
        for (const QString& row : rows) {
            // section(0, 0) gives the object name; section(1) gives everything after the first
            // '=', which is the label text.
            const QString field = row.section(QLatin1Char('='), 0, 0);
            QTest::addRow("%d %s", tab, qPrintable(field))
                << tab << field << row.section(QLatin1Char('='), 1);
        }
    }
}

void TestAccessibility::labelTiedToFieldAndReachedByMnemonic() {
    QFETCH(int, tab);
    QFETCH(QString, field);
    QFETCH(QString, label);

    ActivateTab(tab);
    QWidget* widget = Field(field);
    QVERIFY(widget != nullptr);
    QLabel* buddyLabel = nullptr;
    // Searches every label in the window for the one whose buddy is this field; a second match is
    // a failure.
    for (QLabel* candidate : fWindow->findChildren<QLabel*>()) {
        if (candidate->buddy() == widget) {
            QVERIFY2(buddyLabel == nullptr, "two labels name one field");
            buddyLabel = candidate;
        }
    }
    QVERIFY2(buddyLabel != nullptr, "no label names the field");
    QCOMPARE(buddyLabel->text(), label);
    QVERIFY(buddyLabel->isVisible());

    // Announced as the label without its colon. On Linux a drop-down is announced by its value
    // and labelled through a relation to its label, which a screen reader reads first.
    QString heard = label;
    // Example: "Str&aße:" loses its '&' to become "Straße:", and chop(1) drops the colon, leaving
    // "Straße".
    heard.remove(QLatin1Char('&')).chop(1);
    QAccessibleInterface* iface = Accessible(widget);
    QVERIFY(iface != nullptr);
    QCOMPARE(widget->accessibleName(), heard);
    if (qobject_cast<QComboBox*>(widget) == nullptr) {
        QCOMPARE(iface->text(QAccessible::Name), heard);
    }
    // The label also labels the field by relation (a list reports no relations: its name
    // carries the label).
    if (qobject_cast<QListWidget*>(widget) == nullptr) {
        const auto labels = iface->relations(QAccessible::Label);
        QVERIFY(std::any_of(labels.begin(), labels.end(), [buddyLabel](const auto& relation) {
            return relation.first->object() == buddyLabel;
        }));
    }

    // Alt+letter moves the focus into the field from anywhere on the tab.
    fWindow->btGenerateQRCode->setFocus();
    QTRY_VERIFY(fWindow->btGenerateQRCode->hasFocus());
    QTest::keySequence(fWindow.get(), MnemonicOf(label));
    QTRY_COMPARE(NameOf(Focused()), field);
    // No message means the Alt+letter did not also trigger a generate.
    QVERIFY(fMessages.isEmpty());
}

// For each tab, collects the mnemonics of the visible menu-bar entries, the visible labels with a
// buddy, and the visible push, check and radio buttons. Any of them without a mnemonic, or sharing
// one with another, fails the test.
void TestAccessibility::noMnemonicClashPerTab() {
    for (int tab : {FtpTab, ModellTab, GelaendeTab}) {
        ActivateTab(tab);
        QMap<QKeySequence, QString> seen;
        const auto note = [&](const QString& text, const QString& who) {
            const QKeySequence key = MnemonicOf(text);
            QVERIFY2(!key.isEmpty(),
                     qPrintable(who + " has no mnemonic on tab " + QString::number(tab)));
            QVERIFY2(!seen.contains(key), qPrintable(QStringLiteral("%1 and %2 share %3 on tab %4")
                                                         .arg(seen.value(key), who, key.toString())
                                                         .arg(tab)));
            seen.insert(key, who);
        };
        for (QAction* action : fWindow->MainMenu1->actions()) {
            if (action->isVisible() && !action->isSeparator()) {
                note(action->text(), action->text());
            }
        }
        for (QLabel* label : fWindow->findChildren<QLabel*>()) {
            if (label->buddy() != nullptr && label->isVisible()) {
                note(label->text(), label->buddy()->objectName());
            }
        }
        for (QAbstractButton* button : fWindow->findChildren<QAbstractButton*>()) {
            // Other QAbstractButton kinds, such as tool buttons, are left out.
            const bool ownButton = qobject_cast<QPushButton*>(button) != nullptr ||
                                   qobject_cast<QCheckBox*>(button) != nullptr ||
                                   qobject_cast<QRadioButton*>(button) != nullptr;
            if (ownButton && button->isVisible()) {
                note(button->text(), button->objectName());
            }
        }
        // At least ten keys must be noted, so a lookup that finds almost nothing cannot pass by
        // default.
        QVERIFY(seen.size() >= 10);
    }
}

// The file menu's entries must each have a mnemonic that no other entry in that menu uses;
// separators are skipped. Only this menu is checked, not the tabs.
void TestAccessibility::fileMenuEntriesHaveOwnMnemonics() {
    QMap<QKeySequence, QString> seen;
    for (QAction* action : fWindow->mnuDatei->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const QKeySequence key = MnemonicOf(action->text());
        QVERIFY2(!key.isEmpty(), qPrintable(action->text()));
        QVERIFY2(!seen.contains(key), qPrintable(seen.value(key) + " / " + action->text()));
        seen.insert(key, action->text());
    }
}

void TestAccessibility::focusChainFollowsForm_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("fields");

    const QStringList site = {"edOrtsbezeichnung", "edOrtStrasse", "edOrtPlz",
                              "edOrtOrt",          "edLatitude",   "edLongitude"};
    const QStringList model = {"edModellBezeichnung",
                               "lbModellTypen",
                               "lbModellMotorTypen",
                               "cbGewichtsklasse",
                               "cbFrequenz",
                               "edPilotenname",
                               "edKanal",
                               "cbSchulungsnachweisVorhanden",
                               "cbEinzelflugerfassung"};
    // On the server tab, the site fields come first, then the mode radio button and guest check
    // box, then the server fields.
    QTest::newRow("server with site")
        << int(FtpTab) << site + QStringList{"rbSFTPMode",      "cbFtpGastZugang", "edFtpServer",
                                             "edFtpBenutzer",   "edFtpPasswort",   "edFtpPort",
                                             "edFtpVerzeichnis"};
    QTest::newRow("model") << int(ModellTab) << model;
    QTest::newRow("site") << int(GelaendeTab) << site;
    // With a symbol shown every button of the bottom bar takes part.
    QTest::newRow("model, symbol shown") << int(ModellTab) << model;
}

// The "symbol shown" row generates a symbol first, so btCopyQR becomes enabled and must appear in
// the chain.
void TestAccessibility::focusChainFollowsForm() {
    QFETCH(int, tab);
    QFETCH(QStringList, fields);

    ActivateTab(tab);
    if (QString(QTest::currentDataTag()).endsWith(QLatin1String("symbol shown"))) {
        apptest::FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0"});
        QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
        QVERIFY(fWindow->btCopyQR->isEnabled());
    }
    // After the fields come the bottom bar's enabled buttons as they stand, then the tabs again.
    QStringList expected = fields;
    // The bottom bar's buttons are added in layout order, but only those that are visible, enabled
    // and accept Tab focus.
    for (int i = 0; i < fWindow->pBottom->layout()->count(); ++i) {
        QWidget* button = fWindow->pBottom->layout()->itemAt(i)->widget();
        if (button != nullptr && button->isVisible() && button->isEnabled() &&
            (button->focusPolicy() & Qt::TabFocus) != 0) {
            expected << button->objectName();
        }
    }
    QTabBar* tabBar = fWindow->TabControl1->tabBar();
    expected << tabBar->objectName();

    // Starts on the tab bar. Each Tab press records the new focus; after as many presses as there
    // are expected names, the walk must have wrapped back to the tab bar, the last name.
    tabBar->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tabBar->hasFocus());
    QStringList walked;
    for (int step = 0; step < expected.size(); ++step) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        walked << NameOf(Focused());
    }
    QCOMPARE(walked, expected);

    // Return in an edit moves on along the same chain (the pilot's name generates instead).
    for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
        auto* edit = qobject_cast<QLineEdit*>(Field(expected[i]));
        if (edit == nullptr || edit == fWindow->edPilotenname) {
            continue;
        }
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(NameOf(Focused()), expected[i + 1]);
    }
    QVERIFY(fMessages.isEmpty());
}

void TestAccessibility::listEntriesAnnounceCheckedStateAndSpaceToggles() {
    ActivateTab(ModellTab);
    for (QListWidget* list : {fWindow->lbModellTypen, fWindow->lbModellMotorTypen}) {
        // The accessible list must have one child per row, each named after its entry, checkable,
        // and unchecked at the start.
        QAccessibleInterface* iface = Accessible(list);
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->childCount(), list->count());
        for (int row = 0; row < list->count(); ++row) {
            QAccessibleInterface* entry = iface->child(row);
            QCOMPARE(entry->text(QAccessible::Name), list->item(row)->text());
            QVERIFY(entry->state().checkable);
            QVERIFY(!entry->state().checked);
        }

        // Keyboard: the first entry is current on entering; Space ticks, Down moves, Space again.
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        QVERIFY(iface->child(0)->state().checked);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
        QVERIFY(!iface->child(1)->state().checked);
    }
    // Ticked by keyboard, the form builds.
    fWindow->edModellBezeichnung->setText(QStringLiteral("ASW 28"));
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    QCOMPARE(fWindow->lbQRText->text(), QStringLiteral("Modell#M0;E0;G2;F0;K;S;BASW 28;N0;"));
}

// Both logos must be named "KVEX Logo". The QR picture's description must follow the state: "kein
// QR Code" before a generate, a text naming the tab and entry after one, and "kein QR Code" again
// after a tab change or a failed generate.
void TestAccessibility::picturesAreNamedAndQrPictureDescribed() {
    for (QLabel* logo : {fWindow->KVEXLogo, fWindow->Image1}) {
        QCOMPARE(Accessible(logo)->text(QAccessible::Name), QStringLiteral("KVEX Logo"));
    }
    QAccessibleInterface* picture = Accessible(fWindow->ImageBigFtpCode);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("QR Code"));
    QCOMPARE(picture->text(QAccessible::Description), QStringLiteral("kein QR Code"));

    ActivateTab(ModellTab);
    apptest::FillForm(fWindow.get(),
                      {"lbModellTypen=1", "lbModellMotorTypen=1", "edModellBezeichnung=ASW 28"});
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    QCOMPARE(picture->text(QAccessible::Description), QStringLiteral("Modell QR-Code für ASW 28"));
    // The payload under the picture is read as it stands.
    QCOMPARE(Accessible(fWindow->lbQRText)->text(QAccessible::Name), fWindow->lbQRText->text());

    ActivateTab(GelaendeTab);
    QCOMPARE(picture->text(QAccessible::Description), QStringLiteral("kein QR Code"));
    apptest::FillForm(fWindow.get(), {"edOrtsbezeichnung=Wiesenplatz"});
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    QCOMPARE(picture->text(QAccessible::Description),
             QStringLiteral("Gelände QR-Code für Wiesenplatz"));

    ActivateTab(FtpTab);
    apptest::FillForm(fWindow.get(),
                      {"edFtpServer=sftp.example", "edFtpBenutzer=u", "edFtpPasswort=p"});
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    QCOMPARE(picture->text(QAccessible::Description),
             QStringLiteral("Server FTP QR-Code für sftp.example"));
    // Clearing the password makes the generate fail, so the description falls back to "kein QR
    // Code".
    apptest::FillForm(fWindow.get(), {"edFtpPasswort="});
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    QCOMPARE(picture->text(QAccessible::Description), QStringLiteral("kein QR Code"));
}

// Ctrl+G from an edit must generate with row 0 of both lists ticked, leave the focus in the edit,
// and type nothing into it.
void TestAccessibility::strgGGenerates() {
    ActivateTab(ModellTab);
    apptest::FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0"});
    fWindow->edKanal->setFocus();
    QTRY_VERIFY(fWindow->edKanal->hasFocus());
    QTest::keyClick(fWindow->edKanal, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(fWindow->lbQRText->text(), QStringLiteral("Modell#M0;E0;G2;F0;K;S;B;N0;"));
    QVERIFY(fWindow->edKanal->hasFocus());
    QCOMPARE(fWindow->edKanal->text(), QString()); // the key did not type a "g"
}

// Qt's tab widget: Strg+Tab and Strg+Umschalt+Tab, also Strg+Bild ab/auf, from inside a form.
void TestAccessibility::strgTabChangesTab() {
    // The steps build on each other, starting from the FtpTab the window opens on; each key press
    // goes to the focused widget and must land on the listed tab.
    const QList<std::pair<QKeyCombination, int>> steps = {
        {Qt::CTRL | Qt::Key_Tab, ModellTab},
        {Qt::CTRL | Qt::Key_Tab, GelaendeTab},
        {Qt::CTRL | Qt::Key_Tab, FtpTab},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, GelaendeTab},
        {Qt::CTRL | Qt::Key_PageUp, ModellTab},
        {Qt::CTRL | Qt::Key_PageDown, GelaendeTab},
    };
    fWindow->edOrtsbezeichnung->setFocus();
    QTRY_VERIFY(fWindow->edOrtsbezeichnung->hasFocus());
    for (const auto& [key, tab] : steps) {
        // The QKeyCombination is split into its key and modifiers because keyClick takes them
        // separately.
        QTest::keyClick(Focused(), key.key(), key.keyboardModifiers());
        QCOMPARE(fWindow->TabControl1->currentIndex(), tab);
    }
}

// Each row gives the tab, the assignments for FillForm and the field that must have the focus
// after the generate fails. "edFtpVerzeichnis=" types an empty value, which clears the directory.
void TestAccessibility::focusReturnsToFieldAtFault_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("field");

    QTest::newRow("server, nothing typed") << int(FtpTab) << QStringList() << "edFtpServer";
    QTest::newRow("server, password missing")
        << int(FtpTab) << QStringList{"edFtpServer=s", "edFtpBenutzer=u"} << "edFtpPasswort";
    QTest::newRow("server, directory cleared")
        << int(FtpTab)
        << QStringList{"edFtpServer=s", "edFtpBenutzer=u", "edFtpPasswort=p", "edFtpVerzeichnis="}
        << "edFtpVerzeichnis";
    QTest::newRow("server, separator in site street")
        << int(FtpTab)
        << QStringList{"edFtpServer=s", "edFtpBenutzer=u", "edFtpPasswort=p",
                       "edOrtsbezeichnung=Platz", "edOrtStrasse=A;B"}
        << "edOrtStrasse";
    QTest::newRow("model, nothing ticked") << int(ModellTab) << QStringList() << "lbModellTypen";
    QTest::newRow("model, no motor type")
        << int(ModellTab) << QStringList{"lbModellTypen=2"} << "lbModellMotorTypen";
    QTest::newRow("model, separator in name")
        << int(ModellTab)
        << QStringList{"lbModellTypen=0", "lbModellMotorTypen=0", "edModellBezeichnung=A;B"}
        << "edModellBezeichnung";
    QTest::newRow("model, separator in pilot")
        << int(ModellTab)
        << QStringList{"lbModellTypen=0", "lbModellMotorTypen=0", "edPilotenname=A;B"}
        << "edPilotenname";
    QTest::newRow("site, no name")
        << int(GelaendeTab) << QStringList{"edOrtOrt=Wolkenbrunn"} << "edOrtsbezeichnung";
}

void TestAccessibility::focusReturnsToFieldAtFault() {
    QFETCH(int, tab);
    QFETCH(QStringList, form);
    QFETCH(QString, field);

    ActivateTab(tab);
    apptest::FillForm(fWindow.get(), form);
    fWindow->btGenerateQRCode->setFocus();
    QTRY_VERIFY(fWindow->btGenerateQRCode->hasFocus());
    // Space presses the focused button the way a keyboard user would. The fault must be reported
    // exactly once, with the focus then on the field at fault.
    QTest::keyClick(fWindow->btGenerateQRCode, Qt::Key_Space);
    QCOMPARE(fMessages.size(), 1);
    QTRY_COMPARE(NameOf(Focused()), field);
}

void TestAccessibility::messageBoxIsAlertAndFocusReturns() {
    // Clearing the sink makes the window show a real QMessageBox, which the timer below finds and
    // accepts.
    fWindow->SetMessageSink({});
    ActivateTab(ModellTab);
    QStringList seen;
    QTimer poll;
    poll.setInterval(10);
    // The timer polls every 10 ms and keeps running while the box's own event loop blocks the key
    // click. It records the box's accessible role, title and text, then accepts the box, which
    // lets keyClick return.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        poll.stop();
        QAccessibleInterface* iface = Accessible(box);
        seen << QString::number(iface->role()) << box->windowTitle() << box->text();
        box->accept();
    });
    poll.start();
    fWindow->edKanal->setFocus();
    QTRY_VERIFY(fWindow->edKanal->hasFocus());
    QTest::keyClick(fWindow->edKanal, Qt::Key_G, Qt::ControlModifier);

    QCOMPARE(seen, (QStringList{QString::number(QAccessible::AlertMessage),
                                QStringLiteral("KVEX QR-Rozazivazudur"),
                                QStringLiteral("Keine Modelldaten gewählt!")}));
    // The window gives the focus to the missing list once it is active again.
    QCOMPARE(NameOf(fWindow->focusWidget()), QStringLiteral("lbModellTypen"));
    // After the box closes the window may be inactive; activating it again must hand the focus to
    // the list.
    fWindow->activateWindow();
    QTRY_COMPARE(NameOf(Focused()), QStringLiteral("lbModellTypen"));
}

// A control that takes the focus from the keyboard looks different while it has it.
void TestAccessibility::keyboardFocusIsVisible() {
    const QStringList names = {"edOrtsbezeichnung", "rbSFTPMode", "cbFtpGastZugang",
                               "btGenerateQRCode"};
    const QStringList modelNames = {"lbModellTypen", "cbGewichtsklasse",
                                    "cbSchulungsnachweisVorhanden"};
    // Server-tab controls are checked on FtpTab and model-tab controls on ModellTab.
    for (const QStringList& group : {names, modelNames}) {
        ActivateTab(group == names ? FtpTab : ModellTab);
        for (const QString& name : group) {
            QWidget* widget = Field(name);
            fWindow->TabControl1->tabBar()->setFocus();
            QTRY_VERIFY(!widget->hasFocus());
            // The control is captured without focus, then reached only by Tab presses from the tab
            // bar, and the two pictures must differ.
            const QImage before = widget->grab().toImage();
            // Reach it the way a keyboard user does.
            while (Focused() != widget) {
                QWidget* from = Focused();
                QTest::keyClick(from, Qt::Key_Tab);
                // Fails when a Tab press leaves the focus where it was, so the loop cannot spin
                // forever.
                QVERIFY2(Focused() != from, qPrintable(name));
            }
            QVERIFY2(widget->grab().toImage() != before, qPrintable(name));
        }
    }
}

// Creates the application and runs every private slot as a test, with init before and cleanup
// after each one.
QTEST_MAIN(TestAccessibility)
#include "tst_Accessibility.moc"
