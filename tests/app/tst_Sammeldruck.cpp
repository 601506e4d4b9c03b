// "Sammeldruck aus Tabelle" driven as a user drives it: open a table as German Excel saves it,
// see its problem row, leave it out, choose a label sheet, save the PDF and read every code on
// it back with zbar; one file per row; the blank tables; what a keyboard and a screen reader
// meet in the dialog. Runs offscreen and in a real X window.

#include "AppTestSupport.h"
#include "Main.h"
#include "QrSammeldruckDlg.h"
#include "Tabelle.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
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

// Pages are rendered at 300 dpi, which the millimetre arithmetic here assumes (300 / 25.4 pixels
// per mm).
QImage RenderFirstPage(const QString& pdf) {
    return apptest::RenderPdf(pdf, 300);
}

// Not a table: the reader refuses it as a whole.
const QByteArray kBinaer = QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x01", 19);

// The fixture as the reader makes it, for tables a test shapes itself.
TTabelle FixtureTabelle() {
    // The string_view wraps the fixture's bytes without a copy. The fixed TDatum keeps the result
    // the same on every run.
    return LeseTabelle(std::string_view(kModelle.constData(), size_t(kModelle.size())),
                       TDatum{2026, 12, 13}, u'.');
}

// A problem on column "Plz" with its last field true. The hint tests treat such an entry as a
// hint, which is listed but does not block output.
TTabellenProblem Hinweis(int32_t zeile, const char16_t* text) {
    return TTabellenProblem{zeile, u"Plz", text, true};
}

// The preview's content as a PDF page at 300 dpi, and the text on it.
struct TVorschau {
    QImage Page;
    QString Text;
};

// The inner scope destroys the QPdfWriter, so the PDF is finished on disk before pdftotext and the
// renderer read it.
TVorschau VorschauOf(const TQrSammeldruckDlg& dialog, const QString& pdf) {
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        dialog.PaintVorschau(writer);
    }
    QProcess text;
    // pdftotext writes to standard output when given "-". simplified() folds its line breaks into
    // spaces, so texts can be matched however the page wrapped them.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished();
    return {RenderFirstPage(pdf), QString::fromUtf8(text.readAllStandardOutput()).simplified()};
}

// The code in the first cell of Zweckform 3474 (70 × 37 mm from 0.5 mm down).
std::optional<std::string> FirstLabelCode(const QImage& page) {
    // About 11.81 pixels per mm. The crop from 0.5 mm down, 70 × 37 mm, covers roughly 827 × 437
    // pixels from y 6; toAlignedRect rounds it outward to whole pixels.
    const double perMm = 300 / 25.4;
    return apptest::DecodePicture(
        page.copy(QRectF(0, 0.5 * perMm, 70 * perMm, 37 * perMm).toAlignedRect()));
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
    void refusedTableClearsPreview();
    void erkanntCountsRowsHintsAndUnusedColumns_data();
    void erkanntCountsRowsHintsAndUnusedColumns();
    void hintsAreMarkedAndDoNotBlock();
    void longProblemsWrap();
    void refusedRowsAreAnnouncedAndTakeFocus();
    void emptyProblemListTakesNoFocusFullOneShowsIt();
    void mnemonicsUniqueAcrossDialog();
    void returnInFieldOpensNothing();
    void everyFocusStopIsNamed();

  private:
    void OpenFixture();

    // A new temporary folder for each test. It holds the table and every file the test writes, and
    // cleanup removes it after the dialog.
    std::unique_ptr<QTemporaryDir> fFolder;
    std::unique_ptr<TQrSammeldruckDlg> fDialog;
    // Collects the dialog's messages so none is shown. Tests expect it to be empty after a save
    // that should succeed.
    QStringList fMessages;
    // The path the file chooser returns when the dialog asks for a table. Tests repoint it before
    // they click open.
    QString fTable;
    // The path returned for every other file choice. When it is empty, the dialog's own proposal
    // is taken.
    QString fAnswer;
};

// Runs before each test: writes kModelle as the table, builds a fresh dialog wired to this
// fixture's fields, and waits until it is exposed so clicks, focus and grabs act on a real window.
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
    // The chooser never opens a file dialog. A table request gets fTable; any other request gets
    // fAnswer, or the proposal while fAnswer is empty.
    fDialog->SetFileChooser([this](TQrSammeldruckDlg::TDateiWahl wahl, const QString& proposal) {
        return wahl == TQrSammeldruckDlg::TDateiWahl::Tabelle ? fTable
               : fAnswer.isEmpty()                            ? proposal
                                                              : fAnswer;
    });
    fDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(fDialog.get()));
}

