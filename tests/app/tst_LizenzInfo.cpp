// The licence dialog: layout, placeholders, version text, and the privacy link.

#include "KVEXInfoFrm.h"
#include "KVEX_Funktionen.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Runs `examine` on the modal dialog once it shows, then closes it.
void WhenModalShows(std::function<void(TKVEXLizenzInfoDlg*)> examine) {
    // The timer has no parent, so it outlives this function and deletes itself with deleteLater
    // once it has found the dialog. Polling is needed because the caller goes on to Execute, which
    // blocks until the dialog closes; the timer's timeouts are delivered from inside that modal
    // event loop.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, examine = std::move(examine)] {
        // activeModalWidget is null until the dialog is shown modally, and qobject_cast gives null
        // for any other modal widget, so in either case the poll simply tries again 10 ms later.
        auto* dialog = qobject_cast<TKVEXLizenzInfoDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // The timer is stopped before examine runs, so the check runs exactly once even if examine
        // lets events be processed.
        poll->stop();
        poll->deleteLater();
        examine(dialog);
        // Rejecting ends the modal loop, so the blocked Execute call returns to the test with the
        // values examine copied out.
        dialog->reject();
    });
    poll->start();
}

// One string per paragraph of the memo, so index i is paragraph i+1. An empty paragraph shows as
// an empty string and still counts in the size checks below.
QStringList MemoLines(const TKVEXLizenzInfoDlg& dialog) {
    return dialog.memLizenzInfo->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

// init and cleanup run around every test slot, so each test gets a freshly built dialog and an
// empty list of opened URLs.
class TestLizenzInfo : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void layoutAndStartTexts();
    void executeFillsVersionAndEveryPlaceholder();
    void applicationNameReplacedBeforeSupportMail();
    void privacyButtonVisibility();
    void classExecuteRunsAndFreesDialog();
    void privacyButtonOpensStatement();
    void versionText();
    void textSelectableWithMouse();
    void urlQuotesBecomePercent22();

  private:
    // Created in init and destroyed in cleanup, so no text or visibility state carries over from
    // one test to the next.
    std::unique_ptr<TKVEXLizenzInfoDlg> fDialog;
    // Every URL handed to the recording opener, in call order.
    QList<QUrl> fOpened;
};

void TestLizenzInfo::init() {
    fOpened.clear();
    // The recording opener stands in for opening a browser, so a click can be checked without
    // leaving the test. Returning true reports the open as successful.
    SetUrlOpener([this](const QUrl& url) {
        fOpened << url;
        return true;
    });
    // The dialog is built after the opener is installed, so any URL it opens reaches the recording
    // lambda.
    fDialog = std::make_unique<TKVEXLizenzInfoDlg>();
}

void TestLizenzInfo::cleanup() {
    // The dialog goes first, then the opener that captures this is cleared with an empty function.
    fDialog.reset();
    SetUrlOpener({});
}

