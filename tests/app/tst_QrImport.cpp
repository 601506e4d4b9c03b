// Reading a QR picture back into the form: every tab's symbol, saved or copied, opens into a
// fresh window with the same fields and the same payload; foreign, broken and hostile pictures
// leave the form untouched with a message.

#include "AppTestSupport.h"
#include "Main.h"
#include "PayloadBuilder.h"
#include "QrExport.h"
#include "QrImport.h"
#include "QrRenderer.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

using apptest::ClickTab;
using apptest::FillForm;

namespace {

using apptest::PictureOf;
using apptest::PngHeaderOnly;

// Indices of the pages in TabControl1, as these tests select them with ClickTab and as the
// snapshot's "tab=" line records them.
enum Tab { FtpTab = 0, ModellTab = 1, GelaendeTab = 2 };

// Every window of these tests lives on this day.
const QDate kHeute(2026, 12, 12);

// Every value the form shows, one "objectName=value" line each, in a fixed order.
QStringList FormSnapshot(const TKVEX_QR_RozazivazudurDlg& window) {
    // The first line records the current page, so a snapshot also notices when an import switches
    // tabs.
    QStringList lines;
    lines << QStringLiteral("tab=%1").arg(window.TabControl1->currentIndex());
    for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        // Line edits with an empty object name are left out; lists, combos and buttons below are
        // listed whatever their name.
        if (!edit->objectName().isEmpty()) {
            lines << edit->objectName() + QLatin1Char('=') + edit->text();
        }
    }
    for (const QListWidget* list : window.findChildren<QListWidget*>()) {
        QString ticked;
        // Each item gives one character, "x" if ticked and "-" if not. Three items with only the
        // second ticked give "name=-x-".
        for (int k = 0; k < list->count(); ++k) {
            ticked +=
                list->item(k)->checkState() == Qt::Checked ? QLatin1Char('x') : QLatin1Char('-');
        }
        lines << list->objectName() + QLatin1Char('=') + ticked;
    }
    for (const QComboBox* combo : window.findChildren<QComboBox*>()) {
        lines << combo->objectName() + QLatin1Char('=') + QString::number(combo->currentIndex());
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Only checkable buttons have a state worth comparing, so checkboxes and radio buttons
        // each give 0 or 1.
        if (button->isCheckable()) {
            lines << button->objectName() + QLatin1Char('=') + QString::number(button->isChecked());
        }
    }
    // Sorting makes the result independent of the order findChildren returns. Two windows with
    // equal values therefore give equal lists.
    lines.sort();
    return lines;
}

// Builds a server payload from the fixed prefix and the plain field text, scrambled with
// PayloadScrambleKey, going through std::u16string both ways. Tests use it to feed hand-written
// server fields, such as "s;u;p;2222;/x;0;T;;;;", into pictures and the clipboard.
QString ScrambledServerPayload(const QString& plain) {
    return QStringLiteral("KTX_FtpQR#") +
           QString::fromStdU16String(ScrambleQrText(plain.toStdU16String(), PayloadScrambleKey));
}

