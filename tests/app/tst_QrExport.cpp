// The symbol leaving the window: saved PNG, SVG and PDF files, the printed card, the clipboard
// bitmap and the drag data, each read back by independent tools (libpng through Qt, rsvg-convert,
// pdftoppm, pdftotext) and zbar, for payloads up to the largest QR version.

#include "AppTestSupport.h"
#include "Main.h"
#include "QrDialogs.h"
#include "QrDragSource.h"
#include "QrExport.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Tab indices as passed to apptest::ClickTab; they must match the order of the window's tab
// control.
enum Tab { FtpTab = 0, ModellTab = 1, GelaendeTab = 2 };

constexpr double kMillimetresPerInch = 25.4;

// A model payload of exactly length bytes (28 to 2953): the name fills the rest.
QString ModellPayloadOfLength(int length) {
    static const QString kPattern = QStringLiteral("Segler Nummer 0123456789 Wolkenbrunn ");
    QString name;
    // The name takes length − 28 characters from the repeated pattern. Length 40, for example,
    // gives the 12 characters "Segler Numme", and length 28 gives an empty name.
    while (name.size() < length - 28) {
        name += kPattern;
    }
    name.truncate(length - 28);
    // If the cut lands on a blank, the last character is replaced so the length stays the same.
    if (name.endsWith(QLatin1Char(' '))) {
        name.back() = QLatin1Char('x'); // the form drops trailing blanks
    }
    // The model record with empty pilot, the name placed after "B", and the 28 fixed characters
    // around it.
    return QStringLiteral("Modell#M0;E0;G2;F0;K;S;B") + name + QStringLiteral(";N0;");
}

// The inverse of ModellPayloadOfLength: it skips the 24 characters up to and including "B" and
// drops the 4 of ";N0;".
QString NameOf(const QString& payload) {
    return payload.mid(24, payload.size() - 28);
}

// Extracts the text into a file next to the PDF. The result is empty when pdftotext fails or its
// output cannot be read.
QString PdfText(const QString& pdf) {
    const QString text = pdf + QStringLiteral(".txt");
    if (!apptest::RunTool(QStringLiteral("pdftotext"), {pdf, text})) {
        return {};
    }
    QFile file(text);
    // Compatibility form: a ligature glyph such as "ﬂ" reads as the letters it joins.
    return file.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(file.readAll()).normalized(QString::NormalizationForm_KC)
               : QString();
}

// The SVG rasterised by librsvg at dpi (its millimetre size gives the pixel size).
QImage RenderSvg(const QString& svg, int dpi) {
    // -d and -p give the horizontal and vertical resolution. -b white paints a background, so
    // uncovered areas are white rather than transparent when the image is turned to grey. The
    // result is a null image when the tool fails.
    const QString png = svg + QStringLiteral(".png");
    if (!apptest::RunTool(QStringLiteral("rsvg-convert"),
                          {QStringLiteral("-d"), QString::number(dpi), QStringLiteral("-p"),
                           QString::number(dpi), QStringLiteral("-b"), QStringLiteral("white"),
                           QStringLiteral("-o"), png, svg})) {
        return {};
    }
    return QImage(png);
}

// The rendering resolution that gives about six pixels per module of a symbol of
// symbolSide modules printed millimetres wide.
int DpiFor(int symbolSide, double millimetres) {
    // For example, 177 modules at 50 mm give 6 × 177 / 50 × 25.4 ≈ 539 dpi. The clamp to 150…600
    // means small symbols at large sizes get more than six pixels per module, and big symbols at
    // small sizes fewer.
    return std::clamp(static_cast<int>(6.0 * symbolSide / millimetres * kMillimetresPerInch), 150,
                      600);
}