void TestLizenzInfo::layoutAndStartTexts() {
    TKVEXLizenzInfoDlg& d = *fDialog;
    d.show();
    // Sizes and positions are only settled once the window is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("KVEX Lizenzinfo"));
    QCOMPARE(d.size(), QSize(640, 480));
    QCOMPARE(d.Rectangle8->height(), 33);
    QCOMPARE(d.Rectangle8->palette().color(QPalette::Window), QColor(0xff, 0xe4, 0xb5));
    QCOMPARE(d.Label21->text(), QStringLiteral("Lizenzinformationen"));
    QCOMPARE(d.imageKVEX->height(), 96);
    QVERIFY(!d.imageKVEX->pixmap().isNull());
    QVERIFY(d.imageKVEX->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(d.lbAppVersion->text(), QStringLiteral("App-Version:"));
    QCOMPARE(d.lbAppVersion->height(), 23);
    QCOMPARE(d.lbAppVersion->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(d.lbAppVersion->alignment() & Qt::AlignHCenter);
    QVERIFY(d.memLizenzInfo->isReadOnly());
    QCOMPARE(d.memLizenzInfo->font().pixelSize(), 11);
    QCOMPARE(d.memLizenzInfo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(d.btLinkDatenschutz->text(), QStringLiteral("Datenschutzerklärung"));
    QCOMPARE(d.btLinkDatenschutz->height(), 25);
    // The button fills the dialog's width less a 5-pixel margin on each side, 640 - 2*5 = 630.
    QCOMPARE(d.btLinkDatenschutz->width(), 640 - 2 * 5);
    QVERIFY(d.btLinkDatenschutz->isVisible());
    // The privacy button sits below the licence text, not above it.
    QVERIFY(d.btLinkDatenschutz->y() > d.memLizenzInfo->y());

    // This is the start text before any Execute: 11 paragraphs with the placeholders still
    // literal.
    const QStringList lines = MemoLines(d);
    QCOMPARE(lines.size(), 11);
    // Every paragraph except the 4th and 6th must have text. The failure message gives the 1-based
    // paragraph number.
    for (int i : {0, 1, 2, 6, 7, 8, 9, 10}) {
        QVERIFY2(!lines[i].isEmpty(), qPrintable(QString::number(i + 1)));
    }
    QCOMPARE(lines[3], QString());
    // Untouched by Execute, the mail paragraph still carries the literal placeholder.
    QCOMPARE(lines[4], QStringLiteral("E-Mail: %SUPPORTMAIL%"));
    QCOMPARE(lines[5], QString());
    // Paragraph 8 holds the application name placeholder in double quotes.
    QVERIFY(lines[7].contains(QStringLiteral("\"%APPNAME%\"")));
}

void TestLizenzInfo::executeFillsVersionAndEveryPlaceholder() {
    // Two paragraphs are added to the 11 start paragraphs, giving 13. They check that every
    // occurrence in a line is replaced, not only the first, and that a lower-case placeholder is
    // left as it is.
    fDialog->memLizenzInfo->appendPlainText(
        QStringLiteral("%APPNAME% / %SUPPORTMAIL% / %APPNAME%"));
    fDialog->memLizenzInfo->appendPlainText(QStringLiteral("%appname% bleibt"));
    QString version;
    QStringList lines;
    // The check must be armed before Execute, because Execute blocks and the values can only be
    // read while the dialog is on screen.
    WhenModalShows([&](TKVEXLizenzInfoDlg* dialog) {
        version = dialog->lbAppVersion->text();
        lines = MemoLines(*dialog);
    });
    // This call returns only after the poll has read the dialog and rejected it.
    fDialog->Execute(QStringLiteral("Test-App"), QStringLiteral("hilfe@example.org"));

    // The version label ends in a space, like GetVersionText, but with an "App-" prefix.
    QCOMPARE(version, QStringLiteral("App-Version: 2.0.0.0 "));
    // 11 start paragraphs plus the 2 appended above give 13.
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines[4], QStringLiteral("E-Mail: hilfe@example.org"));
    QVERIFY(lines[7].contains(QStringLiteral("\"Test-App\"")));
    // All three placeholders in one line are replaced: the name twice and the mail once.
    QCOMPARE(lines[11], QStringLiteral("Test-App / hilfe@example.org / Test-App"));
    QCOMPARE(lines[12], QStringLiteral("%appname% bleibt")); // case-sensitive
}

void TestLizenzInfo::applicationNameReplacedBeforeSupportMail() {
    QStringList lines;
    WhenModalShows([&](TKVEXLizenzInfoDlg* dialog) { lines = MemoLines(*dialog); });
    // An application name that is itself the mail placeholder is replaced once more.
    fDialog->Execute(QStringLiteral("%SUPPORTMAIL%"), QStringLiteral("x@example.org"));
    // This guards the index below. If the poll never saw the dialog, lines stays empty.
    QVERIFY(lines.size() > 7);
    QVERIFY(lines[7].contains(QStringLiteral("\"x@example.org\"")));
}

void TestLizenzInfo::privacyButtonVisibility() {
    // The privacy button is on by default.
    QVERIFY(fDialog->DatenschutzVisible());
    fDialog->SetDatenschutzVisible(false);
    QVERIFY(!fDialog->DatenschutzVisible());
    // The hidden state was set before the dialog is shown, so showing it must keep the button
    // hidden.
    fDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(fDialog.get()));
    QVERIFY(!fDialog->btLinkDatenschutz->isVisible());
    // Turning it back on after show shows the button at once, with no reopening needed.
    fDialog->SetDatenschutzVisible(true);
    QVERIFY(fDialog->btLinkDatenschutz->isVisible());
}

void TestLizenzInfo::classExecuteRunsAndFreesDialog() {
    // A QPointer turns null when its object is deleted, which reveals whether ClassExecute frees
    // the dialog it made.
    QPointer<TKVEXLizenzInfoDlg> seen;
    bool privacyVisible = false;
    // This starts as a non-null value, so owner == nullptr below proves both that the lambda ran
    // and that the dialog had no parent.
    QObject* owner = this;
    QString mailLine;
    WhenModalShows([&](TKVEXLizenzInfoDlg* dialog) {
        seen = dialog;
        owner = dialog->parent();
        privacyVisible = dialog->btLinkDatenschutz->isVisible();
        mailLine = MemoLines(*dialog)[4];
    });
    // The static call builds its own parentless dialog, runs it modally with the privacy button
    // shown and the mail filled in, and deletes it before returning. The checks below hold it to
    // each of these.
    TKVEXLizenzInfoDlg::ClassExecute(QStringLiteral("App"), QStringLiteral("a@b.example"));
    QVERIFY(owner == nullptr);
    QVERIFY(privacyVisible);
    QCOMPARE(mailLine, QStringLiteral("E-Mail: a@b.example"));
    // The pointer is already null when ClassExecute returns, so the dialog was destroyed inside
    // the call.
    QVERIFY(seen.isNull());
}

void TestLizenzInfo::privacyButtonOpensStatement() {
    fDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(fDialog.get()));
    // With the recording opener in place, one click leads to exactly one URL.
    QTest::mouseClick(fDialog->btLinkDatenschutz, Qt::LeftButton);
    QCOMPARE(fOpened.size(), 1);
    QCOMPARE(fOpened[0].scheme(), QStringLiteral("https"));
    QCOMPARE(fOpened[0].path(), QStringLiteral("/datenschutz-torvix-app/"));
    // The opened URL matches DatenschutzUrl once that text is parsed as a QUrl.
    QCOMPARE(fOpened[0], QUrl(TKVEXLizenzInfoDlg::DatenschutzUrl()));
}

