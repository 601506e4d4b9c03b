// Saving and printing onto a real full file system: a small tmpfs mounted for the test and
// filled to the last block. Every failed write must say so, keep the old file byte for byte and
// leave no new file. Mounting needs root: without it the test is skipped (visibly, in CTest's
// summary), except under CI=true, where a failed mount fails it.

#include "AppTestSupport.h"
#include "Main.h"
#include "QrBogen.h"
#include "QrDialogs.h"
#include "QrExport.h"
#include "QrSammeldruck.h"
#include "Tabelle.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The five ways a code reaches the disk in these rows: the save button for PNG, SVG and PDF, the
// print menu into a PDF file, and the print preview's print button. Each value picks one branch of
// the switch in failedWriteKeepsOldFileAndSaysWhy.
enum class TOutput { Png, Svg, Pdf, PrintToPdf, PreviewToPdf };

// The reason every full-disk row expects after the file name. It holds a non-ASCII letter, so each
// use turns it into a QString with fromUtf8.
constexpr auto kNoSpace = "Auf dem Datenträger ist nicht genug Platz frei.";
// The old file's contents are 21 bytes repeated 30 times, 630 bytes in all. That is small enough
// to write before the disk is filled, and it is compared byte for byte after the failed write.
const QByteArray kOldFile = QByteArray("\x89PNG alte gute Datei ").repeated(30);

// Names of every entry, hidden ones included, sorted by name. A leftover temporary file whose name
// starts with a dot therefore also breaks the before-and-after comparisons.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

// Lets QTest::addColumn and QFETCH carry TOutput as a data column.
Q_DECLARE_METATYPE(TOutput)

class TestFullDisk : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void failedWriteKeepsOldFileAndSaysWhy_data();
    void failedWriteKeepsOldFileAndSaysWhy();
    void sheetWrittenPageByPageStopsWhenTheDiskIsFull_data();
    void sheetWrittenPageByPageStopsWhenTheDiskIsFull();

  private:
    bool Remount(unsigned long flags);
    void FillDisk(qint64 leaveFree);
    void PrintThroughPreview(const QString& path);

    // Owns the temporary folder; its subfolder "voll" is the mount point kept in fDisk.
    QTemporaryDir fBase;
    QString fDisk;
    // Set only after a successful mount, so cleanupTestCase unmounts nothing after a skip.
    bool fMounted = false;
    // Built anew for every row in init and destroyed in cleanup, so no generated code or window
    // state from one row reaches the next.
    std::unique_ptr<TKVEX_QR_RozazivazudurDlg> fWindow;
    // Everything the window reports through its message sink, in order. The checks count and
    // compare these instead of dealing with message boxes.
    QStringList fMessages;
};

void TestFullDisk::initTestCase() {
    // A QSKIP or QFAIL in initTestCase ends the whole class, so no row runs against a folder that
    // is not mounted.
    QVERIFY(fBase.isValid());
    fDisk = fBase.filePath(QStringLiteral("voll"));
    QVERIFY(QDir().mkpath(fDisk));
    // 64 KiB: sixteen pages, quickly filled.
    if (::mount("tmpfs", QFile::encodeName(fDisk).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0755") != 0) {
        const QByteArray reason =
            QByteArray("cannot mount a tmpfs (") + std::strerror(errno) + "); mounting needs root";
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            QFAIL(reason.constData());
        }
        QSKIP(reason.constData());
    }
    fMounted = true;
}

void TestFullDisk::cleanupTestCase() {
    // MNT_DETACH detaches the mount even if something still holds a file open on it.
    if (fMounted) {
        ::umount2(QFile::encodeName(fDisk).constData(), MNT_DETACH);
    }
}