// The largest dark block of a rendered page, in pixels: rows with dark pixels grouped where
// fewer than minGap light rows part them, the tallest group taken, its dark pixels' horizontal
// extent measured. Caption and facts are blocks of their own, parted from the symbol by its
// quiet zone.
QRect LargestDarkBlock(const QImage& page, int minGap) {
    // Any pixel darker than 128 on the grey scale counts as dark, here and in the checks below.
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    const auto rowIsDark = [&](int y) {
        const uchar* line = grey.constScanLine(y);
        return std::any_of(line, line + grey.width(), [](uchar p) { return p < 128; });
    };
    int bestTop = -1;
    int bestBottom = -1;
    int top = -1;
    // Starting more than minGap rows before the first row makes the first dark row always open a
    // group.
    int lastDark = -minGap - 1;
    for (int y = 0; y <= grey.height(); ++y) {
        const bool dark = y < grey.height() && rowIsDark(y);
        // A dark row opens a new group only after more than minGap light rows; otherwise it
        // extends the current one.
        if (dark && y - lastDark > minGap) {
            top = y;
        }
        if (dark) {
            lastDark = y;
        }
        // The group's extent grows as dark rows join it. Only a strictly taller group replaces the
        // best one, so on a tie the upper group wins.
        if (top >= 0 && lastDark - top > bestBottom - bestTop) {
            bestTop = top;
            bestBottom = lastDark;
        }
    }
    int left = grey.width();
    int right = -1;
    // The y >= 0 test skips this loop when the page has no dark row at all. In that case the
    // rectangle returned is not valid.
    for (int y = bestTop; y >= 0 && y <= bestBottom; ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // The two-point QRect constructor is inclusive, so width() is right − left + 1 pixels.
    return QRect(QPoint(left, bestTop), QPoint(right, bestBottom));
}

// The bounding box of every dark pixel of a picture; null when there is none.
QRect DarkBounds(const QImage& picture) {
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QRect bounds;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (line[x] < 128) {
                // Uniting with a null QRect yields the other rectangle, so the first dark pixel
                // sets the bounds.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// Checks that the largest dark block of a page rendered at dpi is a square of millimetres, with
// a white quiet zone of four modules around it on the page: nothing of the caption, the facts or
// the cut line inside. A pixel of smoothing is allowed at either edge of the zone.
void VerifyPrintedSymbol(const QImage& page, int dpi, int symbolSide, double millimetres) {
    // For example, 25 modules at 20 mm rendered at 190 dpi give about 5.98 pixels per module. That
    // makes a gap threshold of 14 rows and a zone of 22 pixels.
    const double pixelsPerModule = millimetres / symbolSide * dpi / kMillimetresPerInch;
    // A gap of 2.5 modules is shorter than the four-module quiet zone, so caption and facts fall
    // into blocks of their own.
    const QRect block = LargestDarkBlock(page, static_cast<int>(2.5 * pixelsPerModule));
    // Pixels are turned back into millimetres at the render resolution, and each side may miss the
    // wanted size by at most half a millimetre.
    const double width = block.width() / double(dpi) * kMillimetresPerInch;
    const double height = block.height() / double(dpi) * kMillimetresPerInch;
    QVERIFY2(std::abs(width - millimetres) <= 0.5 && std::abs(height - millimetres) <= 0.5,
             qPrintable(QStringLiteral("printed %1 × %2 mm, wanted %3 mm")
                            .arg(width)
                            .arg(height)
                            .arg(millimetres)));
    // One pixel is taken off the outer edge of the zone, and inside below adds one pixel around
    // the block: the two smoothing pixels the check allows.
    const int zone = static_cast<int>(std::floor(4 * pixelsPerModule)) - 1;
    const QRect withZone = block.adjusted(-zone, -zone, zone, zone);
    // Checked first, so the scan below never reads outside the page.
    QVERIFY2(page.rect().contains(withZone), "the quiet zone leaves the page");
    const QRect inside = block.adjusted(-1, -1, 1, 1);
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    for (int y = withZone.top(); y <= withZone.bottom(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = withZone.left(); x <= withZone.right(); ++x) {
            // Any dark pixel in the ring between the symbol plus one pixel and the full zone fails
            // the test and reports the symbol's corners.
            if (line[x] < 128 && !inside.contains(x, y)) {
                QFAIL(qPrintable(QStringLiteral("ink at %1,%2 in the quiet zone of the symbol "
                                                "at %3,%4 to %5,%6")
                                     .arg(x)
                                     .arg(y)
                                     .arg(block.left())
                                     .arg(block.top())
                                     .arg(block.right())
                                     .arg(block.bottom())));
            }
        }
    }
}

QStringList FilesIn(const QString& folder) {
    // Hidden entries are listed too, so a leftover temporary file with a leading dot still changes
    // the list. Sorting by name keeps the comparison stable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

// Exercises saving, printing, copying and dragging through the window. init and cleanup give every
// test function a new window and a new empty folder.
class TestQrExport : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void exportControlsFollowTheSymbol();
    void savedFileScans_data();
    void savedFileScans();
    void saveProposesNameFromForm_data();
    void saveProposesNameFromForm();
    void saveDialogNamesTheFileItWrites();
    void saveDialogAsksBeforeReplacingTheFileItWrites();
    void failedSaveLeavesNoFileAndSaysWhy_data();
    void failedSaveLeavesNoFileAndSaysWhy();
    void printedCardScansAtChosenSize_data();
    void printedCardScansAtChosenSize();
    void printedServerCardNeverShowsPassword();
    void clipboardBitmapAlwaysScans_data();
    void clipboardBitmapAlwaysScans();
    void dragCarriesPngAndPayload();
    void safeFileBaseName_data();
    void safeFileBaseName();
    void savePathFollowsTheTypedSuffix_data();
    void savePathFollowsTheTypedSuffix();

  private:
    void GenerateModell(const QString& payload);
    void SaveAs(const TQrSaveRequest& request);

    // The window under test, created in init and destroyed in cleanup.
    std::unique_ptr<TKVEX_QR_RozazivazudurDlg> fWindow;
    // Every message the window reports during one test function, in order, gathered by the sink
    // set in init.
    QStringList fMessages;
    // Owns the folder's lifetime; replacing it in the next init removes the previous folder and
    // its files.
    std::unique_ptr<QTemporaryDir> fTemporary;
    // Points at the current temporary folder; the paths of saved and printed files are built from
    // it.
    QDir fFolder;
};

void TestQrExport::init() {
    // The folder is made before the window, so a failed QVERIFY here stops before any window
    // exists.
    fTemporary = std::make_unique<QTemporaryDir>();
    QVERIFY(fTemporary->isValid());
    fFolder.setPath(fTemporary->path());
    fMessages.clear();
    fWindow = std::make_unique<TKVEX_QR_RozazivazudurDlg>();
    // The sink is installed before the window is shown, so the messages of the whole test reach
    // fMessages.
    fWindow->SetMessageSink([this](const QString& message) { fMessages << message; });
    fWindow->show();
    // Mouse clicks and key presses below need an exposed window to arrive.
    QVERIFY(QTest::qWaitForWindowExposed(fWindow.get()));
}

void TestQrExport::cleanup() {
    // Destroys the window after each test function, so nothing carries over to the next one.
    fWindow.reset();
}

void TestQrExport::GenerateModell(const QString& payload) {
    apptest::ClickTab(fWindow->TabControl1, ModellTab);
    // The types are filled only while the first model type is unchecked, so a second call within
    // one test leaves the earlier choice alone.
    if (fWindow->lbModellTypen->item(0)->checkState() != Qt::Checked) {
        apptest::FillForm(fWindow.get(), {"lbModellTypen=0", "lbModellMotorTypen=0"});
    }
    fWindow->edModellBezeichnung->setText(NameOf(payload));
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    // The shown text must equal the payload, which also proves that ModellPayloadOfLength builds
    // exactly what the form builds.
    QCOMPARE(fWindow->lbQRText->text(), payload);
}

void TestQrExport::SaveAs(const TQrSaveRequest& request) {
    // The proposal is ignored and the given request returned as if the user had chosen it, with no
    // dialog shown.
    fWindow->SetSaveRequester([request](const TQrSaveRequest&) { return request; });
    QTest::mouseClick(fWindow->btSaveQR, Qt::LeftButton);
}

// A name typed without suffix must carry the chosen format's suffix inside the dialog already:
// the file the dialog asks about before overwriting is then the file that gets written.
void TestQrExport::saveDialogNamesTheFileItWrites() {
    QString pngName;
    QString svgName;
    bool seen = false;
    // Counts ticks without a file dialog; 500 ticks at 20 ms each make the ten seconds.
    int ticks = 0;
    QTimer driver;
    driver.setInterval(20);
    // Drives the dialog once it runs; rejects every dialog after ten seconds whatever happens,
    // so that the test can never wait for ever.
    connect(&driver, &QTimer::timeout, this, [&] {
        // AskQrSaveRequest runs the dialog modally, so the timer fires inside its event loop and
        // finds it as the active modal widget.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (++ticks > 500) {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* stray = qobject_cast<QDialog*>(widget)) {
                        stray->reject();
                    }
                }
            }
            return;
        }
        // Stopped at once, so the dialog is driven only once.
        driver.stop();
        seen = true;
        // These object names belong to Qt's own file dialog widgets. Without them both names stay
        // empty and the comparisons below fail.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (name != nullptr && types != nullptr) {
            name->setText(QStringLiteral("karte"));
            // selectedFiles reflects the typed name, so the first entry is the path the dialog
            // would return for PNG.
            pngName = dialog->selectedFiles().value(0);
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down); // the user picks the next format: SVG
            svgName = dialog->selectedFiles().value(0);
        }
        dialog->reject();
    });
    driver.start();
    TQrSaveRequest proposal;
    proposal.Path = fFolder.filePath(QStringLiteral("Wiese.png"));
    proposal.Format = TQrFileFormat::Png;
    // A rejected dialog yields an empty optional.
    QVERIFY(!AskQrSaveRequest(fWindow.get(), proposal));
    QVERIFY(seen);
    QCOMPARE(QFileInfo(pngName).fileName(), QStringLiteral("karte.png"));
    QCOMPARE(QFileInfo(svgName).fileName(), QStringLiteral("karte.svg"));
}