void TestLizenzInfo::versionText() {
    // The trailing space is part of the expected text.
    QCOMPARE(GetVersionText(), QStringLiteral("Version: 2.0.0.0 "));
}

void TestLizenzInfo::urlQuotesBecomePercent22() {
    // PrepareUrl turns every double quote into %22, the last one included, and leaves ?, = and &
    // as they are. A URL without quotes comes back unchanged.
    QCOMPARE(PrepareUrl(QStringLiteral("https://h.example/a?q=\"x\"&r=\"")),
             QStringLiteral("https://h.example/a?q=%22x%22&r=%22"));
    QCOMPARE(PrepareUrl(QStringLiteral("https://h.example/")),
             QStringLiteral("https://h.example/"));

    // PrepareUrl supplies the %22, while QUrl's encoding turns the space into %20, giving the
    // encoded form compared below.
    QVERIFY(OpenUrl(QStringLiteral("https://h.example/s?\"a b\""), false));
    QCOMPARE(fOpened.size(), 1);
    QCOMPARE(fOpened[0].toEncoded(), QByteArray("https://h.example/s?%22a%20b%22"));

    // An address that is no URL at all is reported as failure, silently here.
    QVERIFY(!OpenUrl(QStringLiteral("https://exa mple.example/"), false));
    // A rejected address never reaches the opener, so the count stays at 1.
    QCOMPARE(fOpened.size(), 1);
}

// The support address can be picked out of the text with the mouse and copied.
void TestLizenzInfo::textSelectableWithMouse() {
    fDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(fDialog.get()));
    QPlainTextEdit* memo = fDialog->memLizenzInfo;
    // Block 4 is the fifth paragraph, the support-mail line, still holding its placeholder because
    // Execute never ran.
    QTextCursor line(memo->document()->findBlockByNumber(4));
    // The cursor rectangles at the start and the end of that block give the press and release
    // points.
    const QRect start = memo->cursorRect(line);
    line.movePosition(QTextCursor::EndOfBlock);
    const QRect end = memo->cursorRect(line);
    // Through the window, so that the memo has to take the hits itself.
    QWindow* window = fDialog->windowHandle();
    // cursorRect is in viewport coordinates. Mapping to the top-level window gives the points that
    // the QWindow overloads of QTest expect.
    const auto at = [memo](const QRect& cursor) {
        return memo->viewport()->mapTo(memo->window(), cursor.center());
    };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(start));
    QTest::mouseMove(window, at(end));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(end));
    // The drag selects the whole paragraph from first to last character.
    QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("E-Mail: %SUPPORTMAIL%"));
    // Selection works although the memo stays read-only.
    QVERIFY(memo->isReadOnly());
}

// QTEST_MAIN creates the QApplication that the widgets and the modal loop need.
QTEST_MAIN(TestLizenzInfo)
#include "tst_LizenzInfo.moc"