void TestSammeldruck::cleanup() {
    // The dialog is destroyed before the folder its files live in is removed.
    fDialog.reset();
    fFolder.reset();
}

// Opens the fixture through the button and checks what a user would see. Every test that needs a
// loaded table, with its one refused row left out, starts here.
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
    // click() toggles the box as a user would, and checking it is what enables saving.
    fDialog->cbFehlerhafteAuslassen->click();
    QVERIFY(fDialog->btPdfSpeichern->isEnabled());
    QCOMPARE(fDialog->lbProbleme->count(), 1); // the left-out row stays in view
}

void TestSammeldruck::tableToSheetToCodes() {
    OpenFixture();
    // The sheet is picked by its shown text. If that entry is missing, findText gives -1, which
    // clears the selection.
    fDialog->cbBogen->setCurrentIndex(
        fDialog->cbBogen->findText(QStringLiteral("Avery/Zweckform L7163")));
    // Start position 2 leaves the first label empty, so the three rows fill cells 2 to 4.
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
        // Column slot % 2 and row slot / 2. Slot 3, for example, is the second column of the
        // second row, at 106.25 × 53.25 mm.
        const QRectF cell(4.65 + (slot % 2) * 101.6, 15.15 + (slot / 2) * 38.1, 99.1, 38.1);
        const QImage crop =
            page.copy(QRectF(cell.topLeft() * perMm, cell.size() * perMm).toAlignedRect());
        const auto decoded = apptest::DecodePicture(crop);
        if (slot == 0) {
            QVERIFY(!decoded); // start position 2
            continue;
        }
        QVERIFY2(decoded, qPrintable(QStringLiteral("cell %1").arg(slot + 1)));
        // Slot 0 is empty, so slot n holds print row n - 1.
        QCOMPARE(*decoded,
                 apptest::PayloadBytes(QString::fromStdU16String(zeilen[slot - 1].Build.Payload)));
    }
}

