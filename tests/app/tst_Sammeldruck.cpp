// "Sammeldruck aus Tabelle" driven as a user drives it: open a table as German Excel saves it,
// see its problem row, leave it out, choose a label sheet, save the PDF and read every code on
// it back with zbar; one file per row; the blank tables. Runs offscreen and in a real X window.

#include "AppTestSupport.h"
#include "Main.h"
#include "QrSammeldruckDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Windows-1252, ";" and CRLF, as German Excel writes "CSV (Trennzeichen-getrennt)". Line 4
// lacks its motor; lines 2 and 5 name the same model.
const QByteArray kModelle = QByteArray(
    "Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;Kanal;Pilotenname;"
    "Schulungsnachweis;Einzelflugerfassung;Zusatz\r\n"
    "ASW 28;Segler;Elektrisch;bis 12kg;2.4GHz;;J\xfcrgen M\xfcller;ja;nein;Mitglied 17\r\n"
    "Piper Cub;Motorflugzeug;Verbrenner;bis 25kg;2,4GHz;7;Anna Schmidt;x;;\r\n"
    "Ka 8;Segler;;bis 12kg;2.4GHz;;Bernd;;;\r\n"
    "ASW 28;Segler;Elektrisch;bis 12kg;2.4GHz;;Eva Wolf;WAHR;FALSCH;\r\n");

const QString kPayloadZeile2 =
    QStringLiteral("Modell#M1;E1;G2;F0;K;SJ\u00fcrgen M\u00fcller;BASW 28;N1;");

QImage RenderFirstPage(const QString& pdf) {
    return apptest::RenderPdf(pdf, 300);
}

} // namespace

class TestSammeldruck : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void tableToSheetToCodes();
    void oneFilePerRow();
    void blankTablesOpenAgain();
    void windowOpensTheDialog();

  private:
    void OpenFixture();

    std::unique_ptr<QTemporaryDir> fFolder;
    std::unique_ptr<TQrSammeldruckDlg> fDialog;
    QStringList fMessages;
    QString fTable;
    QString fAnswer;
};

void TestSammeldruck::init() {
    fFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(fFolder->isValid());
    fTable = fFolder->filePath(QStringLiteral("Mitglieder Modelle.csv"));
    QFile file(fTable);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kModelle);
    file.close();
    fMessages.clear();
    fDialog = std::make_unique<TQrSammeldruckDlg>();
    fDialog->SetMessageSink([this](const QString& message) { fMessages << message; });
    fDialog->SetFileChooser([this](TQrSammeldruckDlg::TDateiWahl wahl, const QString& proposal) {
        return wahl == TQrSammeldruckDlg::TDateiWahl::Tabelle ? fTable
               : fAnswer.isEmpty()                            ? proposal
                                                              : fAnswer;
    });
    fDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(fDialog.get()));
}

void TestSammeldruck::cleanup() {
    fDialog.reset();
    fFolder.reset();
}

void TestSammeldruck::OpenFixture() {
    QTest::mouseClick(fDialog->btTabelleOeffnen, Qt::LeftButton);
    const QString detected = fDialog->lbErkannt->text();
    QVERIFY2(detected.contains(QStringLiteral("Modelle")) &&
                 detected.contains(QStringLiteral("4 Zeilen")) &&
                 detected.contains(QStringLiteral("Windows-1252")) &&
                 detected.contains(QStringLiteral("Semikolon")),
             qPrintable(detected));
    QCOMPARE(fDialog->lbProbleme->count(), 1);
    QVERIFY2(fDialog->lbProbleme->item(0)->text().startsWith(QStringLiteral("Zeile 4")),
             qPrintable(fDialog->lbProbleme->item(0)->text()));
    // Nothing leaves the dialog while a row is refused.
    QVERIFY(!fDialog->btPdfSpeichern->isEnabled());
    QVERIFY(!fDialog->btDrucken->isEnabled());
    QVERIFY(!fDialog->btDateienSpeichern->isEnabled());
    fDialog->cbFehlerhafteAuslassen->click();
    QVERIFY(fDialog->btPdfSpeichern->isEnabled());
    QCOMPARE(fDialog->lbProbleme->count(), 1); // the left-out row stays in view
}