void TestFullDisk::init() {
    // Empties the disk, the previous row's filler included, so each row starts on a nearly empty
    // 64 KiB tmpfs.
    for (const QString& name : FilesIn(fDisk)) {
        QVERIFY(QFile::remove(QDir(fDisk).filePath(name)));
    }
    fMessages.clear();
    fWindow = std::make_unique<TKVEX_QR_RozazivazudurDlg>();
    // Messages go to fMessages instead of a dialog, which would block the run.
    fWindow->SetMessageSink([this](const QString& message) { fMessages << message; });
    fWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(fWindow.get()));
}

void TestFullDisk::cleanup() {
    // The window goes first. Then the disk is remounted writable (no extra flags), so a read-only
    // row cannot keep the next row's init from removing files.
    fWindow.reset();
    QVERIFY(Remount(0));
}

// Remounts with the same size and options as initTestCase, adding only flags (MS_RDONLY or 0).
// Returns true when the mount call succeeds.
bool TestFullDisk::Remount(unsigned long flags) {
    return ::mount("tmpfs", QFile::encodeName(fDisk).constData(), "tmpfs",
                   MS_REMOUNT | MS_NOSUID | MS_NODEV | flags, "size=64k,mode=0755") == 0;
}

// Fills the disk to the last block, then frees leaveFree bytes again.
void TestFullDisk::FillDisk(qint64 leaveFree) {
    QFile filler(QDir(fDisk).filePath(QStringLiteral("fuellung")));
    // Unbuffered makes every write reach the file system at once, so the first short write marks
    // the moment the disk is full.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    // Stops at the first write that returns less than 4096 bytes, including -1 on an error.
    while (filler.write(block) == block.size()) {
    }
    // ResourceError proves the loop ended for want of space and not for some other error.
    QCOMPARE(filler.error(), QFileDevice::ResourceError);
    // Gives back leaveFree bytes by shrinking the filler: 8192 leaves two 4 KiB pages free, and 0
    // leaves the disk full. The max keeps the new size from going below zero.
    QVERIFY(filler.resize(std::max<qint64>(0, filler.size() - leaveFree)));
}

// As the preview's print button does once the print dialog is accepted with "In PDF-Datei
// drucken": the preview paints the real pages, then the dialog closes.
void TestFullDisk::PrintThroughPreview(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    bool driven = false;
    // Queued before the modal loop starts, it fires inside ExecQrPrintPreview's loop, where the
    // preview dialog is the active modal widget. Without such a dialog, driven stays false and the
    // check below fails.
    QTimer::singleShot(0, this, [&driven] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        if (preview != nullptr) {
            // Paints the real pages onto the PDF printer, as the preview's print button would.
            preview->print();
            driven = true;
        }
        dialog->accept();
    });
    TQrCard card;
    card.Caption = QStringLiteral("Modell QR-Code");
    // The payload the window shows, so the preview prints the code that was generated.
    card.Payload = fWindow->lbQRText->text().toStdU16String();
    const std::optional<QString> failure = ExecQrPrintPreview(fWindow.get(), printer, card);
    QVERIFY(driven);
    // A failed print must hand back a value. A non-empty one is stored like a window message, so
    // the shared checks at the end of the row count it.
    QVERIFY(failure.has_value());
    if (!failure->isEmpty()) {
        fMessages << *failure;
    }
}

