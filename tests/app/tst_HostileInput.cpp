// What a user may paste: a text far too long for any symbol, and control characters and
// characters outside the basic plane in every field. The window must answer at once, and every
// symbol it shows must scan to exactly the payload; anything else is a clear message.

#include "AppTestSupport.h"
#include "Main.h"
#include "QrDecode.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string_view>

using apptest::ClickTab;
using apptest::FillForm;
using namespace std::string_view_literals;

namespace {

// Page indices of TabControl1, as ClickTab takes them.
enum Tab { FtpTab = 0, ModellTab = 1, GelaendeTab = 2 };

// The one message a payload too long for any symbol must produce.
const QString kZuLangMessage = QStringLiteral("Die Daten sind zu lang für einen QR Code!");

// The bytes the encoder writes for a payload: ISO-8859-1 when every code unit fits, else UTF-8
// with an unpaired surrogate as U+FFFD (Qt's own conversion would write "?" for it).
std::string EncodedBytes(const QString& payload) {
    // An empty payload starts as not Latin-1 and takes the UTF-8 path. "ä" (U+00E4) gives the
    // single byte E4, while "ä€" needs UTF-8 because € lies above 0xFF.
    bool latin1 = !payload.isEmpty();
    for (const QChar c : payload) {
        latin1 = latin1 && c.unicode() <= 0xFF;
    }
    if (latin1) {
        return payload.toLatin1().toStdString();
    }
    return qrtest::Utf8Bytes(payload.toStdU16String());
}

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void hugePasteAnsweredAtOnce_data();
    void hugePasteAnsweredAtOnce();
    void unusualCharactersGiveScannableSymbolOrMessage_data();
    void unusualCharactersGiveScannableSymbolOrMessage();

  private:
    // Returns null for a name that is no QLineEdit, such as the list widgets named lb…. Callers
    // hand those to FillForm instead.
    QLineEdit* Edit(const QString& name) const;
    void PasteInto(QLineEdit* edit, const QString& text);

    std::unique_ptr<TKVEX_QR_RozazivazudurDlg> fWindow;
    QStringList fMessages;
};

void TestHostileInput::init() {
    fMessages.clear();
    fWindow = std::make_unique<TKVEX_QR_RozazivazudurDlg>();
    fWindow->SetMessageSink([this](const QString& message) { fMessages << message; });
    fWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(fWindow.get()));
}

void TestHostileInput::cleanup() {
    fWindow.reset();
}

QLineEdit* TestHostileInput::Edit(const QString& name) const {
    return fWindow->findChild<QLineEdit*>(name);
}

// Through the clipboard, as a user pastes.
void TestHostileInput::PasteInto(QLineEdit* edit, const QString& text) {
    QVERIFY(edit != nullptr);
    // Goes through the system clipboard, so the edit's own paste handling runs as it does for a
    // user.
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    // Selecting everything first makes the paste replace earlier text instead of adding to it.
    edit->selectAll();
    edit->paste();
    // Fails when the edit took less than the whole text, as a maxLength shorter than the text
    // would cause.
    QCOMPARE(edit->text().size(), text.size());
}

void TestHostileInput::hugePasteAnsweredAtOnce_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("form");
    QTest::newRow("site name") << int(GelaendeTab) << "edOrtsbezeichnung" << QStringList{};
    // On the server tab the street is only one field of a complete form. The server fields and the
    // site name are filled so that length is the only problem.
    QTest::newRow("site street on the server tab")
        << int(FtpTab) << "edOrtStrasse"
        << QStringList{"edFtpServer=s", "edFtpBenutzer=u", "edFtpPasswort=p",
                       "edOrtsbezeichnung=Platz"};
    QTest::newRow("model name") << int(ModellTab) << "edModellBezeichnung"
                                << QStringList{"lbModellTypen=0", "lbModellMotorTypen=0"};
}

void TestHostileInput::hugePasteAnsweredAtOnce() {
    QFETCH(int, tab);
    QFETCH(QString, field);
    QFETCH(QStringList, form);
    ClickTab(fWindow->TabControl1, tab);
    FillForm(fWindow.get(), form);
    PasteInto(Edit(field), QString(100000, QLatin1Char('x')));

    // Only the click on the generate button is timed, not the paste.
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);
    const qint64 elapsed = timer.elapsed();

    QCOMPARE(fMessages, QStringList{kZuLangMessage});
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed) + " ms"));
    // After the refusal nothing of an earlier or partial symbol may stay: the picture is white,
    // the copy buttons are off and the shown text is empty.
    QVERIFY(apptest::IsAllWhite(fWindow->QrPicture()));
    QVERIFY(!fWindow->btCopyQR->isEnabled());
    QVERIFY(!fWindow->btCopyQRText->isEnabled());
    QCOMPARE(fWindow->lbQRText->text(), QString());
}