// A coordinate as the window writes it: with the system's decimal separator.
QString Local(QString number) {
    // replace works on the copy taken by value. With a comma as separator, "47.808000" becomes
    // "47,808000", which is the text the form shows and the snapshot compares.
    return number.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// FillForm, except that an edit's text with characters beyond U+FFFF, which typing key by key
// cannot give, is set whole.
void FillFormExactly(QWidget* form, const QStringList& assignments) {
    // FillForm runs first, so every kind of field is handled its usual way. Afterwards only the
    // edits whose value holds surrogates, such as "😀" or "𝄞" (two UTF-16 units each), are
    // overwritten whole with setText.
    FillForm(form, assignments);
    for (const QString& assignment : assignments) {
        // Taking the section from index 1 to the end keeps any further '=' inside the value. An
        // assignment without '=', such as "rbFTPSMode", gives an empty value and is left to
        // FillForm.
        const QString value = assignment.section(QLatin1Char('='), 1);
        auto* edit = form->findChild<QLineEdit*>(assignment.section(QLatin1Char('='), 0, 0));
        if (edit != nullptr &&
            std::any_of(value.begin(), value.end(), [](QChar c) { return c.isSurrogate(); })) {
            edit->setText(value);
        }
    }
}

// The process's peak and current resident memory, in MB.
long PeakRssMb() {
    // getrusage reports ru_maxrss in kilobytes on Linux, so dividing by 1024 gives whole MB,
    // rounded down.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}
long CurrentRssMb() {
    // The second field of statm counts resident pages. With 4096-byte pages, 51200 pages give
    // 51200 × 4 / 1024 = 200 MB.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        // refusesWhatIsNotOneOfOurCodes requires a value above 0, so if this file can't be read,
        // that row fails instead of comparing against 0.
        return 0;
    }
    // value(1) gives an empty array, and so 0 pages, when the line has fewer than two fields.
    const long pages = statm.readAll().split(' ').value(1).toLong();
    return pages * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Starts the high-water mark afresh at today's memory, where the kernel allows it, and returns
// it. Otherwise the mark of the whole run stays: a big row before, or memory the sanitizer's
// allocator has given back since, would leave it far above today's memory.
long RestartPeakRssMb() {
    // On Linux, writing "5" to clear_refs asks the kernel to reset the peak resident size. The
    // temporary stream is flushed and closed at the end of this statement, before the peak is
    // read. A failed write reports nothing, and the old mark is returned.
    std::ofstream("/proc/self/clear_refs") << "5";
    return PeakRssMb();
}

// Whether an action lifted resident memory 200 MB above what it was before: only a mark that
// rose during the action counts.
bool SpikedBy200Mb(long rssBefore, long peakBefore, long peakAfter) {
    // Example: 150 MB resident, the mark restarted to 150, then 380 afterwards. The mark rose and
    // 380 ≥ 350, so this is a spike. If the mark stayed at 900 from an earlier row and did not
    // move, peakAfter equals peakBefore and nothing counts.
    return peakAfter != peakBefore && peakAfter >= rssBefore + 200;
}

} // namespace

// QtTest runs each private slot as a test, calling init before and cleanup after each one, and
// once per row for slots that have a matching _data slot.
class TestQrImport : public QObject {
    Q_OBJECT

  private slots:
    // Each test and each data row gets a new temporary folder, an empty message list and a new
    // main window.
    void init();
    void cleanup();

    void menuOffersOpenAndPaste();
    void bytesBecomeTextByTheEncodersRules_data();
    void bytesBecomeTextByTheEncodersRules();
    void everyTabReadsBackIntoAFreshForm_data();
    void everyTabReadsBackIntoAFreshForm();
    void keepsFieldsThePayloadDoesNotCarry();
    void guestDateOfAnEarlierDayIsNamed();
    void droppedFileOrPictureIsRead();
    void refusesWhatIsNotOneOfOurCodes_data();
    void refusesWhatIsNotOneOfOurCodes();
    void pastedPayloadMeetsTheFormAtItsLimits_data();
    void pastedPayloadMeetsTheFormAtItsLimits();
    void hugePictureOnTheClipboardIsRefusedFromItsHeader();
    void decodedPictureOnTheClipboardAtItsLimit_data();
    void decodedPictureOnTheClipboardAtItsLimit();
    void decodeTimeOfAVersion40Picture();

  private:
    // Opens `path` through "QR-Code öffnen…".
    void Open(TKVEX_QR_RozazivazudurDlg& window, const QString& path);
    // Writes the picture into the temporary folder, with QImage choosing the format from the
    // name's suffix. Returns the full path, or an empty string if saving failed.
    QString Save(const QImage& picture, const QString& name);

    // New for each test; its files go with it in cleanup.
    std::unique_ptr<QTemporaryDir> fDir;
    std::unique_ptr<TKVEX_QR_RozazivazudurDlg> fWindow;
    // Every message either window would show lands here in order, so tests can compare the exact
    // list instead of facing a dialog.
    QStringList fMessages;
};

void TestQrImport::init() {
    // A QTemporaryDir removes its folder and contents when destroyed.
    fDir = std::make_unique<QTemporaryDir>();
    QVERIFY(fDir->isValid());
    fMessages.clear();
    fWindow = std::make_unique<TKVEX_QR_RozazivazudurDlg>();
    fWindow->SetMessageSink([this](const QString& message) { fMessages << message; });
    // A fixed day makes guest-access dates, and the messages naming them, the same on whatever day
    // the tests run.
    fWindow->SetTodaySource([] { return kHeute; });
    fWindow->show();
    // Clicks, clipboard actions and drops sent later need a window that is actually shown.
    QVERIFY(QTest::qWaitForWindowExposed(fWindow.get()));
}

void TestQrImport::cleanup() {
    // The window is destroyed before the folder that holds the files it read.
    fWindow.reset();
    fDir.reset();
}

void TestQrImport::Open(TKVEX_QR_RozazivazudurDlg& window, const QString& path) {
    // The chooser returns path without asking. menuOffersOpenAndPaste expects an empty path to
    // change nothing and say nothing, as a cancelled dialog would.
    window.SetOpenFileChooser([path] { return path; });
    // Triggering the action takes the same route as choosing the menu item or pressing Ctrl+O.
    window.mnuQrOeffnen->trigger();
}

QString TestQrImport::Save(const QImage& picture, const QString& name) {
    const QString path = fDir->filePath(name);
    if (!picture.save(path)) {
        return {};
    }
    return path;
}

void TestQrImport::menuOffersOpenAndPaste() {
    // The order of the first two actions in the Datei menu is checked, not only that they exist.
    const QList<QAction*> actions = fWindow->mnuDatei->actions();
    QVERIFY(actions.size() >= 2);
    QCOMPARE(actions.at(0), fWindow->mnuQrOeffnen);
    QCOMPARE(actions.at(1), fWindow->mnuQrAusZwischenablage);
    // Removing '&' strips the mnemonic marker, so the check does not depend on which letter is
    // underlined.
    QCOMPARE(fWindow->mnuQrOeffnen->text().remove(QLatin1Char('&')),
             QStringLiteral("QR-Code öffnen…"));
    QCOMPARE(fWindow->mnuQrAusZwischenablage->text().remove(QLatin1Char('&')),
             QStringLiteral("QR-Code aus Zwischenablage"));
    QCOMPARE(fWindow->mnuQrOeffnen->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(fWindow->mnuQrAusZwischenablage->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    // Without acceptDrops, the drag events in droppedFileOrPictureIsRead would not be accepted.
    QVERIFY(fWindow->acceptDrops());

    // A cancelled file dialog changes nothing and says nothing.
    const QStringList before = FormSnapshot(*fWindow);
    Open(*fWindow, QString());
    QCOMPARE(FormSnapshot(*fWindow), before);
    QVERIFY(fMessages.isEmpty());
}

void TestQrImport::bytesBecomeTextByTheEncodersRules_data() {
    // One row per byte sequence; the resulting text is compared exactly.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // empty: refused
    // A lone E4 byte is not valid UTF-8, so it is read as the Latin-1 ä.
    QTest::newRow("Latin-1 umlaut") << QByteArray("Gel\xE4nde") << QStringLiteral("Gelände");
    QTest::newRow("UTF-8 above U+00FF")
        << QByteArray("\xE2\x82\xAC \xC3\xA4") << QStringLiteral("€ ä");
    QTest::newRow("astral") << QByteArray("\xF0\x9F\x98\x80") << QStringLiteral("😀");
    // Valid UTF-8 of Latin-1 characters only: the encoder would have written ä as one byte.
    QTest::newRow("UTF-8 form of Latin-1 text") << QByteArray("\xC3\xA4") << QStringLiteral("Ã¤");
    // E2 82 is a cut-off three-byte UTF-8 sequence, so both bytes are taken as Latin-1: â and the
    // control character U+0082.
    QTest::newRow("not UTF-8") << QByteArray("\xE2\x82") << QStringLiteral("â\u0082");
    // The byte-order mark EF BB BF commits the reading to UTF-8 and is dropped from the text.
    QTest::newRow("mark, then UTF-8") << QByteArray("\xEF\xBB\xBF\xC3\xA4") << QStringLiteral("ä");
    // After the mark the bytes must be UTF-8. A lone E4 is refused here instead of falling back to
    // Latin-1.
    QTest::newRow("mark, then not UTF-8") << QByteArray("\xEF\xBB\xBF\xE4") << QString();
}

void TestQrImport::bytesBecomeTextByTheEncodersRules() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The result carries either a value in Wert or, when Wert is empty, a message saying why.
    const TQrSchritt<std::u16string> result = QrBytesToText(bytes);
    // An empty expected text marks a refusal, and a refusal must carry exactly the UTF-8 message.
    if (text.isEmpty()) {
        QVERIFY(!result.Wert);
        QCOMPARE(result.Message, QStringLiteral("Der QR-Code enthält kein gültiges UTF-8."));
    } else {
        QVERIFY(result.Wert);
        QCOMPARE(QString::fromStdU16String(*result.Wert), text);
    }
}

void TestQrImport::everyTabReadsBackIntoAFreshForm_data() {
    // Each row fills one tab, builds its code, and carries it to a second window in one of three
    // ways.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("form");
    // "file" (saved and opened), "picture" or "text" (copied and pasted)
    QTest::addColumn<QString>("via");

    // The user name has '#', the password '€' and an astral emoji, and the folder an umlaut, so
    // separator and encoding cases travel with the payload.
    const QStringList server = {
        QStringLiteral("edFtpServer=sftp.fliegerclub.example"),
        QStringLiteral("edFtpBenutzer=flug # buch"),
        QStringLiteral("edFtpPasswort=Geh€im 😀"),
        QStringLiteral("edFtpVerzeichnis=/logs/Müller"),
    };
    // Coordinates are written with the system separator because the form rebuilds them that way,
    // and the snapshots compare text.
    const QStringList site = {
        QStringLiteral("edOrtsbezeichnung=Flugplatz Nord #1"),
        QStringLiteral("edOrtStrasse=Hauptstraße 1"),
        QStringLiteral("edOrtPlz=79379"),
        QStringLiteral("edOrtOrt=Müllheim"),
        QStringLiteral("edLatitude=") + Local(QStringLiteral("47.808000")),
        QStringLiteral("edLongitude=") + Local(QStringLiteral("-7.625500")),
    };
    // FTPS with port 2121 and guest access ticked, on the day kHeute.
    QTest::newRow("server with site, FTPS, guest today, file")
        << int(FtpTab)
        << (site + server +
            QStringList{QStringLiteral("cbFtpGastZugang=1"), QStringLiteral("rbFTPSMode"),
                        QStringLiteral("edFtpPort=2121")})
        << "file";
    QTest::newRow("server without site, SFTP, clipboard") << int(FtpTab) << server << "picture";
    QTest::newRow("server, copied as text") << int(FtpTab) << site + server << "text";
    QTest::newRow("site, file") << int(GelaendeTab) << site << "file";
    QTest::newRow("site, clipboard") << int(GelaendeTab) << site << "picture";
    // The model name has quotes, Ö and the astral 𝄞, which FillFormExactly sets whole. The channel
    // carries a '#'.
    const QStringList model = {
        QStringLiteral("edModellBezeichnung=ASW 28 \"Ö\" 𝄞"),
        QStringLiteral("lbModellTypen=1,3,7"),
        QStringLiteral("lbModellMotorTypen=0,4"),
        QStringLiteral("cbGewichtsklasse=4"),
        QStringLiteral("cbFrequenz=6"),
        QStringLiteral("edPilotenname=Jörg Weiß"),
        QStringLiteral("edKanal=7#"),
        QStringLiteral("cbSchulungsnachweisVorhanden=1"),
    };
    QTest::newRow("model, file") << int(ModellTab) << model << "file";
    // The same model with cbEinzelflugerfassung ticked as well.
    QTest::newRow("timer, clipboard")
        << int(ModellTab) << (model + QStringList{QStringLiteral("cbEinzelflugerfassung=1")})
        << "picture";
}

void TestQrImport::everyTabReadsBackIntoAFreshForm() {
    QFETCH(int, tab);
    QFETCH(QStringList, form);
    QFETCH(QString, via);

    ClickTab(fWindow->TabControl1, tab);
    FillFormExactly(fWindow.get(), form);
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    fMessages.clear(); // a mode switch builds with its own messages on the way
    // Both the expected payload and the snapshot are taken from the filled window after
    // generating, so a row only has to be a form the window accepts.
    const std::u16string payload = fWindow->MakeQrText();
    QVERIFY(!payload.empty());
    const QStringList filled = FormSnapshot(*fWindow);

    // The second window's sink feeds the same fMessages, so a message from either window fails the
    // check below.
    TKVEX_QR_RozazivazudurDlg fresh;
    fresh.SetMessageSink([this](const QString& message) { fMessages << message; });
    fresh.SetTodaySource([] { return kHeute; });
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    if (via == QLatin1String("picture") || via == QLatin1String("text")) {
        // btCopyQRText leaves the payload on the clipboard as text, btCopyQR leaves the picture.
        // Either way, the fresh window reads it through its own paste action.
        QTest::mouseClick(via == QLatin1String("text") ? fWindow->btCopyQRText : fWindow->btCopyQR,
                          Qt::LeftButton);
        fresh.mnuQrAusZwischenablage->trigger();
    } else {
        // Saved through "Speichern unter…" as a PNG, as the user would.
        const QString path = fDir->filePath(QStringLiteral("code.png"));
        // The requester keeps the window's proposal but forces this path and PNG, so no dialog
        // opens.
        fWindow->SetSaveRequester([path](const TQrSaveRequest& proposal) {
            TQrSaveRequest request = proposal;
            request.Path = path;
            request.Format = TQrFileFormat::Png;
            return std::optional<TQrSaveRequest>(request);
        });
        fWindow->mnuSpeichernUnter->trigger();
        QVERIFY(QFile::exists(path));
        Open(fresh, path);
    }

    // On failure, the collected messages are printed one per line.
    QVERIFY2(fMessages.isEmpty(), qPrintable(fMessages.join(QLatin1Char('\n'))));
    // The fresh window must rebuild the identical payload, show it in its label and match the
    // filled form field for field.
    QCOMPARE(fresh.MakeQrText(), payload);
    QCOMPARE(fresh.lbQRText->text(), QString::fromStdU16String(payload));
    QCOMPARE(FormSnapshot(fresh), filled);
    QVERIFY(fresh.btCopyQR->isEnabled());
    // The picture the fresh window now shows must decode to the bytes PayloadBytes makes from that
    // payload.
    const auto decoded = apptest::DecodePicture(fresh.QrPicture());
    QVERIFY(decoded.has_value());
    QCOMPARE(*decoded, apptest::PayloadBytes(QString::fromStdU16String(payload)));
}

void TestQrImport::keepsFieldsThePayloadDoesNotCarry() {
    // The model tab is chosen first, so the import's switch to the site tab shows in the snapshot.
    ClickTab(fWindow->TabControl1, ModellTab);
    // Fields on three tabs are filled, so the comparison below also covers fields a site code does
    // not carry.
    FillForm(fWindow.get(),
             {QStringLiteral("lbModellTypen=2"), QStringLiteral("edKanal=12"),
              QStringLiteral("edFtpServer=srv"), QStringLiteral("edOrtStrasse=Alter Weg 3"),
              QStringLiteral("edOrtsbezeichnung=Alter Platz")});
    const QStringList before = FormSnapshot(*fWindow);

    // A site code: the site's six fields change, nothing else does.
    Open(*fWindow, Save(PictureOf(QStringLiteral("Gelaende#Neuer Platz;;;Ort;1.500000;"
                                                 "2.000000")),
                        QStringLiteral("site.bmp")));
    // The payload carries the name "Neuer Platz", an empty street and postcode, the town "Ort",
    // and latitude 1.5 and longitude 2.0, in that order. The empty street replaces "Alter Weg 3".
    QVERIFY(fMessages.isEmpty());
    QCOMPARE(fWindow->TabControl1->currentWidget(), fWindow->tsGelaendeDaten);
    QCOMPARE(fWindow->edOrtsbezeichnung->text(), QStringLiteral("Neuer Platz"));
    QCOMPARE(fWindow->edOrtStrasse->text(), QString());
    QCOMPARE(fWindow->edLatitude->text(), Local(QStringLiteral("1.500000")));
    // Both snapshots drop the tab line and the listed site lines. What remains, including the
    // model and server fields, must be identical.
    QStringList changed = FormSnapshot(*fWindow);
    for (const char* field :
         {"tab", "edOrtsbezeichnung", "edOrtStrasse", "edOrtOrt", "edLatitude", "edLongitude"}) {
        const QString prefix = QLatin1String(field) + QLatin1Char('=');
        changed.removeIf([&](const QString& line) { return line.startsWith(prefix); });
    }
    QStringList unchanged = before;
    for (const char* field :
         {"tab", "edOrtsbezeichnung", "edOrtStrasse", "edOrtOrt", "edLatitude", "edLongitude"}) {
        const QString prefix = QLatin1String(field) + QLatin1Char('=');
        unchanged.removeIf([&](const QString& line) { return line.startsWith(prefix); });
    }
    QCOMPARE(changed, unchanged);

    // A server code without site carries only the blank name: street and town stay.
    FillForm(fWindow.get(), {QStringLiteral("edOrtStrasse=Bleibt 1")});
    // The test reads back port 2222 in edFtpPort, FTPS checked alongside the T, and a blank site
    // name from the trailing empty fields.
    const QString server = ScrambledServerPayload(QStringLiteral("s;u;p;2222;/x;0;T;;;;"));
    Open(*fWindow, Save(PictureOf(server), QStringLiteral("server.png")));
    QVERIFY(fMessages.isEmpty());
    QCOMPARE(fWindow->TabControl1->currentWidget(), fWindow->tsFTPDaten);
    QCOMPARE(fWindow->edOrtsbezeichnung->text(), QString());
    QCOMPARE(fWindow->edOrtStrasse->text(), QStringLiteral("Bleibt 1"));
    // edOrtOrt keeps "Ort", which came from the site code opened before.
    QCOMPARE(fWindow->edOrtOrt->text(), QStringLiteral("Ort"));
    QVERIFY(fWindow->rbFTPSMode->isChecked());
    QCOMPARE(fWindow->edFtpPort->text(), QStringLiteral("2222"));
    QCOMPARE(fWindow->edKanal->text(), QStringLiteral("12"));
    // The rebuilt payload equals the opened one character for character, prefix and scrambling
    // included.
    QCOMPARE(QString::fromStdU16String(fWindow->MakeQrText()), server);
}

void TestQrImport::guestDateOfAnEarlierDayIsNamed() {
    // Guest access is set in these fields, as the checked cbFtpGastZugang after the import shows.
    const TFtpFelder ftp{u"srv", u"gast", u"pw", u"21", u"/", true, true};
    const TGelaendeFelder platz{u"Platz", u"", u"", u"", u"0.000000", u"0.000000"};
    // The code is built for 5 March 2020 with '.' as the separator, whatever locale runs the test.
    const TPayloadResult earlier = MakeFtpQrText(ftp, platz, TDatum{2020, 3, 5}, u'.');
    Open(*fWindow,
         Save(PictureOf(QString::fromStdU16String(earlier.Text)), QStringLiteral("gast.png")));

    // Exactly one message, naming the code's day and kHeute in day.month.year form. The past tense
    // "galt" is used for a day before today.
    QCOMPARE(fMessages, QStringList{QStringLiteral("Der Gastzugang im QR-Code galt für den "
                                                   "05.03.2020. Der angezeigte Code gilt für "
                                                   "heute, den 12.12.2026.")});
    QVERIFY(fWindow->cbFtpGastZugang->isChecked());
    QVERIFY(fWindow->rbFTPSMode->isChecked());
    QCOMPARE(fWindow->edFtpPort->text(), QStringLiteral("21"));
    // After the import, the form shows a code for kHeute, built with the system's decimal mark
    // because the form writes coordinates that way. So the expected code is built the same way,
    // not with '.'.
    const TPayloadResult todays = MakeFtpQrText(ftp, platz, TDatum{2026, 12, 12},
                                                QLocale::system().decimalPoint().at(0).unicode());
    QCOMPARE(fWindow->MakeQrText(), todays.Text);

    // A day still to come is named too; today's own code needs no word.
    fMessages.clear();
    const TPayloadResult later = MakeFtpQrText(ftp, platz, TDatum{2027, 1, 2}, u'.');
    Open(*fWindow,
         Save(PictureOf(QString::fromStdU16String(later.Text)), QStringLiteral("spaeter.png")));
    // For a day after today the wording is "gilt".
    QCOMPARE(fMessages, QStringList{QStringLiteral("Der Gastzugang im QR-Code gilt für den "
                                                   "02.01.2027. Der angezeigte Code gilt für "
                                                   "heute, den 12.12.2026.")});
    fMessages.clear();
    // todays.Text was built with the system separator and for kHeute, so opening it gives no
    // message and the shown code is unchanged.
    Open(*fWindow,
         Save(PictureOf(QString::fromStdU16String(todays.Text)), QStringLiteral("heute.png")));
    QVERIFY(fMessages.isEmpty());
    QCOMPARE(fWindow->MakeQrText(), todays.Text);
}

void TestQrImport::droppedFileOrPictureIsRead() {
    const QString payload = QStringLiteral("Modell#M1;E1;G2;F0;K;S;BDrop;N0;");
    const QImage picture = PictureOf(payload);

    // Sends an enter event and then a drop at the window's centre, as a drag from another program
    // would. The enter event must be accepted, or a real drag never reaches the drop.
    const auto drop = [this](QMimeData& mime) {
        const QPoint centre = fWindow->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fWindow.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fWindow.get(), &dropped);
    };

    QMimeData file;
    // Saved as JPEG, so the lossy compression must not stop the reading.
    file.setUrls({QUrl::fromLocalFile(Save(picture, QStringLiteral("drop.jpg")))});
    drop(file);
    QVERIFY2(fMessages.isEmpty(), qPrintable(fMessages.join(QLatin1Char('\n'))));
    QCOMPARE(QString::fromStdU16String(fWindow->MakeQrText()), payload);

    QMimeData image;
    // This time a decoded picture is carried in the mime data instead of a file URL. The "Timer#"
    // code must tick cbEinzelflugerfassung.
    image.setImageData(PictureOf(QStringLiteral("Timer#M1;E1;G2;F0;K;S;BDrop;N0;")));
    drop(image);
    QVERIFY(fMessages.isEmpty());
    QVERIFY(fWindow->cbEinzelflugerfassung->isChecked());
}

void TestQrImport::refusesWhatIsNotOneOfOurCodes_data() {
    QTest::addColumn<QString>("file");     // in the temporary folder, made by the test
    QTest::addColumn<QByteArray>("bytes"); // the file's contents
    QTest::addColumn<QString>("message");  // the start of the message

    // Encodes the picture into an in-memory byte array in the given format. Despite the lambda's
    // name, "JPG" is passed below for a JPEG.
    const auto png = [](const QImage& picture, const char* format = "PNG") {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    };
    // Foreign codes share this start of the message and differ in the reason that follows.
    const QString fremd = QStringLiteral("Das ist kein Code von KVEX QR-Rozazivazudur: ");
    QTest::newRow("web address") << "url.png"
                                 << png(PictureOf(QStringLiteral("https://example.org/")))
                                 << fremd + QStringLiteral("er enthält eine Internetadresse.");
    QTest::newRow("Wi-Fi code") << "wlan.png"
                                << png(PictureOf(QStringLiteral("WIFI:S:Verein;T:WPA;P:x;;")))
                                << fremd + QStringLiteral("er enthält WLAN-Zugangsdaten.");
    // Modelltyp 9 lies outside 0 to 7, so a payload with our prefix is still refused, naming the
    // field.
    QTest::newRow("broken payload of ours")
        << "kaputt.png" << png(PictureOf(QStringLiteral("Modell#M9;E1;G2;F0;K;S;B;N0;")))
        << QStringLiteral("Im Modell-Code gibt es Modelltyp 9 nicht (erlaubt: 0 bis 7).");

    // Two codes side by side on one 820 × 400 picture, drawn at x 0 and x 420.
    QImage two(820, 400, QImage::Format_ARGB32);
    two.fill(Qt::white);
    {
        // The painter ends with this block, so painting is finished before png(two) encodes the
        // picture.
        QPainter painter(&two);
        painter.drawImage(0, 0, PictureOf(QStringLiteral("Modell#M1;E1;G2;F0;K;S;BA;N0;")));
        painter.drawImage(420, 0, PictureOf(QStringLiteral("Modell#M1;E1;G2;F0;K;S;BB;N0;")));
    }
    QTest::newRow("two codes") << "zwei.png" << png(two)
                               << QStringLiteral("Das Bild enthält 2 QR-Codes; es darf nur "
                                                 "einer sein.");
    QImage white(300, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    QTest::newRow("no code") << "weiss.jpg" << png(white, "JPG")
                             << QStringLiteral("Im Bild wurde kein QR-Code gefunden.");

    // Hostile files.
    QTest::newRow("zero-size") << "leer.png" << QByteArray()
                               << QStringLiteral("Die Datei \"leer.png\" ist leer.");
    // The first half of a real PNG. Its message is left empty, so the test accepts either refusal
    // wording.
    const QByteArray real = png(PictureOf(QStringLiteral("Modell#M1;E1;G2;F0;K;S;B;N0;")));
    QTest::newRow("truncated PNG") << "halb.png" << real.left(real.size() / 2) << QString();
    // 400 megapixels, which must be refused from the header alone.
    QTest::newRow("20000 x 20000 header")
        << "riesig.png" << PngHeaderOnly(20000, 20000)
        << QStringLiteral("Die Datei \"riesig.png\" ist mit 20000 × 20000 Pixeln zu groß: "
                          "höchstens 50 Megapixel werden gelesen.");
    // The limits, each exactly and one step over: pixels from the header, then the bytes the
    // decoded picture would take (16 bits a channel reach them below 50 megapixels).
    QTest::newRow("header of exactly 50 megapixels")
        << "grenze.png" << PngHeaderOnly(10000, 5000)
        << QStringLiteral("Die Datei \"grenze.png\" ist kein lesbares Bild.");
    // 14041 × 3561 = 50,000,001 pixels, one more than 10000 × 5000 = 50,000,000. The header at the
    // limit passes the size check and only then fails as unreadable, since no image data follows
    // it.
    QTest::newRow("header one pixel over 50 megapixels")
        << "drueber.png" << PngHeaderOnly(14041, 3561)
        << QStringLiteral("Die Datei \"drueber.png\" ist mit 14041 × 3561 Pixeln zu groß: "
                          "höchstens 50 Megapixel werden gelesen.");
    // 16 bits a channel and PNG colour type 6 (RGBA) make 8 bytes a pixel: 8192 × 4096 × 8 =
    // 268,435,456 bytes, exactly 256 MB, at only about 33.6 megapixels.
    QTest::newRow("16-bit RGBA of exactly 256 MB")
        << "tief.png" << PngHeaderOnly(8192, 4096, 16, 6)
        << QStringLiteral("Die Datei \"tief.png\" ist kein lesbares Bild.");
    // One more row adds 8192 × 8 = 65,536 bytes over the limit.
    QTest::newRow("16-bit RGBA one row over 256 MB")
        << "tiefer.png" << PngHeaderOnly(8192, 4097, 16, 6)
        << QStringLiteral("Die Datei \"tiefer.png\" ist mit 8192 × 4097 Pixeln in dieser "
                          "Farbtiefe zu groß: höchstens 256 MB Bilddaten werden gelesen.");
    // Small as a file and in memory, but far longer than high.
    QImage strip(20000, 100, QImage::Format_Mono);
    // fill(1) sets every bit. At one bit a pixel, 2 megapixels fit in about 250 KB.
    strip.fill(1);
    QTest::newRow("long thin picture")
        << "streifen.png" << png(strip) << QStringLiteral("Im Bild wurde kein QR-Code gefunden.");
    // 64 KB of pseudo-random bytes; the fixed seed 7 gives the same file on every run.
    QByteArray noise(64 * 1024, '\0');
    std::mt19937 random(7);
    std::generate(noise.begin(), noise.end(), [&random] { return static_cast<char>(random()); });
    QTest::newRow("random bytes named .png")
        << "rauschen.png" << noise
        << QStringLiteral("Die Datei \"rauschen.png\" ist kein lesbares Bild.");
    // The empty file name makes the test leave fehlt.png uncreated, so the path names a missing
    // file.
    QTest::newRow("missing file") << "" << QByteArray()
                                  << QStringLiteral("Die Datei \"fehlt.png\" gibt es nicht.");
}

void TestQrImport::refusesWhatIsNotOneOfOurCodes() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    QString path = fDir->filePath(QStringLiteral("fehlt.png"));
    // Rows with a name write their bytes, an empty array giving a zero-size file. The block closes
    // `out`, so the file is complete on disk before it is opened.
    if (!file.isEmpty()) {
        path = fDir->filePath(file);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // A server code is shown before the import, so the checks afterwards can prove a refusal keeps
    // it.
    ClickTab(fWindow->TabControl1, FtpTab);
    FillForm(fWindow.get(),
             {QStringLiteral("edOrtsbezeichnung=Platz"), QStringLiteral("edFtpServer=srv"),
              QStringLiteral("edFtpBenutzer=u"), QStringLiteral("edFtpPasswort=p")});
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    const std::u16string shown = fWindow->MakeQrText();
    const QStringList before = FormSnapshot(*fWindow);
    // Resident memory is measured first, then the peak mark is restarted, so only the import can
    // raise the mark.
    const long rssBefore = CurrentRssMb();
    QVERIFY(rssBefore > 0);
    const long peakBefore = RestartPeakRssMb();

    Open(*fWindow, path);

    const long peak = PeakRssMb();
    // The figures are logged for every row, whether it passes or not.
    qInfo("%s: resident %ld MB before, peak %ld MB after", QTest::currentDataTag(), rssBefore,
          peak);
    QVERIFY2(!SpikedBy200Mb(rssBefore, peakBefore, peak), qPrintable(QString::number(peak)));
    // Each refusal gives exactly one message.
    QCOMPARE(fMessages.size(), 1);
    if (message.isEmpty()) {
        // The reader's own wording differs by format; what counts is that it is refused.
        QVERIFY2(fMessages.front().contains(QStringLiteral("kein lesbares Bild")) ||
                     fMessages.front() == QStringLiteral("Im Bild wurde kein QR-Code gefunden."),
                 qPrintable(fMessages.front()));
    } else {
        QVERIFY2(fMessages.front().startsWith(message), qPrintable(fMessages.front()));
    }
    // A refused import must leave every field, the shown payload and the copy button as they were.
    QCOMPARE(FormSnapshot(*fWindow), before);
    QCOMPARE(fWindow->MakeQrText(), shown);
    QVERIFY(fWindow->btCopyQR->isEnabled());
}

void TestQrImport::pastedPayloadMeetsTheFormAtItsLimits_data() {
    QTest::addColumn<QStringList>("before"); // the form as the user left it
    QTest::addColumn<QString>("payload");    // pasted as text
    QTest::addColumn<QString>("message");    // empty: the form takes the payload
    QTest::addColumn<QStringList>("after");  // lines the form then shows

    // Builds a model code whose channel is `kanal` sevens and whose pilot is `pilot` letters p.
    // For example, model(2, 1) gives "Modell#M1;E1;G2;F0;K77;Sp;B;N0;".
    const auto model = [](int kanal, int pilot) {
        return QStringLiteral("Modell#M1;E1;G2;F0;K%1;S%2;B;N0;")
            .arg(QString(kanal, QLatin1Char('7')), QString(pilot, QLatin1Char('p')));
    };
    // Channel and pilot are each tried at their limit, 20 and 50 characters, and one character
    // over.
    QTest::newRow("channel as long as its field")
        << QStringList() << model(20, 0) << QString()
        << QStringList{QStringLiteral("edKanal=") + QString(20, QLatin1Char('7'))};
    QTest::newRow("channel one character longer")
        << QStringList() << model(21, 0)
        << QStringLiteral("Der QR-Code trägt im Feld \"Kanal\" 21 Zeichen, das Feld fasst "
                          "höchstens 20.")
        << QStringList();
    QTest::newRow("pilot as long as its field")
        << QStringList() << model(0, 50) << QString()
        << QStringList{QStringLiteral("edPilotenname=") + QString(50, QLatin1Char('p'))};
    QTest::newRow("pilot one character longer")
        << QStringList() << model(0, 51)
        << QStringLiteral("Der QR-Code trägt im Feld \"Pilotenname\" 51 Zeichen, das Feld "
                          "fasst höchstens 50.")
        << QStringList();

    // The mode comes from the code whatever was chosen, and the port with it: the switch's own
    // move of 21 and 22 must not run.
    const QStringList server = {QStringLiteral("edFtpServer=s"), QStringLiteral("edFtpBenutzer=u"),
                                QStringLiteral("edFtpPasswort=p")};
    // The lines a form shows after a server code: the FTP tab, exactly one of the two mode buttons
    // on, and the port as given.
    const auto mode = [](bool ftps, const char* port) {
        return QStringList{QStringLiteral("tab=%1").arg(int(FtpTab)),
                           QStringLiteral("rbFTPSMode=%1").arg(int(ftps)),
                           QStringLiteral("rbSFTPMode=%1").arg(int(!ftps)),
                           QStringLiteral("edFtpPort=") + QLatin1String(port)};
    };
    // The bare "rbFTPSMode" assignment selects FTPS before the paste.
    QTest::newRow("SFTP code while FTPS is chosen")
        << (server + QStringList{QStringLiteral("rbFTPSMode")})
        << ScrambledServerPayload(QStringLiteral("s;u;p;22;/;0;F;;;;")) << QString()
        << mode(false, "22");
    QTest::newRow("FTPS code while SFTP is chosen")
        << server << ScrambledServerPayload(QStringLiteral("s;u;p;21;/;0;T;;;;")) << QString()
        << mode(true, "21");
    // Ports paired against the usual pairing prove the port comes from the code and is not moved
    // by the mode switch.
    QTest::newRow("SFTP code on port 21 while FTPS is chosen")
        << (server + QStringList{QStringLiteral("rbFTPSMode")})
        << ScrambledServerPayload(QStringLiteral("s;u;p;21;/;0;F;;;;")) << QString()
        << mode(false, "21");
    QTest::newRow("FTPS code on port 22 while SFTP is chosen")
        << server << ScrambledServerPayload(QStringLiteral("s;u;p;22;/;0;T;;;;")) << QString()
        << mode(true, "22");

    // The longest payloads a symbol holds: fields without a limit take them whole.
    // Coordinates with the local mark, which the form writes again; U+066B takes two bytes.
    const QString siteTail = QStringLiteral(";Weg;1;Ort;") + Local(QStringLiteral("52.500000")) +
                             QLatin1Char(';') + Local(QStringLiteral("7.250000"));
    // The name fills what is left of 2953 bytes after the 9-character "Gelaende#" and the tail in
    // UTF-8. With '.', the tail is 29 bytes and the name 2915 characters; with U+066B it is 31
    // bytes and the name 2913.
    const QString siteName(2953 - 9 - int(siteTail.toUtf8().size()), QLatin1Char('s'));
    QTest::newRow("site code of 2953 bytes")
        << QStringList() << QStringLiteral("Gelaende#") + siteName + siteTail << QString()
        << QStringList{QStringLiteral("edOrtsbezeichnung=") + siteName};
    const QString plainHead = QStringLiteral(";u;p;22;/;0;T;;;;");
    // Taking 10 characters for "KTX_FtpQR#" and 17 for the plain head from 2953 leaves a server
    // name of 2926 characters.
    const QString serverName(2953 - 10 - int(plainHead.size()), QLatin1Char('v'));
    QTest::newRow("server code of 2953 bytes")
        << QStringList() << ScrambledServerPayload(serverName + plainHead) << QString()
        << (QStringList{QStringLiteral("edFtpServer=") + serverName} + mode(true, "22"));
}

// Pasted as a user pastes a payload copied with "Kopiere QR als Text".
void TestQrImport::pastedPayloadMeetsTheFormAtItsLimits() {
    QFETCH(QStringList, before);
    QFETCH(QString, payload);
    QFETCH(QString, message);
    QFETCH(QStringList, after);

    FillForm(fWindow.get(), before);
    fMessages.clear(); // a mode switch builds, with its own message on the way
    const QStringList untouched = FormSnapshot(*fWindow);
    const std::u16string shown = fWindow->MakeQrText();

    // The payload reaches the clipboard as plain text.
    QGuiApplication::clipboard()->setText(payload);
    fWindow->mnuQrAusZwischenablage->trigger();
    // On refusal, exactly that one message must appear, and the form and shown code must be as
    // before. The row's `after` lines are not checked then.
    if (!message.isEmpty()) {
        QCOMPARE(fMessages, QStringList{message});
        QCOMPARE(FormSnapshot(*fWindow), untouched);
        QCOMPARE(fWindow->MakeQrText(), shown);
        return;
    }
    QVERIFY2(fMessages.isEmpty(), qPrintable(fMessages.join(QLatin1Char('\n'))));
    // The accepted payload must come back unchanged from the form, so every field has carried its
    // part whole.
    QCOMPARE(QString::fromStdU16String(fWindow->MakeQrText()), payload);
    QVERIFY(fWindow->btCopyQR->isEnabled());
    const QStringList form = FormSnapshot(*fWindow);
    for (const QString& line : after) {
        // In the failure output, lines are cut to 80 characters, since site and server names run
        // to almost 3000.
        QVERIFY2(form.contains(line), qPrintable(line.left(80)));
    }
}

void TestQrImport::hugePictureOnTheClipboardIsRefusedFromItsHeader() {
    // The clipboard takes ownership of the mime data, so it is created with new and not deleted
    // here.
    auto* mime = new QMimeData;
    // Only a PNG header declaring 20000 × 20000 pixels, with no image data. The memory check below
    // confirms the refusal comes before any decoding.
    mime->setData(QStringLiteral("image/png"), PngHeaderOnly(20000, 20000));
    QGuiApplication::clipboard()->setMimeData(mime);
    const QStringList before = FormSnapshot(*fWindow);
    const long rssBefore = CurrentRssMb();
    const long peakBefore = RestartPeakRssMb();
    fWindow->mnuQrAusZwischenablage->trigger();
    QVERIFY(!SpikedBy200Mb(rssBefore, peakBefore, PeakRssMb()));
    // A clipboard picture has no file name, so the message names only the size.
    QCOMPARE(fMessages, QStringList{QStringLiteral("Das Bild ist mit 20000 × 20000 Pixeln zu "
                                                   "groß: höchstens 50 Megapixel werden "
                                                   "gelesen.")});
    QCOMPARE(FormSnapshot(*fWindow), before);
}

void TestQrImport::decodedPictureOnTheClipboardAtItsLimit_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("message"); // empty: taken
    QTest::newRow("exactly 50 megapixels") << QSize(10000, 5000) << QString();
    QTest::newRow("one pixel over 50 megapixels")
        << QSize(14041, 3561)
        << QStringLiteral("Das Bild ist zu groß: höchstens 50 Megapixel werden gelesen.");
}

// A picture another program put on the clipboard already decoded: only its size can be judged.
void TestQrImport::decodedPictureOnTheClipboardAtItsLimit() {
    QFETCH(QSize, size);
    QFETCH(QString, message);
    // Each 10000-pixel row takes 1252 bytes, padded to 32 bits, so 5000 rows come to about 6.3 MB.
    QImage picture(size, QImage::Format_Mono); // 50 megapixels in 6 MB
    // A null picture here would mean the allocation failed, and the row would prove nothing.
    QVERIFY(!picture.isNull());
    picture.fill(1);
    QMimeData mime;
    mime.setImageData(picture);
    // QrPictureFromMime is called directly, so only its size rule is tested, without any scanning.
    const TQrSchritt<QImage> taken = QrPictureFromMime(mime);
    QCOMPARE(taken.Message, message);
    // A value comes exactly when no message does, and an accepted picture keeps its size.
    QCOMPARE(taken.Wert.has_value(), message.isEmpty());
    if (taken.Wert) {
        QCOMPARE(taken.Wert->size(), size);
    }
}

void TestQrImport::decodeTimeOfAVersion40Picture() {
    // The longest site payload a symbol holds (2953 bytes): version 40, 177 modules a side,
    // four pixels each.
    const QString prefix = QStringLiteral("Gelaende#");
    const QString tail = QStringLiteral(";Weg;1;Ort;52.500000;7.250000");
    QString name;
    // The tail is 29 characters and the prefix 9, so the loop grows the name to 2915 letters, a to
    // z repeating. That makes a 2953-character payload, all ASCII and so 2953 bytes. Here '.' is
    // used directly, because ReadQrPicture parses the payload without the form.
    for (int i = 0; name.size() < 2953 - prefix.size() - tail.size(); ++i) {
        name += QLatin1Char(static_cast<char>('a' + i % 26));
    }
    const QString payload = prefix + name + tail;
    const QImage picture = PictureOf(payload, 181 * 4);
    QVERIFY(!picture.isNull());
    const QString path = Save(picture, QStringLiteral("v40.png"));

    // Milliseconds of each run: file to picture, and picture to records (zbar and parser), as
    // wall time and as this thread's processor time (steadier on a busy machine).
    const auto cpuMs = [] {
        // This thread's processor time in milliseconds, from whole seconds plus nanoseconds.
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    };
    std::vector<double> load, scan, scanCpu;
    // Nine runs, with loading and scanning timed separately, and the scan measured both by wall
    // clock and by processor time.
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        const TQrSchritt<QImage> loaded = LoadQrPicture(path);
        load.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        QVERIFY(loaded.Wert);
        timer.restart();
        const double cpuStart = cpuMs();
        const TQrSchritt<TGelesenerPayload> read = ReadQrPicture(*loaded.Wert);
        scanCpu.push_back(cpuMs() - cpuStart);
        scan.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        QVERIFY2(read.Wert, qPrintable(read.Message));
        // Each run must return the whole name, so a failed read can never count as a timing.
        QCOMPARE(QString::fromStdU16String(read.Wert->Gelaende.Ortsbezeichnung), name);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        // With nine sorted values, index 4 is the middle one, so one slow run does not move the
        // result.
        return values[values.size() / 2];
    };
    // The times are only reported; no time limit is checked.
    qInfo("Version-40 picture, %dx%d PNG, 9 runs: median %.1f ms to load, %.1f ms to scan and "
          "parse (%.1f ms processor time)",
          picture.width(), picture.height(), median(load), median(scan), median(scanCpu));
}

// Creates the application the widgets need and runs every private slot. The moc include follows
// because TestQrImport is declared with Q_OBJECT in this .cpp.
QTEST_MAIN(TestQrImport)
#include "tst_QrImport.moc"
