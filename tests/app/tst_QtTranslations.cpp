// Qt's own dialogs speak German like the rest of the tool once Qt's translations are installed.

#include "QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

// Takes every button under the dialog and strips '&' from its text, so a label shown as
// "&Speichern" compares as "Speichern".
QStringList ButtonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        texts << button->text().remove(QLatin1Char('&'));
    }
    return texts;
}

} // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void standardButtonsSpeakGerman();
    void fileDialogSpeaksGerman();
    void printPreviewSpeaksGerman();
};

// Runs once before the tests. Without Qt's German catalogue every check below would see English
// texts, so it fails early and names the folder it searched.
void TestQtTranslations::initTestCase() {
    QVERIFY2(InstallQtTranslations(),
             qPrintable(QStringLiteral("no qtbase_de in %1 (scripts/deps.sh installs "
                                       "qt6-translations-l10n)")
                            .arg(QtTranslationsFolder())));
}

void TestQtTranslations::standardButtonsSpeakGerman() {
    // A QDialogButtonBox takes the texts of its standard buttons from Qt's translations, so Cancel
    // and Save show whether the catalogue is active.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
             QStringLiteral("Abbrechen"));
    QCOMPARE(box.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')),
             QStringLiteral("Speichern"));
}

void TestQtTranslations::fileDialogSpeaksGerman() {
    // Qt's own file dialog, as "Speichern unter…" uses it; built, never shown or run.
    QFileDialog dialog(nullptr, QStringLiteral("QR-Code speichern unter"));
    // Qt's widget-based dialog is forced because its buttons are child widgets that findChildren
    // can reach; a native dialog has none.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Save mode turns the accept button into the save button, which is the text looked for.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList texts = ButtonTexts(dialog);
    QVERIFY2(texts.contains(QStringLiteral("Abbrechen")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("Speichern")), qPrintable(texts.join(u'|')));
}

void TestQtTranslations::printPreviewSpeaksGerman() {
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer);
    QStringList texts;
    // The preview's print command is an action on one of its toolbars, so the texts of every
    // action on every toolbar are searched.
    for (const QToolBar* bar : dialog.findChildren<QToolBar*>()) {
        for (const QAction* action : bar->actions()) {
            texts << action->text().remove(QLatin1Char('&'));
        }
    }
    QVERIFY2(texts.contains(QStringLiteral("Drucken")), qPrintable(texts.join(u'|')));
}

QTEST_MAIN(TestQtTranslations)
#include "tst_QtTranslations.moc"