void TestHostileInput::unusualCharactersGiveScannableSymbolOrMessage_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QString>("message"); // empty: a symbol is expected

    // Control characters (tab, bell, NUL, DEL), a helicopter outside the basic plane, an unpaired
    // surrogate of each kind, a right-to-left mark, a Latin-1 umlaut.
    const std::u16string_view units = u"\t\aA\u0000B\u007f\U0001F681\xD800"
                                      u"C\xDC00\u200F\u00e4 "sv;
    // The length is passed because the text holds a NUL, at which a conversion without a length
    // would stop.
    const QString hostile = QString::fromUtf16(units.data(), units.size());
    const QString controlsOnly = QString::fromUtf16(u"\u0001\u001f\t");
    const QStringList site = {"edOrtStrasse", "edOrtPlz", "edOrtOrt", "edLatitude", "edLongitude"};
    const QStringList server = {"edFtpServer", "edFtpBenutzer", "edFtpPasswort", "edFtpPort",
                                "edFtpVerzeichnis"};
    const QStringList model = {"edModellBezeichnung", "edPilotenname", "edKanal"};

    // Server fields come first, then site fields, so all.mid(server.size()) in the "site alone"
    // row keeps only the site ones.
    QStringList all;
    for (const QString& name : server) {
        all << name + "=" + hostile;
    }
    for (const QString& name : site) {
        all << name + "=" + hostile;
    }
    QTest::newRow("server and site fields")
        << int(FtpTab) << (QStringList(all) << "edOrtsbezeichnung=" + hostile) << QString();
    // Server fields made only of control characters still give a symbol. Only the site name needs
    // real text, as the row after next shows.
    QTest::newRow("server fields of control characters only")
        << int(FtpTab)
        << QStringList{"edFtpServer=" + controlsOnly, "edFtpBenutzer=" + controlsOnly,
                       "edFtpPasswort=" + controlsOnly, "edOrtsbezeichnung=" + controlsOnly}
        << QString();
    QTest::newRow("site alone") << int(GelaendeTab)
                                << (QStringList(all.mid(server.size()))
                                    << "edOrtsbezeichnung=" + hostile)
                                << QString();
    // A site name made only of control characters counts as no site name at all.
    QTest::newRow("site name of control characters only")
        << int(GelaendeTab) << QStringList{"edOrtsbezeichnung=" + controlsOnly}
        << QStringLiteral("Keine Geländebezeichnung gewählt!");
    // Selections in the two list widgets, set through FillForm since they are not line edits.
    QStringList modelForm = {"lbModellTypen=1,3", "lbModellMotorTypen=2"};
    for (const QString& name : model) {
        modelForm << name + "=" + hostile;
    }
    QTest::newRow("model fields") << int(ModellTab) << modelForm << QString();
}

void TestHostileInput::unusualCharactersGiveScannableSymbolOrMessage() {
    QFETCH(int, tab);
    QFETCH(QStringList, form);
    QFETCH(QString, message);
    ClickTab(fWindow->TabControl1, tab);
    for (const QString& assignment : form) {
        // Splits at the first '='. The name before it picks the field, and the value after it is
        // cut to the edit's maxLength, so the whole-paste check in PasteInto holds.
        const qsizetype split = assignment.indexOf(QLatin1Char('='));
        QLineEdit* edit = Edit(assignment.left(split));
        // Names that are not line edits, the lists here, go to FillForm as the whole assignment.
        if (edit == nullptr) {
            FillForm(fWindow.get(), {assignment});
            continue;
        }
        // Pasted, since a keyboard cannot type most of these.
        PasteInto(edit, assignment.mid(split + 1).left(edit->maxLength()));
    }
    QTest::mouseClick(fWindow->btGenerateQRCode, Qt::LeftButton);

    // The text the window shows is the payload all further checks compare with.
    const QString payload = fWindow->lbQRText->text();
    if (!message.isEmpty()) {
        QCOMPARE(fMessages, QStringList{message});
        QCOMPARE(payload, QString());
        QVERIFY(apptest::IsAllWhite(fWindow->QrPicture()));
        QVERIFY(!fWindow->btCopyQR->isEnabled());
        return;
    }
    // Joining the messages shows any unexpected one in the failure output.
    QVERIFY2(fMessages.isEmpty(), qPrintable(fMessages.join(" | ")));
    QVERIFY(!payload.isEmpty());
    // The shown text must be exactly what MakeQrText builds, with nothing dropped or changed for
    // display.
    QCOMPARE(QString::fromStdU16String(fWindow->MakeQrText()), payload);
    // The picture is decoded, and its bytes must equal what the encoder writes for the payload:
    // ISO-8859-1 or UTF-8, as EncodedBytes decides.
    const auto decoded = apptest::DecodePicture(fWindow->QrPicture());
    QVERIFY2(decoded.has_value(), "zbar finds no symbol in the picture");
    QCOMPARE(QByteArray::fromStdString(*decoded), QByteArray::fromStdString(EncodedBytes(payload)));
}

// QTEST_MAIN and the .moc include, as in the other test files.
QTEST_MAIN(TestHostileInput)
#include "tst_HostileInput.moc"
