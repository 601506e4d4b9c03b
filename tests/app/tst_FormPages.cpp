// The form pages on their own: a payload applied to a page and read back builds the same payload
// again, code unit for code unit, under the system's decimal mark (the test runs under C, de_DE
// and ar_EG); a text longer than its field is refused with the page untouched; applying never
// fires the mode buttons' signals, which would move the port and build.

#include "FormPages.h"
#include "FormStyle.h"
#include "QrBuild.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// One fixed date for every build keeps the payloads comparable, whatever the day the test runs.
const QDate kToday(2026, 12, 13);

// With ftps set, the port is "21" and FtpsMode is on; otherwise the port is "22". The coordinates
// use the system decimal mark, so under de_DE they read "51,05" and under C "51.05".
TQrFormular Server(bool ftps, bool guest, std::u16string siteName) {
    TQrFormular formular;
    formular.Art = TPayloadArt::paFtp;
    formular.Ftp = {
        u"ftp.verein.example", u"gast", u"Ge#heim", ftps ? u"21" : u"22", u"/flug", guest, ftps};
    const std::u16string mark(1, SystemDecimalSeparator());
    formular.Gelaende = {siteName,   u"Hangweg 1",         u"01067",
                         u"Dresden", u"51" + mark + u"05", u"13" + mark + u"73"};
    return formular;
}

// The same data as the SFTP server without guest access, switched to the site payload, so the site
// page is the one that receives it.
TQrFormular Site() {
    TQrFormular formular = Server(false, false, u"Südhang");
    formular.Art = TPayloadArt::paGelaende;
    return formular;
}

// The pilot name and channel vary so that the length rows can exceed exactly one field, while
// every other field stays the same.
TQrFormular Model(std::u16string pilot, std::u16string kanal = u"7") {
    TQrFormular formular;
    formular.Art = TPayloadArt::paModell;
    formular.Modell.ModellTypen = TFlugModellTypen(0xFF);
    formular.Modell.MotorTypen = TModellMotorTypen(0x1F);
    formular.Modell.Gewichtsklasse = 4;
    formular.Modell.Frequenz = 7;
    formular.Modell.Kanal = std::move(kanal);
    formular.Modell.Pilotenname = std::move(pilot);
    formular.Modell.ModellBezeichnung = u"Ka 8 # Doppelsitzer";
    formular.Modell.SchulungsnachweisVorhanden = true;
    formular.Modell.Einzelflugerfassung = true;
    return formular;
}

// The payload is built with the same fixed date and system decimal mark as the page's read-back,
// so both sides compare code unit for code unit.
std::u16string PayloadOf(const TQrFormular& formular) {
    return MakeQrBuild(formular, kToday, SystemDecimalSeparator()).Payload;
}

} // namespace

Q_DECLARE_METATYPE(TQrFormular)
Q_DECLARE_METATYPE(std::optional<TQrFormular>)

class TestFormPages : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void appliedPayloadBuildsAgain_data();
    void appliedPayloadBuildsAgain();

  private:
    TFormPage* PageOf(TPayloadArt art) const;
    QString Apply(const std::u16string& payload);

    std::unique_ptr<TFtpPage> fFtp;
    std::unique_ptr<TModellPage> fModell;
    std::unique_ptr<TGelaendePage> fGelaende;
};

// Fresh pages are made for each row. The site page is built on the FTP page's GelaendeBox, so it
// is created after fFtp and reset before it in cleanup.
void TestFormPages::init() {
    fFtp = std::make_unique<TFtpPage>();
    fModell = std::make_unique<TModellPage>();
    fModell->FillModellListen();
    fGelaende = std::make_unique<TGelaendePage>(fFtp->GelaendeBox());
}

void TestFormPages::cleanup() {
    fGelaende.reset();
    fModell.reset();
    fFtp.reset();
}

// The model payload, and any value outside the three cases, falls through the switch to the model
// page.
TFormPage* TestFormPages::PageOf(TPayloadArt art) const {
    switch (art) {
    case TPayloadArt::paFtp:
        return fFtp.get();
    case TPayloadArt::paGelaende:
        return fGelaende.get();
    case TPayloadArt::paModell:
        break;
    }
    return fModell.get();
}