// A typed name with a dot of its own ("St. Peter") gets the format's suffix on saving: the dialog
// must ask about that file before it is replaced.
void TestQrExport::saveDialogAsksBeforeReplacingTheFileItWrites() {
    // This file already holds "alt" and must still hold it after the user declines to replace it.
    const QString existing = fFolder.filePath(QStringLiteral("St. Peter neu.png"));
    {
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    QString question;
    int step = 0;
    // Counts ticks that match no step, up to the same 500 as above.
    int ticks = 0;
    QTimer driver;
    driver.setInterval(20);
    // Types the name and saves, answers "No" to the question, then cancels. Rejects every
    // dialog after ten seconds whatever happens, so that the test never waits for ever.
    connect(&driver, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* box = qobject_cast<QMessageBox*>(modal);
        // The steps run in order: fill and accept the file dialog, answer the question, then
        // reject the file dialog that comes back.
        if (step == 0 && dialog != nullptr) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) {
                dialog->reject();
                return;
            }
            name->setText(QStringLiteral("St. Peter neu"));
            // Queued, so accept runs after this handler returns, inside the dialog's own loop,
            // where its overwrite question can open as a new modal.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            step = 1;
        } else if (step == 1 && box != nullptr) {
            question = box->text();
            // Rejecting the question box is the "No" answer; the file dialog stays open for step
            // 2.
            box->reject();
            step = 2;
        } else if (step >= 1 && dialog != nullptr) {
            dialog->reject();
            driver.stop();
        } else if (++ticks > 500) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* stray = qobject_cast<QDialog*>(widget)) {
                    stray->reject();
                }
            }
        }
    });
    driver.start();
    TQrSaveRequest proposal;
    proposal.Path = fFolder.filePath(QStringLiteral("Wiese.png"));
    const std::optional<TQrSaveRequest> request = AskQrSaveRequest(fWindow.get(), proposal);
    // Declining must not yield a request; when it does, its path is printed to show what would
    // have been written.
    QVERIFY2(!request, qPrintable(request ? request->Path : QString()));
    // The question must name the file with the suffix added, which is the file that would be
    // written.
    QVERIFY2(question.contains(QStringLiteral("St. Peter neu.png")), qPrintable(question));
    QFile old(existing);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("alt"));
}