void TestSammeldruck::oneFilePerRow() {
    OpenFixture();
    const QString folder = fFolder->filePath(QStringLiteral("codes"));
    QVERIFY(QDir().mkpath(folder));
    {
        // A file with the name one row's PNG will get already exists, so the dialog has to ask
        // about replacing it.
        QFile old(QDir(folder).filePath(QStringLiteral("Piper Cub.png")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    fAnswer = folder;
    QString asked;
    // The replace question is recorded and answered No without any message box on screen.
    fDialog->SetReplaceAnswer([&asked](const QString& question) {
        asked = question;
        return int(QMessageBox::No);
    });
    QTest::mouseClick(fDialog->btDateienSpeichern, Qt::LeftButton);
    QVERIFY(asked.contains(QStringLiteral("Piper Cub.png")));
    // Exactly three files for the three printed rows. The repeated model name gets ", 2", so
    // neither file replaces the other, and no file is written for the left-out row.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"ASW 28, 2.png", "ASW 28.png", "Piper Cub.png"}));
    QFile kept(QDir(folder).filePath(QStringLiteral("Piper Cub.png")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("alt")); // "Nein" keeps it
    const QImage png(QDir(folder).filePath(QStringLiteral("ASW 28.png")));
    QCOMPARE(apptest::DecodePicture(png),
             std::optional<std::string>(apptest::PayloadBytes(kPayloadZeile2)));
}

// Saves each blank table offered in the menu, then opens it as the table. Each must read without
// problems, be recognised under its kind's name, and enable saving.
void TestSammeldruck::blankTablesOpenAgain() {
    const QList<QAction*> kinds = fDialog->btLeereTabelle->menu()->actions();
    QCOMPARE(kinds.size(), 3);
    for (QAction* kind : kinds) {
        const QString name = QString(kind->text()).remove(QLatin1Char('&')); // its mnemonic
        // fAnswer is the save path, and the file chooser hands it to the dialog when the dialog
        // asks where to save.
        fAnswer = fFolder->filePath(name + QStringLiteral(".csv"));
        kind->trigger();
        QFile file(fAnswer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8 with its mark, no "sep=" line
        QVERIFY(!bytes.contains("sep="));
        // The file just saved becomes the table for the open button.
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
    // The zero-delay timer fires inside the event loop of the dialog that trigger() starts. It
    // finds the active modal widget and rejects it, so trigger() returns.
    QTimer::singleShot(0, this, [&seen] {
        if (auto* dialog = qobject_cast<TQrSammeldruckDlg*>(QApplication::activeModalWidget())) {
            seen = true;
            dialog->reject();
        }
    });
    window.mnuSammeldruck->trigger();
    // seen stays false if no modal widget was active, or if it was not a TQrSammeldruckDlg.
    QVERIFY(seen);
}

void TestSammeldruck::refusedTableClearsPreview() {
    OpenFixture();
    const TVorschau before = VorschauOf(*fDialog, fFolder->filePath(QStringLiteral("a.pdf")));
    // The preview of the loaded table must show a readable first code, so there is something for
    // the refused table to clear.
    QVERIFY(FirstLabelCode(before.Page));

    fTable = fFolder->filePath(QStringLiteral("Bild.csv"));
    {
        QFile file(fTable);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kBinaer);
    }
    QTest::mouseClick(fDialog->btTabelleOeffnen, Qt::LeftButton);
    // A refused file leaves no rows to print, and the label gives only the general reason.
    QVERIFY(fDialog->Druck().Zeilen.isEmpty());
    QCOMPARE(fDialog->lbErkannt->text(), QStringLiteral("Die Tabelle kann nicht gelesen werden."));
    for (QPushButton* output :
         {fDialog->btPdfSpeichern, fDialog->btDrucken, fDialog->btDateienSpeichern}) {
        QVERIFY(!output->isEnabled());
    }
    // One empty page with the reason, none of the previous table's codes.
    const TVorschau after = VorschauOf(*fDialog, fFolder->filePath(QStringLiteral("b.pdf")));
    QVERIFY(!FirstLabelCode(after.Page));
    QVERIFY2(after.Text.startsWith(QStringLiteral("Die Tabelle kann nicht gelesen werden.")) &&
                 after.Text.contains(fDialog->lbProbleme->item(0)->text().simplified()),
             qPrintable(after.Text));
    // The preview widget holds exactly one page for the refused table.
    QCOMPARE(fDialog->pvSeiten->pageCount(), 1);
    // The preview on screen is that of a dialog that never saw the first table.
    TQrSammeldruckDlg fresh;
    fresh.SetFileChooser([this](TQrSammeldruckDlg::TDateiWahl, const QString&) { return fTable; });
    fresh.resize(fDialog->size());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QTest::mouseClick(fresh.btTabelleOeffnen, Qt::LeftButton);
    QCOMPARE(fDialog->pvSeiten->grab().toImage(), fresh.pvSeiten->grab().toImage());
}

void TestSammeldruck::erkanntCountsRowsHintsAndUnusedColumns_data() {
    QTest::addColumn<int>("kodierung");
    QTest::addColumn<int>("datenzeilen");
    QTest::addColumn<QList<int>>("abgelehnt"); // one problem per entry, by row
    QTest::addColumn<int>("hinweise");
    QTest::addColumn<QStringList>("nichtVerwendet");
    QTest::addColumn<QString>("erkannt"); // %1 the encoding's or format's name

    // A CSV encoding, for which the label also names the encoding and the delimiter.
    const auto csv = int(TTabellenKodierung::Windows1252);
    QTest::newRow("nothing refused") << csv << 4 << QList<int>{} << 0 << QStringList{}
                                     << "Erkannt: Modelle, 4 Zeilen, Kodierung %1, Trennzeichen "
                                        "Semikolon.";
    // One refused row and one hint give the singular forms "1 Zeile" and "1 Hinweis".
    QTest::newRow("one row, one hint")
        << csv << 1 << QList<int>{2} << 1 << QStringList{}
        << "Erkannt: Modelle, 1 Zeile, Kodierung %1, Trennzeichen Semikolon, 1 Zeile abgelehnt, "
           "1 Hinweis.";
    // The problems on rows 3, 3 and 5 count as two refused rows, because a row counts once however
    // many problems it has.
    QTest::newRow("two problems of one row and one of another, two hints")
        << csv << 5 << QList<int>{3, 3, 5} << 2 << QStringList{}
        << "Erkannt: Modelle, 5 Zeilen, Kodierung %1, Trennzeichen Semikolon, 2 Zeilen "
           "abgelehnt, 2 Hinweise.";
    // For xlsx the label puts the format's name straight after the count, with no encoding or
    // delimiter phrase, and lists the unused columns after a full stop.
    QTest::newRow("xlsx has no delimiter; unused columns")
        << int(TTabellenKodierung::Xlsx) << 3 << QList<int>{} << 0
        << QStringList{"Bemerkung", "E-Mail"}
        << "Erkannt: Modelle, 3 Zeilen, %1. Nicht verwendet: Bemerkung, E-Mail.";
    // A line break in a heading shows as the symbol U+240A, and "<b>Fett</b>" stays literal text.
    QTest::newRow("ods; a heading's line break shown, not obeyed")
        << int(TTabellenKodierung::Ods) << 2 << QList<int>{2} << 0
        << QStringList{"Mitglied\nseit", "<b>Fett</b>"}
        << "Erkannt: Modelle, 2 Zeilen, %1, 1 Zeile abgelehnt. Nicht verwendet: "
           "Mitglied\u240Aseit, <b>Fett</b>.";
}

// Builds the TTabelle by hand, not from a file, so counts, problems and unused columns can be set
// exactly before SetTabelle fills the label.
void TestSammeldruck::erkanntCountsRowsHintsAndUnusedColumns() {
    QFETCH(int, kodierung);
    QFETCH(int, datenzeilen);
    QFETCH(QList<int>, abgelehnt);
    QFETCH(int, hinweise);
    QFETCH(QStringList, nichtVerwendet);
    QFETCH(QString, erkannt);

    TTabelle tabelle;
    tabelle.Lesbar = true;
    tabelle.Kodierung = static_cast<TTabellenKodierung>(kodierung);
    tabelle.Datenzeilen = datenzeilen;
    for (const int zeile : abgelehnt) {
        // One refused problem per entry, all with the same text and the last field false.
        tabelle.Probleme.push_back({zeile, u"Kanal", u"Zeile: Kanal fehlt", false});
    }
    for (int i = 0; i < hinweise; ++i) {
        // The hints all sit on row 2; the expected label texts count them as hints only, not as
        // refused rows.
        tabelle.Probleme.push_back(Hinweis(2, u"Zeile 2, Spalte „Plz“: vierstellig"));
    }
    for (const QString& spalte : nichtVerwendet) {
        tabelle.NichtVerwendet.push_back(spalte.toStdU16String());
    }
    fDialog->SetTabelle(tabelle);
    QCOMPARE(fDialog->lbErkannt->text(),
             erkannt.arg(QString::fromStdU16String(KodierungText(tabelle.Kodierung))));
    // Plain text keeps the markup in a column name literal, as the ods row expects.
    QCOMPARE(fDialog->lbErkannt->textFormat(), Qt::PlainText);
}

void TestSammeldruck::hintsAreMarkedAndDoNotBlock() {
    TTabelle tabelle = FixtureTabelle();
    std::erase_if(tabelle.Probleme, [](const TTabellenProblem& p) { return !p.Hinweis; });
    tabelle.Probleme.push_back(Hinweis(3, u"Zeile 3, Spalte „Plz“: vierstellig, die Null fehlt?"));
    tabelle.Probleme.push_back(Hinweis(5, u"Hinweis: Zeile 5 sieht nach einem Datum aus."));
    fDialog->SetTabelle(tabelle);
    QCOMPARE(fDialog->lbProbleme->count(), 2);
    // The list prefixes hint texts with "Hinweis: ". The second hint already starts with it and
    // does not get it twice.
    QCOMPARE(fDialog->lbProbleme->item(0)->text(),
             QStringLiteral("Hinweis: Zeile 3, Spalte „Plz“: vierstellig, die Null fehlt?"));
    QCOMPARE(fDialog->lbProbleme->item(1)->text(),
             QStringLiteral("Hinweis: Zeile 5 sieht nach einem Datum aus."));
    QVERIFY(!fDialog->lbProbleme->item(0)->icon().isNull());
    // Printing needs no "Fehlerhafte Zeilen auslassen" for hints.
    QVERIFY(!fDialog->cbFehlerhafteAuslassen->isChecked());
    // With only hints, the dialog is ready and the box for leaving out faulty rows can stay
    // unchecked.
    QVERIFY(fDialog->Bereit());
    QVERIFY(fDialog->btPdfSpeichern->isEnabled());
    QCOMPARE(fDialog->Druck().Zeilen.size(), 3); // row 4 the reader left out

    // A refused row among hints still blocks, and is marked apart from them.
    OpenFixture();
    QVERIFY(!fDialog->lbProbleme->item(0)->text().startsWith(QStringLiteral("Hinweis")));
    QVERIFY(!fDialog->lbProbleme->item(0)->icon().isNull());
}

void TestSammeldruck::longProblemsWrap() {
    TTabelle tabelle = FixtureTabelle();
    // 25 characters of heading and 30 times " sehr lang" give a 325-character hint, placed first
    // in the list.
    std::u16string lang = u"Zeile 2, Spalte „Zusatz“:";
    for (int i = 0; i < 30; ++i) {
        lang += u" sehr lang";
    }
    tabelle.Probleme.insert(tabelle.Probleme.begin(), Hinweis(2, lang.c_str()));
    fDialog->SetTabelle(tabelle);
    QListWidget* list = fDialog->lbProbleme;
    QCOMPARE(list->count(), 2);
    const QRect lang0 = list->visualItemRect(list->item(0));
    const QRect kurz = list->visualItemRect(list->item(1));
    const int line = list->fontMetrics().height();
    // The long entry wraps to at least three text lines inside the viewport, stays taller than the
    // short one, and needs no horizontal scroll bar.
    QVERIFY2(lang0.height() >= 3 * line, qPrintable(QString::number(lang0.height())));
    QVERIFY(kurz.height() < lang0.height());
    QVERIFY(lang0.right() <= list->viewport()->width());
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    QCOMPARE(list->accessibleName(), QStringLiteral("Probleme der Tabelle"));
}

void TestSammeldruck::refusedRowsAreAnnouncedAndTakeFocus() {
    fDialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fDialog.get()));
    fDialog->btTabelleOeffnen->setFocus();
    // Space on the focused button opens the table as a keyboard user would. QTRY_VERIFY waits
    // until the focus has moved to the list.
    QTest::keyClick(fDialog->btTabelleOeffnen, Qt::Key_Space);
    QTRY_VERIFY(fDialog->lbProbleme->hasFocus());
    QCOMPARE(fDialog->lbProbleme->currentRow(), 0);
    QVERIFY(fDialog->lbErkannt->text().contains(QStringLiteral("1 Zeile abgelehnt")));
    // The list's accessible description repeats the label, so a screen reader that lands on the
    // list also announces the summary.
    QCOMPARE(fDialog->lbProbleme->accessibleDescription(), fDialog->lbErkannt->text());

    // A table without refused rows leaves the focus where it is.
    TTabelle tabelle = FixtureTabelle();
    tabelle.Probleme.clear();
    // Focus is placed on the sheet box first, so the check below can show that a table with no
    // refused rows leaves it there.
    fDialog->cbBogen->setFocus();
    QTRY_VERIFY(fDialog->cbBogen->hasFocus());
    fDialog->SetTabelle(tabelle);
    QVERIFY(fDialog->cbBogen->hasFocus());
}

void TestSammeldruck::emptyProblemListTakesNoFocusFullOneShowsIt() {
    fDialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fDialog.get()));
    // While the list is empty it takes no focus, so Tab from the open button passes it by.
    QCOMPARE(fDialog->lbProbleme->focusPolicy(), Qt::NoFocus);
    fDialog->btTabelleOeffnen->setFocus();
    QTest::keyClick(fDialog->btTabelleOeffnen, Qt::Key_Tab);
    QVERIFY(!fDialog->lbProbleme->hasFocus());

    OpenFixture();
    QList<QWidget*> chain;
    fDialog->btTabelleOeffnen->setFocus();
    QTRY_VERIFY(fDialog->btTabelleOeffnen->hasFocus());
    const QImage before = fDialog->lbProbleme->grab().toImage();
    QTest::keyClick(fDialog->btTabelleOeffnen, Qt::Key_Tab);
    QTRY_VERIFY(fDialog->lbProbleme->hasFocus());
    // Once it has entries the list takes focus by Tab and is drawn differently when focused.
    QVERIFY(fDialog->lbProbleme->grab().toImage() != before);
}

// One letter per control in the whole dialog, and one per entry of the blank tables' menu.
void TestSammeldruck::mnemonicsUniqueAcrossDialog() {
    QMap<QKeySequence, QString> seen;
    // Records each text's mnemonic under its owner and fails when a text has none, or when its key
    // already belongs to another control.
    const auto note = [&seen](const QString& text, const QString& who) {
        // QKeySequence::mnemonic gives the Alt key sequence for the letter after '&', or an empty
        // sequence when there is none.
        const QKeySequence key = QKeySequence::mnemonic(text);
        QVERIFY2(!key.isEmpty(), qPrintable(who + " has no mnemonic"));
        QVERIFY2(
            !seen.contains(key),
            qPrintable(
                QStringLiteral("%1 and %2 share %3").arg(seen.value(key), who, key.toString())));
        seen.insert(key, who);
    };
    // A label counts only when it has a buddy, because its mnemonic moves focus to that control.
    // Among buttons, only push buttons and check boxes are counted.
    for (QLabel* label : fDialog->findChildren<QLabel*>()) {
        if (label->buddy() != nullptr) {
            note(label->text(), label->buddy()->objectName());
        }
    }
    for (QAbstractButton* button : fDialog->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(button) != nullptr ||
            qobject_cast<QCheckBox*>(button) != nullptr) {
            note(button->text(), button->objectName());
        }
    }
    // Exactly 22 entries, so adding or removing such a control changes this number.
    QCOMPARE(seen.size(), 22);

    // The menu entries are checked on their own: the menu is open only while it is in use, so they
    // may reuse the dialog's letters.
    seen.clear();
    for (QAction* kind : fDialog->btLeereTabelle->menu()->actions()) {
        note(kind->text(), kind->text());
    }
    QCOMPARE(seen.size(), 3);
}