// A parser refusal comes back with a prefix, so it never equals a page's own refusal or the empty
// success string.
QString TestFormPages::Apply(const std::u16string& payload) {
    const TPayloadLesung lesung = ParsePayload(payload);
    if (!lesung.Payload) {
        return QStringLiteral("parser refused: ") + QString::fromStdU16String(lesung.Message);
    }
    return PageOf(lesung.Payload->Art)->Apply(*lesung.Payload);
}

void TestFormPages::appliedPayloadBuildsAgain_data() {
    // "first" is a payload applied beforehand, so a row can check switching from one state to
    // another or that a refusal leaves the earlier state in place.
    QTest::addColumn<std::optional<TQrFormular>>("first");
    QTest::addColumn<TQrFormular>("formular");
    QTest::addColumn<QString>("refusal");
    const std::optional<TQrFormular> none;
    const std::u16string longest(MaxPilotennameZeichen, u'P');
    QTest::newRow("SFTP with site") << none << Server(false, false, u"Wiese") << QString();
    QTest::newRow("FTPS with guest access") << none << Server(true, true, u"Wiese") << QString();
    // With FTPS already chosen, an SFTP code must switch the mode without a toggled signal.
    QTest::newRow("SFTP code while FTPS is chosen") << std::optional(Server(true, false, u"Wiese"))
                                                    << Server(false, false, u"Wiese") << QString();
    QTest::newRow("blank site name: only the name travels")
        << std::optional(Server(false, false, u"Wiese")) << Server(false, false, u"  ")
        << QString();
    QTest::newRow("site alone") << none << Site() << QString();
    QTest::newRow("every model type and motor, timer, longest pilot name")
        << none << Model(longest) << QString();
    // MaxPilotennameZeichen plus one gives the 51 characters that the message sets against a limit
    // of 50.
    QTest::newRow("pilot name one longer")
        << std::optional(Model(u"Erika")) << Model(longest + u"P")
        << QStringLiteral("Der QR-Code trägt im Feld \"Pilotenname\" 51 Zeichen, das Feld fasst "
                          "höchstens 50.");
    QTest::newRow("channel one longer")
        << std::optional(Model(u"Erika")) << Model(u"Erika", std::u16string(21, u'9'))
        << QStringLiteral("Der QR-Code trägt im Feld \"Kanal\" 21 Zeichen, das Feld fasst "
                          "höchstens 20.");
}

void TestFormPages::appliedPayloadBuildsAgain() {
    QFETCH(std::optional<TQrFormular>, first);
    QFETCH(TQrFormular, formular);
    QFETCH(QString, refusal);

    std::u16string expected = PayloadOf(formular);
    if (first) {
        QCOMPARE(Apply(PayloadOf(*first)), QString());
        if (!refusal.isEmpty()) {
            expected = PayloadOf(*first); // a refusal leaves the page as it was
        }
    }
    QVERIFY(!expected.empty());
    // The spies start after the first Apply, so only signals fired by applying the row's own
    // payload are counted.
    QSignalSpy sftp(fFtp->rbSFTPMode, &QRadioButton::toggled);
    QSignalSpy ftps(fFtp->rbFTPSMode, &QRadioButton::toggled);

    QCOMPARE(Apply(PayloadOf(formular)), refusal);
    const TFormPage* page = PageOf(formular.Art);
    // Both sides are converted to QString so that QCOMPARE can print the differing payloads.
    QCOMPARE(QString::fromStdU16String(PayloadOf(page->Read())),
             QString::fromStdU16String(expected));
    QCOMPARE(sftp.count(), 0);
    QCOMPARE(ftps.count(), 0);
    // The mode must still be shown correctly even though no toggled signal fired.
    if (formular.Art == TPayloadArt::paFtp) {
        QCOMPARE(fFtp->rbFTPSMode->isChecked(), formular.Ftp.FtpsMode);
    }
}

QTEST_MAIN(TestFormPages)
#include "tst_FormPages.moc"