void TestFullDisk::failedWriteKeepsOldFileAndSaysWhy_data() {
    QTest::addColumn<TOutput>("output");
    QTest::addColumn<bool>("overExisting");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("freeBytes");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    const QString noSpace = QString::fromUtf8(kNoSpace);
    const struct {
        const char* name;
        TOutput output;
    } outputs[] = {{"PNG", TOutput::Png},
                   {"SVG", TOutput::Svg},
                   {"PDF", TOutput::Pdf},
                   {"print to a PDF file", TOutput::PrintToPdf},
                   {"print preview to a PDF file", TOutput::PreviewToPdf}};
    // Each output gets two rows on a disk that is full before writing starts (0 free bytes, a name
    // of 10 letters): one over an existing file, one to a new name.
    for (const auto& output : outputs) {
        QTest::addRow("%s over an existing file", output.name)
            << output.output << true << 10 << 0 << false << noSpace;
        QTest::addRow("%s to a new name", output.name)
            << output.output << false << 10 << 0 << false << noSpace;
    }
    // Version 40: the disk fills in the middle of the file.
    QTest::newRow("version-40 PDF, 8 KiB free")
        << TOutput::Pdf << true << 2900 << 8192 << false << noSpace;
    QTest::newRow("version-40 print to a PDF file, 8 KiB free")
        << TOutput::PrintToPdf << false << 2900 << 8192 << false << noSpace;
    // Read-only, not full: a different reason, the same care for the old file.
    const QString readOnly = QStringLiteral("Der Datenträger ist schreibgeschützt.");
    // freeBytes 1 is never used in these rows. With readOnly set, the disk is remounted instead of
    // filled, and the size check before saving is skipped.
    QTest::newRow("PNG onto a read-only disk")
        << TOutput::Png << true << 10 << 1 << true << readOnly;
    QTest::newRow("print to a PDF file onto a read-only disk")
        << TOutput::PrintToPdf << false << 10 << 1 << true << readOnly;
}

void TestFullDisk::failedWriteKeepsOldFileAndSaysWhy() {
    QFETCH(TOutput, output);
    QFETCH(bool, overExisting);
    QFETCH(int, nameLength);
    QFETCH(int, freeBytes);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);

    // Tab 1 holds the model fields, and the two list selections complete the form. nameLength
    // letters S then set the payload's size: 2900 must yield a file larger than twice the 8 KiB
    // left free, as checked below.
    apptest::ClickTab(fWindow->TabControl1, 1);
    apptest::FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0"});
    fWindow->edModellBezeichnung->setText(QString(nameLength, QLatin1Char('S')));
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    // An enabled save button shows that a code was generated.
    QVERIFY(fWindow->btSaveQR->isEnabled());

    // Both print outputs write PDF, so they share the "pdf" suffix.
    const QString suffix = output == TOutput::Png   ? QStringLiteral("png")
                           : output == TOutput::Svg ? QStringLiteral("svg")
                                                    : QStringLiteral("pdf");
    const QString path = QDir(fDisk).filePath(
        (overExisting ? QStringLiteral("alt.") : QStringLiteral("neu.")) + suffix);
    // Written before filling, so the old file takes its share of the disk. The failing write must
    // then replace it, not add a file beside it.
    if (overExisting) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(kOldFile), kOldFile.size());
    }
    if (readOnly) {
        QVERIFY(Remount(MS_RDONLY));
    } else {
        FillDisk(freeBytes);
    }
    // Taken after filling, so the filler is part of it and only files that the failed write adds
    // or removes show up.
    const QStringList before = FilesIn(fDisk);

    switch (output) {
    case TOutput::Png:
    case TOutput::Svg:
    case TOutput::Pdf: {
        TQrSaveRequest request;
        request.Path = path;
        request.Format = QrFileFormatOfPath(path);
        if (freeBytes > 0 && !readOnly) {
            // The file must be larger than what is left, or the disk never fills mid-way.
            TQrCard card;
            card.Payload = fWindow->lbQRText->text().toStdU16String();
            // QrFileBytes gives the file's bytes without writing them. With 8192 bytes free, the
            // file must exceed 16384 bytes.
            QVERIFY(QrFileBytes(request, card).size() > 2 * freeBytes);
        }
        // Stands in for the file dialog: whatever it proposes, the prepared request comes back.
        fWindow->SetSaveRequester([request](const TQrSaveRequest&) { return request; });
        QTest::mouseClick(fWindow->btSaveQR, Qt::LeftButton);
        break;
    }
    case TOutput::PrintToPdf:
        // Stands in for the print dialog: it sets the printer to a PDF file at path and returns
        // true, as an accepted dialog would.
        fWindow->SetPrintRequester([&path](QPrinter& printer, TQrCard&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
        fWindow->mnuDrucken->trigger();
        break;
    case TOutput::PreviewToPdf:
        PrintThroughPreview(path);
        break;
    }

    // Exactly one message, whichever output failed: the path in native separators, then the reason
    // from the data row.
    QCOMPARE(fMessages.size(), 1);
    const QString expected = QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden. %2")
                                 .arg(QDir::toNativeSeparators(path), reason);
    QCOMPARE(fMessages.constFirst(), expected);
    // No new file is left behind, neither a partial one nor a temporary one.
    QCOMPARE(FilesIn(fDisk), before);
    if (overExisting) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), kOldFile);
    }
}