void TestSammeldruck::returnInFieldOpensNothing() {
    int asked = 0;
    // The chooser only counts the requests, so any button that Return wrongly presses would show
    // up as a count above zero.
    fDialog->SetFileChooser([&asked](TQrSammeldruckDlg::TDateiWahl, const QString&) {
        ++asked;
        return QString();
    });
    fDialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fDialog.get()));
    for (QWidget* field :
         {static_cast<QWidget*>(fDialog->sbKopien), static_cast<QWidget*>(fDialog->sbVersatzX),
          static_cast<QWidget*>(fDialog->cbRahmen)}) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Return and Enter in a spin box or combo box would press a default button of the dialog,
        // or accept and close it.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
    }
    QCOMPARE(asked, 0);
    QVERIFY(fDialog->isVisible());
    // No push button is default or autoDefault; otherwise a push button inside a dialog could
    // become the default when Return is pressed in a field.
    for (QPushButton* button : fDialog->findChildren<QPushButton*>()) {
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    }
    // Return on a focused button still presses it.
    fDialog->btTabelleOeffnen->setFocus();
    QTRY_VERIFY(fDialog->btTabelleOeffnen->hasFocus());
    // The same key on a focused button presses it, and it asks for a table exactly once.
    QTest::keyClick(fDialog->btTabelleOeffnen, Qt::Key_Return);
    QCOMPARE(asked, 1);
}

// Every control the Tab key stops at has a name for screen readers, the preview's inner view
// included.
void TestSammeldruck::everyFocusStopIsNamed() {
    // The fixture is opened first so that the problem list has entries and joins the focus chain.
    OpenFixture(); // the problem list takes the focus only when it has entries
    int stops = 0;
    for (QWidget* widget : fDialog->findChildren<QWidget*>()) {
        // A spin box's edit is heard as the spin box.
        if (!widget->isVisibleTo(fDialog.get()) || !(widget->focusPolicy() & Qt::TabFocus) ||
            !widget->isEnabled() ||
            qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) != nullptr) {
            continue;
        }
        ++stops;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface != nullptr);
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(),
                 qPrintable(QStringLiteral("%1 (%2)").arg(widget->objectName(),
                                                          widget->metaObject()->className())));
        // The preview's inner widgets must carry the preview's own name, not a generic one.
        if (fDialog->pvSeiten->isAncestorOf(widget)) {
            QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Vorschau der Seiten"));
        }
    }
    // A lower bound, so the loop cannot pass by finding no stops at all.
    QVERIFY(stops >= 15);
}

QTEST_MAIN(TestSammeldruck)
#include "tst_Sammeldruck.moc"