void TestQrExport::exportControlsFollowTheSymbol() {
    TKVEX_QR_RozazivazudurDlg& w = *fWindow;
    // Texts without their mnemonic marks, which the keyboard access chooses.
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    // Both the button and the menu entry carry the same label.
    QCOMPARE(plain(w.btSaveQR->text()), QStringLiteral("Speichern unter…"));
    // The save button must sit in the bottom panel.
    QCOMPARE(w.btSaveQR->parentWidget(), w.pBottom);
    QCOMPARE(plain(w.mnuSpeichernUnter->text()), QStringLiteral("Speichern unter…"));
    QCOMPARE(plain(w.mnuDrucken->text()), QStringLiteral("Drucken…"));
    QCOMPARE(w.mnuSpeichernUnter->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(w.mnuDrucken->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    const QList<QAction*> entries = w.mnuDatei->actions();
    QVERIFY(entries.indexOf(w.mnuSpeichernUnter) >= 0);
    // "Drucken…" must follow "Speichern unter…" directly in the file menu.
    QCOMPARE(entries.indexOf(w.mnuDrucken), entries.indexOf(w.mnuSpeichernUnter) + 1);

    const auto verifyEnabled = [&w](bool enabled) {
        QCOMPARE(w.btSaveQR->isEnabled(), enabled);
        QCOMPARE(w.mnuSpeichernUnter->isEnabled(), enabled);
        QCOMPARE(w.mnuDrucken->isEnabled(), enabled);
    };
    // Nothing has been generated yet, so all three controls start disabled.
    verifyEnabled(false);
    GenerateModell(ModellPayloadOfLength(40));
    verifyEnabled(true);
    // Switching to the site tab disables them again, even though a model symbol was generated just
    // before.
    apptest::ClickTab(w.TabControl1, GelaendeTab);
    verifyEnabled(false);
    QTest::mouseClick(w.btGenerateQRCode, Qt::LeftButton); // no site name: a message
    verifyEnabled(false);
    // The failed site generation adds exactly one message.
    QCOMPARE(fMessages.size(), 1);

    // Strg+S asks for a file (here: the user cancels) while a symbol is shown.
    apptest::ClickTab(w.TabControl1, ModellTab);
    // The model form is still filled from GenerateModell, so this brings the symbol back and
    // re-enables the controls.
    QTest::mouseClick(w.btGenerateQRCode, Qt::LeftButton);
    int asked = 0;
    w.SetSaveRequester([&asked](const TQrSaveRequest&) {
        ++asked;
        return std::optional<TQrSaveRequest>();
    });
    // The shortcut reaches the window only while it is active.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    // Cancelling the request adds no further message.
    QCOMPARE(fMessages.size(), 1);
}

void TestQrExport::savedFileScans_data() {
    // Three payload lengths for each of the three formats. modulePixels is checked only in the PNG
    // branch.
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("millimetres");
    QTest::addColumn<int>("modulePixels");
    const std::pair<const char*, TQrFileFormat> formats[] = {
        {"png", TQrFileFormat::Png}, {"svg", TQrFileFormat::Svg}, {"pdf", TQrFileFormat::Pdf}};
    for (const auto& [name, format] : formats) {
        QTest::addRow("%s, 28 bytes, 20 mm", name) << 28 << int(format) << 20.0 << 2;
        QTest::addRow("%s, 900 bytes, 50 mm", name) << 900 << int(format) << 50.0 << 10;
        QTest::addRow("%s, 2953 bytes (version 40), 150 mm", name)
            << 2953 << int(format) << 150.0 << 3;
    }
}

void TestQrExport::savedFileScans() {
    QFETCH(int, length);
    QFETCH(int, format);
    QFETCH(double, millimetres);
    QFETCH(int, modulePixels);
    const QString payload = ModellPayloadOfLength(length);
    GenerateModell(payload);
    // Used as the symbol side without any quiet zone; the checks below add 8 modules, four on each
    // side.
    const int symbolSide = QrModulesOf(payload.toStdU16String(), 0).Side;

    TQrSaveRequest request;
    request.Format = TQrFileFormat(format);
    // The file carries the suffix of its own format, and the name stays the same for every row.
    request.Path =
        fFolder.absoluteFilePath(QStringLiteral("symbol.") + QrFileSuffix(request.Format));
    request.SymbolMillimetres = millimetres;
    request.ModulePixels = modulePixels;
    SaveAs(request);
    QCOMPARE(fMessages, QStringList());
    QVERIFY(QFileInfo::exists(request.Path));
    // The folder must hold this one file and nothing else, so no temporary from the save is left
    // behind.
    QCOMPARE(FilesIn(fFolder.absolutePath()),
             QStringList{QFileInfo(request.Path).fileName()}); // no temporary left behind

    QImage scanned;
    switch (request.Format) {
    case TQrFileFormat::Png: {
        QFile file(request.Path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray png = file.readAll();
        // Byte 24 of a PNG is the IHDR bit depth: 8 signature bytes, 4 length bytes, 4 type bytes,
        // then 4 bytes each for width and height.
        QCOMPARE(png.at(24), '\x01'); // IHDR: bit depth 1 (two-entry palette or grey)
        scanned = QImage::fromData(png, "png");
        // Whole pixels per module, quiet zone 4; the resolution gives the physical size.
        QCOMPARE(scanned.width(), (symbolSide + 8) * modulePixels);
        // Only the symbol counts toward the printed size, not the quiet zone; dots per metre turn
        // pixels into millimetres.
        const double printed = symbolSide * modulePixels * 1000.0 / scanned.dotsPerMeterX();
        QVERIFY2(std::abs(printed - millimetres) <= 0.5, qPrintable(QString::number(printed)));
        QCOMPARE(scanned.dotsPerMeterY(), scanned.dotsPerMeterX());
        QVERIFY(apptest::IsBlackAndWhite(scanned));
        // The symbol's edge rows and columns always hold finder pattern modules, so the dark
        // bounds are the symbol itself, starting after exactly four modules.
        QCOMPARE(DarkBounds(scanned), QRect(4 * modulePixels, 4 * modulePixels,
                                            symbolSide * modulePixels, symbolSide * modulePixels));
        break;
    }
    case TQrFileFormat::Svg: {
        QFile file(request.Path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        // The whole symbol is one path. crispEdges keeps renderers from shading module edges,
        // which the black-and-white check below relies on.
        QCOMPARE(svg.count("<path"), 1);
        QVERIFY(svg.contains("shape-rendering=\"crispEdges\""));
        const QByteArray side = QByteArray::number(symbolSide + 8);
        // The viewBox is measured in modules: the symbol plus four on each side.
        QVERIFY(svg.contains("viewBox=\"0 0 " + side + ' ' + side + '"'));
        const int dpi = DpiFor(symbolSide, millimetres);
        scanned = RenderSvg(request.Path, dpi);
        QVERIFY(!scanned.isNull());
        QCOMPARE(scanned.height(), scanned.width());
        // The rendered width covers symbolSide + 8 modules, so the symbol's part is scaled by
        // symbolSide / (symbolSide + 8).
        const double printed =
            scanned.width() / double(dpi) * kMillimetresPerInch * symbolSide / (symbolSide + 8);
        QVERIFY2(std::abs(printed - millimetres) <= 0.5, qPrintable(QString::number(printed)));
        QVERIFY(apptest::IsBlackAndWhite(scanned));
        // The symbol with its quiet zone of four modules on every side, to a pixel.
        const double module = millimetres / symbolSide * dpi / kMillimetresPerInch;
        const QRect bounds = DarkBounds(scanned);
        for (const auto& [edge, wanted] :
             {std::pair(bounds.left(), 4 * module), std::pair(bounds.top(), 4 * module),
              std::pair(bounds.right() + 1, (symbolSide + 4) * module),
              std::pair(bounds.bottom() + 1, (symbolSide + 4) * module)}) {
            QVERIFY2(std::abs(edge - wanted) <= 1.0,
                     qPrintable(
                         QStringLiteral("symbol edge at %1 px, wanted %2").arg(edge).arg(wanted)));
        }
        break;
    }
    case TQrFileFormat::Pdf: {
        const int dpi = DpiFor(symbolSide, millimetres);
        scanned = apptest::RenderPdf(request.Path, dpi);
        QVERIFY(!scanned.isNull());
        // The PDF page gets the same size and quiet zone check as a printed card, and must show
        // the caption as text.
        VerifyPrintedSymbol(scanned, dpi, symbolSide, millimetres);
        QVERIFY(PdfText(request.Path).contains(QStringLiteral("Modell QR-Code")));
        break;
    }
    }
    const auto decoded = apptest::DecodePicture(scanned);
    QVERIFY2(decoded.has_value(), "zbar finds no symbol in the saved file");
    // The payload is plain ASCII, so its Latin-1 bytes are exactly what zbar returns.
    QCOMPARE(QByteArray::fromStdString(*decoded), payload.toLatin1());
}

void TestQrExport::saveProposesNameFromForm_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("fileName");
    // "/", ":" and "?" each become an underscore in the proposed name, and ".png" is added.
    QTest::newRow("model name") << int(ModellTab)
                                << QStringList{"lbModellTypen=0", "lbModellMotorTypen=0",
                                               "edModellBezeichnung=ASW 28/B: neu?"}
                                << QStringLiteral("ASW 28_B_ neu_.png");
    QTest::newRow("model without name")
        << int(ModellTab) << QStringList{"lbModellTypen=0", "lbModellMotorTypen=0"}
        << QStringLiteral("Modell-QR-Code.png");
    QTest::newRow("site name") << int(GelaendeTab)
                               << QStringList{"edOrtsbezeichnung=Wiesenplatz Süd"}
                               << QStringLiteral("Wiesenplatz Süd.png");
    // The FTP form has no site name here, so the name falls back to "Server-FTP-QR-Code".
    QTest::newRow("server without site")
        << int(FtpTab)
        << QStringList{"edFtpServer=sftp.example", "edFtpBenutzer=flug", "edFtpPasswort=pw"}
        << QStringLiteral("Server-FTP-QR-Code.png");
}

void TestQrExport::saveProposesNameFromForm() {
    QFETCH(int, tab);
    QFETCH(QStringList, form);
    QFETCH(QString, fileName);
    apptest::ClickTab(fWindow->TabControl1, tab);
    apptest::FillForm(fWindow.get(), form);
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    QVERIFY(fMessages.isEmpty());

    QList<TQrSaveRequest> proposals;
    // Records each proposal and answers with an SVG of 80 mm in the test folder, so the second
    // proposal must start from that choice.
    fWindow->SetSaveRequester([&](const TQrSaveRequest& proposal) {
        proposals << proposal;
        TQrSaveRequest request = proposal;
        request.Path = fFolder.absoluteFilePath(QStringLiteral("gewählt.svg"));
        request.Format = TQrFileFormat::Svg;
        request.SymbolMillimetres = 80;
        return std::optional<TQrSaveRequest>(request);
    });
    // The first trigger saves the SVG; the second shows what is proposed after it.
    fWindow->mnuSpeichernUnter->trigger();
    fWindow->mnuSpeichernUnter->trigger();
    QCOMPARE(proposals.size(), 2);
    QCOMPARE(QFileInfo(proposals[0].Path).fileName(), fileName);
    QCOMPARE(proposals[0].Format, TQrFileFormat::Png);
    QCOMPARE(proposals[0].SymbolMillimetres, 50.0);
    // A first save proposes PNG at 50 mm with 10 pixels per module.
    QCOMPARE(proposals[0].ModulePixels, 10);
    // The next save starts where the last one went, in its format and size.
    QCOMPARE(QFileInfo(proposals[1].Path).absolutePath(), fFolder.absolutePath());
    QCOMPARE(QFileInfo(proposals[1].Path).suffix(), QStringLiteral("svg"));
    QCOMPARE(proposals[1].SymbolMillimetres, 80.0);
    QVERIFY(fMessages.isEmpty());
}

void TestQrExport::failedSaveLeavesNoFileAndSaysWhy_data() {
    // Targets that fail for every user, root included.
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder as target")
        << QStringLiteral("dir:Wiese.png") << QStringLiteral("Wiese.png")
        << QStringLiteral("Unter diesem Namen gibt es schon einen Ordner.");
    QTest::newRow("inside a regular file")
        << QStringLiteral("file:notiz.txt") << QStringLiteral("notiz.txt/Wiese.pdf")
        << QStringLiteral("ist eine Datei, kein Ordner.");
    QTest::newRow("missing folder")
        << QString() << QStringLiteral("fehlt/Wiese.svg") << QStringLiteral("gibt es nicht.");
}

void TestQrExport::failedSaveLeavesNoFileAndSaysWhy() {
    QFETCH(QString, prepare);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    if (prepare.startsWith(QLatin1String("dir:"))) {
        QVERIFY(fFolder.mkdir(prepare.mid(4)));
    } else if (prepare.startsWith(QLatin1String("file:"))) {
        QFile file(fFolder.absoluteFilePath(prepare.mid(5)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("alt");
    }
    // The listing after the failed save must equal this one: no new file, no temporary left
    // behind.
    const QStringList before = FilesIn(fFolder.absolutePath());
    GenerateModell(ModellPayloadOfLength(60));

    TQrSaveRequest request;
    request.Path = fFolder.absoluteFilePath(target);
    // The format follows the suffix of the target, so each row also covers a different format.
    request.Format = QrFileFormatOfPath(request.Path);
    SaveAs(request);
    QCOMPARE(fMessages.size(), 1);
    const QString& message = fMessages.constFirst();
    // The message starts with the native path in German quotation marks; the reason follows in the
    // same message.
    QVERIFY2(message.startsWith(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden.")
                                    .arg(QDir::toNativeSeparators(request.Path))),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(FilesIn(fFolder.absolutePath()), before);
    // The target is not a regular file afterwards; in the folder row it is still the folder made
    // above.
    QVERIFY(!QFileInfo(request.Path).isFile());
    if (prepare.startsWith(QLatin1String("file:"))) {
        QFile file(fFolder.absoluteFilePath(prepare.mid(5)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("alt"));
    }
}

void TestQrExport::printedCardScansAtChosenSize_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("millimetres");
    QTest::newRow("28 bytes, model sticker 20 mm") << 28 << 20.0;
    QTest::newRow("300 bytes, default 50 mm") << 300 << 50.0;
    QTest::newRow("1200 bytes, 80 mm") << 1200 << 80.0;
    QTest::newRow("2953 bytes, version 40, 50 mm") << 2953 << 50.0;
    QTest::newRow("28 bytes, notice board 150 mm") << 28 << 150.0;
}

void TestQrExport::printedCardScansAtChosenSize() {
    QFETCH(int, length);
    QFETCH(double, millimetres);
    const QString payload = ModellPayloadOfLength(length);
    GenerateModell(payload);
    const int symbolSide = QrModulesOf(payload.toStdU16String(), 0).Side;

    const QString pdf = fFolder.absoluteFilePath(QStringLiteral("druck.pdf"));
    double offered = 0;
    // Records the size offered on the card, sends the printer's output to a PDF file, and sets the
    // size to print. Returning true lets printing go ahead.
    fWindow->SetPrintRequester([&](QPrinter& printer, TQrCard& card) {
        offered = card.SymbolMillimetres;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        card.SymbolMillimetres = millimetres;
        return true;
    });
    fWindow->mnuDrucken->trigger();
    // The first print offers 50 mm.
    QCOMPARE(offered, 50.0); // the default size
    QVERIFY(fMessages.isEmpty());

    const int dpi = DpiFor(symbolSide, millimetres);
    const QImage page = apptest::RenderPdf(pdf, dpi);
    QVERIFY(!page.isNull());
    VerifyPrintedSymbol(page, dpi, symbolSide, millimetres);
    const auto decoded = apptest::DecodePicture(page);
    QVERIFY2(decoded.has_value(), "zbar finds no symbol on the printed page");
    QCOMPARE(QByteArray::fromStdString(*decoded), payload.toLatin1());

    // The size chosen is offered again next time.
    fWindow->mnuDrucken->trigger();
    QCOMPARE(offered, millimetres);
}

void TestQrExport::printedServerCardNeverShowsPassword() {
    // No tab is clicked, so the generation uses the tab a new window starts on. The prefix check
    // below shows it is the FTP one.
    apptest::FillForm(fWindow.get(),
                      {"edOrtsbezeichnung=Wiesenplatz", "edOrtPlz=12345", "edOrtOrt=Wolkenbrunn",
                       "edFtpServer=sftp.fliegerclub.example", "edFtpBenutzer=flugbuch",
                       "edFtpPasswort=Geheim#42"});
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    const QString payload = fWindow->lbQRText->text();
    QVERIFY(payload.startsWith(QStringLiteral("KTX_FtpQR#")));

    const QString pdf = fFolder.absoluteFilePath(QStringLiteral("server.pdf"));
    fWindow->SetPrintRequester([&](QPrinter& printer, TQrCard&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    fWindow->mnuDrucken->trigger();
    const QString text = PdfText(pdf);
    for (const char* fact : {"Server FTP QR-Code", "Gelände: Wiesenplatz", "Ort: 12345 Wolkenbrunn",
                             "Server: sftp.fliegerclub.example", "Benutzer: flugbuch"}) {
        QVERIFY2(text.contains(QString::fromUtf8(fact)), fact);
    }
    // Neither the password nor its label may appear on the card, yet the symbol decoded from the
    // page still carries the whole payload.
    QVERIFY(!text.contains(QStringLiteral("Geheim")));
    QVERIFY(!text.contains(QStringLiteral("Passwort")));
    const QImage page = apptest::RenderPdf(pdf, 300);
    QCOMPARE(apptest::DecodePicture(page),
             std::optional<std::string>(apptest::PayloadBytes(payload)));
}

void TestQrExport::clipboardBitmapAlwaysScans_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("pictureSide"); // 0: the window's picture, copied by its button
    QTest::addColumn<int>("copySide");    // 0: worked out by the rule below
    const std::pair<const char*, QSize> windows[] = {
        {"minimum", QSize(1, 1)}, {"start", QSize()}, {"large", QSize(1600, 1100)}};
    for (const int length : {28, 150, 400, 900, 1500, 2953}) {
        for (const auto& [name, size] : windows) {
            QTest::addRow("%d bytes, %s window", length, name) << length << size << 0 << 0;
        }
    }
    // Pictures no window shows. Version 14 (73 modules, 77 columns) in 300 pixels: MX = 3,
    // exactly two of the bitmap's pixels a module; one pixel more and it is just under.
    QTest::newRow("440 bytes, 300-pixel picture, at the switch") << 440 << QSize() << 300 << 200;
    // 301 / 77 is still 3 pixels a module, but 3 × 200 < 2 × 301. The copy then takes the other
    // rule: 200 / 81 gives 2, and (73 + 8) × 2 = 162.
    QTest::newRow("440 bytes, 301-pixel picture, past the switch")
        << 440 << QSize() << 301 << (73 + 8) * 2;
    // Narrower than its columns, so MX = 0: the symbol alone, 200 / (45 + 8) = 3 pixels a module.
    QTest::newRow("150 bytes, 40-pixel picture") << 150 << QSize() << 40 << (45 + 8) * 3;
}

void TestQrExport::clipboardBitmapAlwaysScans() {
    QFETCH(int, length);
    QFETCH(QSize, window);
    QFETCH(int, pictureSide);
    QFETCH(int, copySide);
    if (window.isValid()) {
        fWindow->resize(window);
    }
    const QString payload = ModellPayloadOfLength(length);
    QImage copied;
    int side = pictureSide;
    // A given side draws the picture directly and turns it into the clipboard bitmap without the
    // window. Otherwise the window's copy button and the system clipboard are used.
    if (pictureSide > 0) {
        bool hasSymbol = false;
        const QImage picture =
            DrawQrCode(QSizeF(pictureSide, pictureSide), payload.toStdU16String(), &hasSymbol);
        QVERIFY(hasSymbol);
        copied =
            QrClipboardImage(picture, QrModulesOf(payload.toStdU16String(), QrPictureQuietZone))
                .convertToFormat(QImage::Format_ARGB32);
    } else {
        GenerateModell(payload);
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Cleared first, so an image left from before cannot pass as this copy.
        clipboard->clear();
        QTest::mouseClick(fWindow->btCopyQR, Qt::LeftButton);
        copied = clipboard->image().convertToFormat(QImage::Format_ARGB32);
        // The rule below works from the width of the picture the window shows.
        side = fWindow->QrPicture().width();
    }
    QVERIFY(apptest::IsBlackAndWhite(copied));
    if (copySide > 0) {
        QCOMPARE(copied.size(), QSize(copySide, copySide));
    }

    // The rule, worked out here from the picture: S, Columns = N + 4, MX = S / Columns.
    const int symbolSide = QrModulesOf(payload.toStdU16String(), 0).Side;
    // For example, in the 300-pixel row with 73 modules, 300 / 77 = 3, and 3 × 200 ≥ 2 × 300, so
    // the copy is 200 pixels square.
    const int moduleSide = side / (symbolSide + 4);
    if (moduleSide * 200 >= 2 * side) {
        QCOMPARE(copied.size(), QSize(200, 200));
        // In the 200-pixel case the two leftmost columns must be white.
        QVERIFY(apptest::IsAllWhite(copied.copy(0, 0, 2, 200)));
    } else {
        // At least two pixels a module. In the 40-pixel row, 200 / 53 = 3, so the copy is 159
        // pixels square.
        const int k = std::max(2, 200 / (symbolSide + 8));
        QCOMPARE(copied.size(), QSize((symbolSide + 8) * k, (symbolSide + 8) * k));
        // The first 4 × k columns are the left quiet zone and must be white.
        QVERIFY(apptest::IsAllWhite(copied.copy(0, 0, 4 * k, copied.height())));
    }
    const auto decoded = apptest::DecodePicture(copied);
    QVERIFY2(decoded.has_value(), "zbar finds no symbol on the clipboard");
    QCOMPARE(QByteArray::fromStdString(*decoded), payload.toLatin1());
}

void TestQrExport::dragCarriesPngAndPayload() {
    const QString payload = ModellPayloadOfLength(500);
    std::unique_ptr<QMimeData> dragged;
    // The starter receives the drag data instead of starting a real drag, so the test can inspect
    // it.
    fWindow->QrDragSource()->SetDragStarter(
        [&dragged](std::unique_ptr<QMimeData> data) { dragged = std::move(data); });
    QWidget* frame = fWindow->rctQR;
    // A point 40 pixels inside the picture's top-left corner; the move goes 30 pixels further in
    // each direction.
    const QPoint start = fWindow->ImageBigFtpCode->geometry().topLeft() + QPoint(40, 40);
    const auto dragFrom = [&](QPoint from) {
        QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(frame, from + QPoint(30, 30));
        QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 30));
    };
    dragFrom(start);
    // Before anything is generated a drag yields no data.
    QVERIFY(!dragged); // nothing shown, nothing to drag

    GenerateModell(payload);
    // The frame's padding around the picture is not the picture.
    const QPoint padding = fWindow->ImageBigFtpCode->geometry().topLeft() - QPoint(3, 3);
    QVERIFY(frame->rect().contains(padding));
    dragFrom(padding);
    QVERIFY(!dragged);
    dragFrom(start);
    QVERIFY(dragged);
    QCOMPARE(dragged->text(), payload);
    QVERIFY(dragged->hasFormat(QStringLiteral("image/png")));
    const QImage png = QImage::fromData(dragged->data(QStringLiteral("image/png")), "png");
    // The PNG in the drag data decodes to the payload, and the image form has the same size as
    // that PNG.
    QCOMPARE(apptest::DecodePicture(png), std::optional<std::string>(payload.toStdString()));
    QCOMPARE(qvariant_cast<QImage>(dragged->imageData()).size(), png.size());
}

void TestQrExport::safeFileBaseName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << QStringLiteral("ASW 28") << QStringLiteral("ASW 28");
    QTest::newRow("umlauts stay") << QStringLiteral("Gelände Süd") << QStringLiteral("Gelände Süd");
    QTest::newRow("separators") << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j")
                                << QStringLiteral("a_b_c_d_e_f_g_h_i_j");
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc") << QStringLiteral("a_b_c");
    QTest::newRow("outer blanks and dots")
        << QStringLiteral(" ..Platz.. ") << QStringLiteral("Platz");
    // A name that strips to nothing gets the fallback passed as the second argument.
    QTest::newRow("only dots") << QStringLiteral("...") << QStringLiteral("QR-Code");
    QTest::newRow("empty") << QString() << QStringLiteral("QR-Code");
    // Names are cut to 80 UTF-16 units.
    QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(80, QLatin1Char('x'));
    // The astral character takes two units, the 80th and 81st. Cutting after 80 would split the
    // pair, so the whole character goes and 79 units remain.
    QTest::newRow("astral character across the cut")
        << QString(79, QLatin1Char('x')) + QStringLiteral("\U0001F6E9yy")
        << QString(79, QLatin1Char('x'));
    // Here the pair takes the 79th and 80th units, so it fits and only the "yy" after it is cut.
    QTest::newRow("astral character before the cut")
        << QString(78, QLatin1Char('x')) + QStringLiteral("\U0001F6E9yy")
        << QString(78, QLatin1Char('x')) + QStringLiteral("\U0001F6E9");
}

void TestQrExport::safeFileBaseName() {
    QFETCH(QString, name);
    QFETCH(QString, safe);
    // Every row passes the same fallback, "QR-Code".
    QCOMPARE(QrSafeFileBaseName(name, QStringLiteral("QR-Code")), safe);
}

void TestQrExport::savePathFollowsTheTypedSuffix_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter"); // the format chosen in the dialog's filter
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    const int png = int(TQrFileFormat::Png);
    const int svg = int(TQrFileFormat::Svg);
    const int pdf = int(TQrFileFormat::Pdf);
    // A known suffix, in any case, decides the format over the filter. No suffix, an unknown one,
    // or a dot within the name gets the filter's suffix added; a suffix in a folder name does not
    // count.
    QTest::newRow("no suffix, PNG filter") << "/p/karte" << png << "/p/karte.png" << png;
    QTest::newRow("no suffix, PDF filter") << "/p/karte" << pdf << "/p/karte.pdf" << pdf;
    QTest::newRow("SVG suffix, PNG filter") << "/p/karte.svg" << png << "/p/karte.svg" << svg;
    QTest::newRow("PNG suffix, SVG filter") << "/p/karte.png" << svg << "/p/karte.png" << png;
    QTest::newRow("PDF suffix in capitals") << "/p/karte.PDF" << png << "/p/karte.PDF" << pdf;
    QTest::newRow("dot inside the name") << "/p/St. Peter" << svg << "/p/St. Peter.svg" << svg;
    QTest::newRow("suffix of another format") << "/p/karte.jpg" << pdf << "/p/karte.jpg.pdf" << pdf;
    QTest::newRow("suffix only in the folder")
        << "/p/alt.svg/karte" << png << "/p/alt.svg/karte.png" << png;
}

void TestQrExport::savePathFollowsTheTypedSuffix() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, path);
    QFETCH(int, format);
    // Starting from a different format shows that QrSavePath writes the format through the
    // pointer.
    auto chosen = TQrFileFormat((format + 1) % 3); // anything but the format wanted
    QCOMPARE(QrSavePath(typed, TQrFileFormat(filter), &chosen), path);
    QCOMPARE(int(chosen), format);
}

// QTEST_MAIN here, unlike the hand-written main in the build test, provides the widget application
// that the window and dialogs need.
QTEST_MAIN(TestQrExport)
#include "tst_QrExport.moc"