// A sheet goes onto the disk page by page: the page on which the disk fills stops it, the old
// file stays, no part of the new one is left.
void TestFullDisk::sheetWrittenPageByPageStopsWhenTheDiskIsFull_data() {
    QTest::addColumn<bool>("overExisting");
    QTest::addColumn<int>("freeBytes");
    // 16 KiB free lets writing begin before the disk fills. With 0 free, the disk is full from the
    // first byte.
    QTest::newRow("over an existing file, 16 KiB free") << true << 16384;
    QTest::newRow("to a new name, 16 KiB free") << false << 16384;
    QTest::newRow("to a new name, nothing free") << false << 0;
}

void TestFullDisk::sheetWrittenPageByPageStopsWhenTheDiskIsFull() {
    QFETCH(bool, overExisting);
    QFETCH(int, freeBytes);
    std::string table = "Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;Kanal;"
                        "Pilotenname;Schulungsnachweis;Einzelflugerfassung;Zusatz\n";
    // 300 valid model rows after the header, enough for many pages of the sheet.
    for (int row = 0; row < 300; ++row) {
        table += "Modell " + std::to_string(row) + ";Segler;Ohne;bis 12kg;2.4GHz;;Mitglied " +
                 std::to_string(row) + ";ja;nein;\n";
    }
    // Dereferences the template lookup, so the named sheet must exist.
    const TQrBogen bogen = *QrBogenVorlage(QStringLiteral("Zweckform 3474"));
    const TQrSammeldruck druck = QrSammeldruckAus(LeseTabelle(table, TDatum{2026, 12, 13}, u'.'),
                                                  &bogen, QDate(2026, 12, 13), u'.');
    // All 300 rows must be accepted, so the sheet holds every row.
    QCOMPARE(druck.Zeilen.size(), 300);
    // Lays the rows onto the sheet's pages with default options.
    const TQrBogenAuftrag auftrag = QrBogenAuftrag(druck.Zeilen, bogen, {});
    const QString path = QDir(fDisk).filePath(QStringLiteral("bogen.pdf"));
    if (overExisting) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(kOldFile), kOldFile.size());
    }
    FillDisk(freeBytes);
    const QStringList before = FilesIn(fDisk);
    int pagesSeen = 0;
    // Replacing is allowed only in the rows that have an old file to replace. A new name uses
    // Never.
    const QString failure =
        QrBogenPdfSchreiben(path, auftrag, overExisting ? TQrReplace::Allowed : TQrReplace::Never,
                            [&pagesSeen](int, int) {
                                // Counts the pages reported and returns true each time, so the run
                                // ends only because of the write.
                                ++pagesSeen;
                                return true;
                            });
    QCOMPARE(failure, QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden. %2")
                          .arg(QDir::toNativeSeparators(path), QString::fromUtf8(kNoSpace)));
    // Stopped at the page that did not fit, not drawn to the end first.
    QVERIFY2(
        pagesSeen < QrBogenSeiten(auftrag),
        qPrintable(QStringLiteral("%1 of %2 pages").arg(pagesSeen).arg(QrBogenSeiten(auftrag))));
    // Neither a partial PDF nor a temporary file remains; only the filler and any old file are
    // there.
    QCOMPARE(FilesIn(fDisk), before);
    if (overExisting) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), kOldFile);
    }
}

// QTEST_MAIN builds the program's main. The .moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_MAIN(TestFullDisk)
#include "tst_FullDisk.moc"