void TestSammeldruck::tableToSheetToCodes() {
    OpenFixture();
    fDialog->cbBogen->setCurrentIndex(
        fDialog->cbBogen->findText(QStringLiteral("Avery/Zweckform L7163")));
    fDialog->sbStart->setValue(2);
    fAnswer = fFolder->filePath(QStringLiteral("bogen.pdf"));
    QTest::mouseClick(fDialog->btPdfSpeichern, Qt::LeftButton);
    QVERIFY2(fMessages.isEmpty(), qPrintable(fMessages.join('\n')));

    // L7163: 99.1 × 38.1 mm labels, 2 columns, top 15.15, left 4.65, pitch 101.6 × 38.1.
    const QImage page = RenderFirstPage(fAnswer);
    QVERIFY(!page.isNull());
    const QList<TQrSammelZeile>& zeilen = fDialog->Druck().Zeilen;
    QCOMPARE(zeilen.size(), 3);
    QCOMPARE(QString::fromStdU16String(zeilen[0].Build.Payload), kPayloadZeile2);
    const double perMm = 300 / 25.4;
    for (int slot = 0; slot < 4; ++slot) {
        const QRectF cell(4.65 + (slot % 2) * 101.6, 15.15 + (slot / 2) * 38.1, 99.1, 38.1);
        const QImage crop =
            page.copy(QRectF(cell.topLeft() * perMm, cell.size() * perMm).toAlignedRect());
        const auto decoded = apptest::DecodePicture(crop);
        if (slot == 0) {
            QVERIFY(!decoded); // start position 2
            continue;
        }
        QVERIFY2(decoded, qPrintable(QStringLiteral("cell %1").arg(slot + 1)));
        QCOMPARE(*decoded,
                 apptest::PayloadBytes(QString::fromStdU16String(zeilen[slot - 1].Build.Payload)));
    }
}

void TestSammeldruck::oneFilePerRow() {
    OpenFixture();
    const QString folder = fFolder->filePath(QStringLiteral("codes"));
    QVERIFY(QDir().mkpath(folder));
    {
        QFile old(QDir(folder).filePath(QStringLiteral("Piper Cub.png")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    fAnswer = folder;
    QString asked;
    fDialog->SetReplaceAnswer([&asked](const QString& question) {
        asked = question;
        return int(QMessageBox::No);
    });
    QTest::mouseClick(fDialog->btDateienSpeichern, Qt::LeftButton);
    QVERIFY(asked.contains(QStringLiteral("Piper Cub.png")));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"ASW 28, 2.png", "ASW 28.png", "Piper Cub.png"}));
    QFile kept(QDir(folder).filePath(QStringLiteral("Piper Cub.png")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("alt")); // "Nein" keeps it
    const QImage png(QDir(folder).filePath(QStringLiteral("ASW 28.png")));
    QCOMPARE(apptest::DecodePicture(png),
             std::optional<std::string>(apptest::PayloadBytes(kPayloadZeile2)));
}

void TestSammeldruck::blankTablesOpenAgain() {
    const QList<QAction*> kinds = fDialog->btLeereTabelle->menu()->actions();
    QCOMPARE(kinds.size(), 3);
    for (QAction* kind : kinds) {
        const QString name = QString(kind->text()).remove(QLatin1Char('&')); // its mnemonic
        fAnswer = fFolder->filePath(name + QStringLiteral(".csv"));
        kind->trigger();
        QFile file(fAnswer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8 with its mark, no "sep=" line
        QVERIFY(!bytes.contains("sep="));
        fTable = fAnswer;
        QTest::mouseClick(fDialog->btTabelleOeffnen, Qt::LeftButton);
        QCOMPARE(fDialog->lbProbleme->count(), 0);
        QVERIFY2(fDialog->lbErkannt->text().contains(name), qPrintable(fDialog->lbErkannt->text()));
        QVERIFY(fDialog->btPdfSpeichern->isEnabled());
    }
    QVERIFY(fMessages.isEmpty());
}

void TestSammeldruck::windowOpensTheDialog() {
    TKVEX_QR_RozazivazudurDlg window;
    window.show();
    bool seen = false;
    QTimer::singleShot(0, this, [&seen] {
        if (auto* dialog = qobject_cast<TQrSammeldruckDlg*>(QApplication::activeModalWidget())) {
            seen = true;
            dialog->reject();
        }
    });
    window.mnuSammeldruck->trigger();
    QVERIFY(seen);
}

QTEST_MAIN(TestSammeldruck)
#include "tst_Sammeldruck.moc"
