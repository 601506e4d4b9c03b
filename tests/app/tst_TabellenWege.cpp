// Member tables by the ways they really reach the tool: saved by a spreadsheet program with
// extra columns, decomposed headings, a "sep=" line, as .xlsx and .ods; the tool's own blank
// workbook opened and saved again by LibreOffice Calc; and values that Calc's type detection
// broke while a German user typed them. The files in data/wege were made by LibreOffice Calc
// (make-fixtures.sh there), so this test runs without it; app.TabellenWege.LibreOffice runs the
// script again into a fresh folder, compares, and runs every check on the fresh files (without
// soffice it reports a skip; under CI=true it fails).

#include "AppTestSupport.h"
#include "QrLeereTabelle.h"
#include "QrSammeldruck.h"
#include "QrTabellenDatei.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

const TDatum kHeute{2026, 12, 13};
const QDate kHeuteQ(2026, 12, 13);
// A German user's system: coordinates are written with ",".
constexpr char16_t kDezimal = u',';

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QStringList Texte(const std::vector<std::u16string>& texte) {
    QStringList liste;
    for (const std::u16string& text : texte) {
        liste << Text(text);
    }
    return liste;
}

// A problem in one line: row, column, whether it is a hint, and the whole message.
QString ProblemZeile(const TTabellenProblem& problem) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(problem.Zeile)
        .arg(Text(problem.Spalte),
             problem.Hinweis ? QStringLiteral("Hinweis") : QStringLiteral("Problem"),
             Text(problem.Text));
}

QStringList ProblemZeilen(const std::vector<TTabellenProblem>& probleme) {
    QStringList zeilen;
    for (const TTabellenProblem& problem : probleme) {
        zeilen << ProblemZeile(problem);
    }
    return zeilen;
}

// What a row gives, field by field as the reader took the cells, and its payload: two reads of
// the same cells give the same lines.
QString ZeilenInhalt(const TTabellenZeile& zeile) {
    const TGelaendeFelder& g = zeile.Gelaende;
    const TFtpFelder& f = zeile.Ftp;
    return QStringList{QString::number(zeile.Zeile),
                       Text(f.FtpServer),
                       Text(f.FtpBenutzer),
                       Text(f.FtpPasswort),
                       Text(f.FtpPort),
                       Text(f.FtpVerzeichnis),
                       Text(g.Ortsbezeichnung),
                       Text(g.OrtStrasse),
                       Text(g.OrtPlz),
                       Text(g.OrtOrt),
                       Text(g.Latitude),
                       Text(g.Longitude),
                       Text(zeile.Modell.ModellBezeichnung),
                       Text(zeile.Modell.Kanal),
                       Text(zeile.Modell.Pilotenname),
                       Text(zeile.Zusatz),
                       Text(zeile.Payload)}
        .join(u'|');
}

QStringList ZeilenInhalte(const TTabelle& tabelle) {
    QStringList zeilen;
    for (const TTabellenZeile& zeile : tabelle.Zeilen) {
        zeilen << ZeilenInhalt(zeile);
    }
    return zeilen;
}

// A label as the sheet prints it.
QString EtikettText(const TQrSammelZeile& zeile) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(zeile.Zeile)
        .arg(Text(zeile.Etikett.Payload), zeile.Etikett.Facts.join(u'/'), zeile.Etikett.Zusatz);
}

// A sheet's cells with trailing empty cells left out, as LeseTabellenBlatt gives them.
using TGrid = std::vector<std::vector<std::u16string>>;
TGrid OhneLeereEnden(TGrid grid) {
    for (std::vector<std::u16string>& zeile : grid) {
        while (!zeile.empty() && zeile.back().empty()) {
            zeile.pop_back();
        }
    }
    return grid;
}

QString GridText(const TGrid& grid) {
    QStringList zeilen;
    for (const std::vector<std::u16string>& zeile : grid) {
        zeilen << Texte(zeile).join(u'|');
    }
    return zeilen.join(u'\n');
}

const struct {
    TPayloadArt Art;
    const char* Name; // as --leere-tabelle names it
} kArten[] = {{TPayloadArt::paModell, "modell"},
              {TPayloadArt::paGelaende, "gelaende"},
              {TPayloadArt::paFtp, "server"}};

} // namespace

class TestTabellenWege : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void sameSheetEveryWay_data();
    void sameSheetEveryWay();
    void blankWorkbookIsCurrent();
    void blankWorkbookRoundTrip_data();
    void blankWorkbookRoundTrip();
    void damageNamed_data();
    void damageNamed();
    void liveFilesAsCheckedIn_data();
    void liveFilesAsCheckedIn();

  private:
    QByteArray Datei(const QString& name) const;

    // Where LibreOffice's files are read from: the checked-in ones, or the live run's.
    QString fDaten = QStringLiteral(KVEX_WEGE_DATA);
    std::unique_ptr<QTemporaryDir> fLive;
};

QByteArray TestTabellenWege::Datei(const QString& name) const {
    QFile file(QDir(fDaten).filePath(name));
    if (!file.exists()) {
        file.setFileName(QDir(QStringLiteral(KVEX_WEGE_DATA)).filePath(name));
    }
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestTabellenWege::initTestCase() {
    if (qEnvironmentVariable("KVEX_LIBREOFFICE_TEST") != QLatin1String("1")) {
        return;
    }
    QString soffice;
    KVEX_SOFFICE_OR_SKIP(soffice);
    fLive = std::make_unique<QTemporaryDir>();
    QVERIFY(fLive->isValid());
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral("bash"),
                 {QStringLiteral(KVEX_WEGE_DATA "/make-fixtures.sh"), fLive->path()});
    QVERIFY(script.waitForFinished(600000));
    QCOMPARE(script.exitCode(), 0);
    fDaten = fLive->path();
}

// --- The same sheet, whichever way the table came -----------------------------------------------

void TestTabellenWege::sameSheetEveryWay_data() {
    QTest::addColumn<QString>("referenz"); // the clean CSV
    QTest::addColumn<QString>("variante");
    QTest::addColumn<TTabellenKodierung>("kodierung");
    QTest::addColumn<QStringList>("nichtVerwendet");
    QTest::addColumn<bool>("sepZeile");
    QTest::addColumn<int>("seiten");
    const QString modelle = QStringLiteral("modelle.csv");
    const QString gelaende = QStringLiteral("gelaende.csv");
    const auto u8 = TTabellenKodierung::Utf8;
    QTest::newRow("models, extra columns between and after")
        << modelle << QStringLiteral("modelle-spalten.csv") << u8
        << QStringList{QStringLiteral("Bemerkung"), QStringLiteral("E-Mail"),
                       QStringLiteral("Mitgliedsnummer")}
        << false << 2;
    QTest::newRow("models, LibreOffice's sep= line")
        << modelle << QStringLiteral("modelle-sep.csv") << u8 << QStringList() << true << 2;
    QTest::newRow("models.xlsx") << modelle << QStringLiteral("modelle.xlsx")
                                 << TTabellenKodierung::Xlsx << QStringList() << false << 2;
    QTest::newRow("models.ods") << modelle << QStringLiteral("modelle.ods")
                                << TTabellenKodierung::Ods << QStringList() << false << 2;
    QTest::newRow("sites, decomposed umlauts in the headings")
        << gelaende << QStringLiteral("gelaende-nfd.csv") << u8 << QStringList() << false << 1;
    QTest::newRow("sites.xlsx") << gelaende << QStringLiteral("gelaende.xlsx")
                                << TTabellenKodierung::Xlsx << QStringList() << false << 1;
    QTest::newRow("sites.ods") << gelaende << QStringLiteral("gelaende.ods")
                               << TTabellenKodierung::Ods << QStringList() << false << 1;
}

void TestTabellenWege::sameSheetEveryWay() {
    QFETCH(QString, referenz);
    QFETCH(QString, variante);
    QFETCH(TTabellenKodierung, kodierung);
    QFETCH(QStringList, nichtVerwendet);
    QFETCH(bool, sepZeile);
    QFETCH(int, seiten);
    const TQrBogen bogen = QrBogenVorlage(QStringLiteral("L7160")).value();

    const TTabelle sauber = LeseTabellenDatei(Datei(referenz), kHeute, kDezimal);
    const TTabelle tabelle = LeseTabellenDatei(Datei(variante), kHeute, kDezimal);
    QVERIFY(sauber.Lesbar);
    QVERIFY2(tabelle.Lesbar, qPrintable(ProblemZeilen(tabelle.Probleme).join(u'\n')));
    QCOMPARE(ProblemZeilen(sauber.Probleme), QStringList());
    QCOMPARE(ProblemZeilen(tabelle.Probleme), QStringList());
    QCOMPARE(tabelle.Kodierung, kodierung);
    QCOMPARE(tabelle.Art, sauber.Art);
    QCOMPARE(tabelle.SepZeile, sepZeile);
    QCOMPARE(Texte(tabelle.NichtVerwendet), nichtVerwendet);
    QCOMPARE(tabelle.Zeilen.size(), sauber.Zeilen.size());

    // Labels and pages, not cells: a workbook's number cell holds 51.0504 where the CSV says
    // "51,050400", and the payload is the same.
    QList<QImage> seitenBilder[2];
    const TTabelle* tabellen[2] = {&sauber, &tabelle};
    QStringList etiketten[2];
    for (int i = 0; i < 2; ++i) {
        const TQrSammeldruck druck = QrSammeldruckAus(*tabellen[i], &bogen, kHeuteQ, kDezimal);
        QCOMPARE(QrProblemTexte(druck.Probleme), QStringList());
        for (const TQrSammelZeile& zeile : druck.Zeilen) {
            etiketten[i] << EtikettText(zeile);
        }
        const TQrBogenAuftrag auftrag = QrBogenAuftrag(druck.Zeilen, bogen, {});
        QCOMPARE(QrBogenSeiten(auftrag), seiten);
        QTemporaryDir ordner;
        seitenBilder[i] = apptest::RenderPdfPages(QrBogenPdf(auftrag), ordner.path(), 150);
        QCOMPARE(seitenBilder[i].size(), seiten);
        for (const QImage& bild : seitenBilder[i]) {
            QVERIFY(!bild.isNull() && !apptest::IsAllWhite(bild));
        }
    }
    QCOMPARE(etiketten[1], etiketten[0]);
    QCOMPARE(etiketten[0].size(), static_cast<qsizetype>(sauber.Zeilen.size()));
    for (int seite = 0; seite < seiten; ++seite) {
        QVERIFY2(seitenBilder[1][seite] == seitenBilder[0][seite],
                 qPrintable(QStringLiteral("page %1 differs").arg(seite + 1)));
    }
}

// --- The tool's blank workbook through LibreOffice ----------------------------------------------

void TestTabellenWege::blankWorkbookIsCurrent() {
    // The files below were made from these workbooks: when the tool writes another one, run
    // make-fixtures.sh again after writing them with --leere-tabelle.
    for (const auto& art : kArten) {
        const QString name = QStringLiteral("leer-%1.xlsx").arg(QLatin1String(art.Name));
        QFile file(QStringLiteral(KVEX_WEGE_DATA "/") + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == LeereTabelleXlsx(art.Art), qPrintable(name));
    }
}

void TestTabellenWege::blankWorkbookRoundTrip_data() {
    QTest::addColumn<TPayloadArt>("art");
    QTest::addColumn<QString>("datei");
    QTest::addColumn<TTabellenKodierung>("kodierung");
    QTest::addColumn<int>("trennzeichen");
    for (const auto& art : kArten) {
        const QString name = QStringLiteral("leer-%1").arg(QLatin1String(art.Name));
        const struct {
            const char* endung;
            TTabellenKodierung kodierung;
            char16_t trennzeichen;
        } wege[] = {
            {".xlsx", TTabellenKodierung::Xlsx, u';'},
            {".ods", TTabellenKodierung::Ods, u';'},
            // The model table has no letter beyond ASCII: its Windows-1252 bytes are UTF-8 too.
            {"-1252.csv",
             art.Art == TPayloadArt::paModell ? TTabellenKodierung::Utf8
                                              : TTabellenKodierung::Windows1252,
             u';'},
            {"-utf8.csv", TTabellenKodierung::Utf8, u','},
            {"-utf16.csv", TTabellenKodierung::Utf16Le, u'\t'},
        };
        for (const auto& weg : wege) {
            const QString datei = name + QLatin1String(weg.endung);
            QTest::newRow(qPrintable(datei))
                << art.Art << datei << weg.kodierung << int(weg.trennzeichen);
        }
    }
}

void TestTabellenWege::blankWorkbookRoundTrip() {
    QFETCH(TPayloadArt, art);
    QFETCH(QString, datei);
    QFETCH(TTabellenKodierung, kodierung);
    QFETCH(int, trennzeichen);
    const QByteArray bytes = datei.endsWith(u".xlsx") ? LeereTabelleXlsx(art) : Datei(datei);
    QVERIFY(!bytes.isEmpty());

    // Every cell as the workbook wrote it: "01067", "51,050400", "22" and "nein" stay text.
    TGrid erwartet(2);
    for (const TLeereSpalte& spalte : LeereTabellenSpalten(art)) {
        erwartet[0].push_back(spalte.Name);
        erwartet[1].push_back(spalte.Beispiel);
    }
    if (IstZipDatei(bytes)) {
        const TTabellenBlatt blatt = LeseTabellenBlatt(bytes);
        QCOMPARE(Text(blatt.Fehler), QString());
        QCOMPARE(Text(blatt.Name), LeereTabelleName(art));
        QCOMPARE(GridText(OhneLeereEnden(blatt.Zellen)), GridText(OhneLeereEnden(erwartet)));
    }

    // The same rows as the tool's own CSV gives them, field by field, without a hint.
    const std::string csv = LeereTabelle(art);
    const TTabelle eigene = LeseTabelle(csv, kHeute, kDezimal);
    const TTabelle tabelle = LeseTabellenDatei(bytes, kHeute, kDezimal);
    QVERIFY(tabelle.Lesbar);
    QCOMPARE(tabelle.Art, art);
    QCOMPARE(tabelle.Kodierung, kodierung);
    if (!IstZipDatei(bytes)) {
        QCOMPARE(int(tabelle.Trennzeichen), trennzeichen);
    }
    QCOMPARE(ProblemZeilen(tabelle.Probleme), QStringList());
    QCOMPARE(Texte(tabelle.NichtVerwendet), QStringList());
    QCOMPARE(tabelle.Zeilen.size(), std::size_t{1});
    QCOMPARE(ZeilenInhalte(tabelle), ZeilenInhalte(eigene));
    QVERIFY(!tabelle.Zeilen[0].Payload.empty());
}

// --- What Calc's type detection broke, named by row and column ----------------------------------

// The rows of getippt.csv as typed (UTF-8, ";"), each with one value that Calc's type detection
// with German number formats breaks:
//   2 Bezeichnung "Flugfeld Δelta"   (Windows-1252 has no Δ)
//   3 Latitude    "48.137"           → 48137 ("." is the German thousands separator)
//   4 Passwort    "0815"             → 815
//   5 Passwort    "=Start123"        → a formula: #NAME?
//   6 Passwort    "1e5"              → 100000, shown as 1,00E+05
//   7 Plz         "01067"            → 1067
//   8 Plz         "0021"             → 21
//   9 Passwort    "07"               → 7
// A server table: no message quotes a cell.
namespace {

const QString kNurZiffern = QStringLiteral(
    "Hinweis: Das Passwort besteht nur aus Ziffern; eine Tabellenkalkulation nimmt es als Zahl "
    "und entfernt führende Nullen. Bitte prüfen; damit es erhalten bleibt, die Spalte als Text "
    "formatieren und das Passwort erneut eingeben.");
const QString kBreite = QStringLiteral(
    "Der Eintrag liegt nicht zwischen −90 und 90. Eine Tabellenkalkulation mit deutschem "
    "Zahlenformat liest „52.123“ als 52123: Bitte die Spalte als Text formatieren und den "
    "Eintrag erneut eingeben.");
const QString kFehlerwert = QStringLiteral(
    "Die Zelle enthält einen Fehlerwert der Tabellenkalkulation statt eines Eintrags. Bitte die "
    "Zelle berichtigen; ein Eintrag, der mit „=“, „+“ oder „-“ beginnt, gilt als Formel: die "
    "Spalte als Text formatieren und den Eintrag erneut eingeben.");
const QString kExponent = QStringLiteral(
    "Der Eintrag ist eine Zahl in wissenschaftlicher Schreibweise: die Tabellenkalkulation hat "
    "den Eintrag in eine Zahl verwandelt. Bitte die Spalte als Text formatieren und den Eintrag "
    "erneut eingeben.");
const QString kFragezeichen = QStringLiteral(
    "Hinweis: Der Eintrag enthält ein „?“ vor einem Buchstaben: beim Speichern als „CSV "
    "(Trennzeichen-getrennt)“ ersetzt die Tabellenkalkulation Zeichen, die Windows-1252 nicht "
    "kennt, durch „?“. Bitte prüfen; die Tabelle als „CSV UTF-8“ gespeichert behält sie.");

QString Plz(int ziffern) {
    return QStringLiteral("Hinweis: Die Postleitzahl hat nur %1 Ziffern; eine deutsche "
                          "Postleitzahl hat 5. Die Tabellenkalkulation hat wohl die führende Null "
                          "entfernt: die Spalte als Text formatieren und die Postleitzahl mit der "
                          "Null eingeben.")
        .arg(ziffern);
}

// "Zeile N, Spalte „S“: text" as ProblemZeile writes it.
QString Erwartet(int zeile, const QString& spalte, const QString& text) {
    return QStringLiteral("%1|%2|%3|Zeile %1, Spalte „%2“: %4")
        .arg(zeile)
        .arg(spalte,
             text.startsWith(u"Hinweis") ? QStringLiteral("Hinweis") : QStringLiteral("Problem"),
             text);
}

} // namespace

void TestTabellenWege::damageNamed_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<TTabellenKodierung>("kodierung");
    QTest::addColumn<QStringList>("probleme");
    QTest::addColumn<QList<int>>("gedruckt"); // the rows that still give a code

    const QString pw = QStringLiteral("Passwort");
    const QString plz = QStringLiteral("Plz");
    const QString breite = QStringLiteral("Latitude");
    // What any file says about rows 4, 7, 8 and 9: the digits that are left still read.
    const QStringList verluste = {Erwartet(7, plz, Plz(4)), Erwartet(8, plz, Plz(2)),
                                  Erwartet(9, pw, kNurZiffern)};
    const QStringList arbeitsmappe =
        QStringList{Erwartet(3, breite, kBreite), Erwartet(4, pw, kNurZiffern),
                    Erwartet(5, pw, kFehlerwert), Erwartet(6, pw, kNurZiffern)} +
        verluste;
    const QStringList csv = QStringList{Erwartet(3, breite, kBreite), Erwartet(4, pw, kNurZiffern),
                                        Erwartet(5, pw, kFehlerwert), Erwartet(6, pw, kExponent)} +
                            verluste;

    // As typed, before Calc: "0815", "0021" and "07" deserve their hints anyway, "=Start123"
    // and "1e5" are a password's text.
    QTest::newRow("typed CSV") << QStringLiteral("getippt.csv") << TTabellenKodierung::Utf8
                               << QStringList{Erwartet(4, pw, kNurZiffern),
                                              Erwartet(8, plz, Plz(4)),
                                              Erwartet(9, pw, kNurZiffern)}
                               << QList<int>{2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("xlsx") << QStringLiteral("getippt.xlsx") << TTabellenKodierung::Xlsx
                          << arbeitsmappe << QList<int>{2, 4, 6, 7, 8, 9};
    QTest::newRow("ods") << QStringLiteral("getippt.ods") << TTabellenKodierung::Ods << arbeitsmappe
                         << QList<int>{2, 4, 6, 7, 8, 9};
    QTest::newRow("CSV ; Windows-1252")
        << QStringLiteral("getippt-1252.csv") << TTabellenKodierung::Windows1252
        << QStringList{Erwartet(2, QStringLiteral("Bezeichnung"), kFragezeichen)} + csv
        << QList<int>{2, 4, 7, 8, 9};
    QTest::newRow("CSV , UTF-8") << QStringLiteral("getippt-utf8.csv") << TTabellenKodierung::Utf8
                                 << csv << QList<int>{2, 4, 7, 8, 9};
    QTest::newRow("CSV tab UTF-16")
        << QStringLiteral("getippt-utf16.csv") << TTabellenKodierung::Utf16Le << csv
        << QList<int>{2, 4, 7, 8, 9};
}

void TestTabellenWege::damageNamed() {
    QFETCH(QString, datei);
    QFETCH(TTabellenKodierung, kodierung);
    QFETCH(QStringList, probleme);
    QFETCH(QList<int>, gedruckt);
    const QByteArray bytes = Datei(datei);
    const TTabelle tabelle = LeseTabellenDatei(bytes, kHeute, kDezimal);
    QVERIFY(tabelle.Lesbar);
    QCOMPARE(tabelle.Art, TPayloadArt::paFtp);
    QCOMPARE(tabelle.Kodierung, kodierung);
    QCOMPARE(tabelle.Datenzeilen, 8);
    QCOMPARE(ProblemZeilen(tabelle.Probleme), probleme);
    QList<int> zeilen;
    for (const TTabellenZeile& zeile : tabelle.Zeilen) {
        zeilen << zeile.Zeile;
    }
    QCOMPARE(zeilen, gedruckt);

    // The sheet pipeline passes every hint on and prints exactly those rows.
    const TQrBogen bogen = QrBogenVorlage(QStringLiteral("L7160")).value();
    const TQrSammeldruck druck = QrSammeldruckAus(tabelle, &bogen, kHeuteQ, kDezimal);
    QList<int> druckZeilen;
    for (const TQrSammelZeile& zeile : druck.Zeilen) {
        druckZeilen << zeile.Zeile;
    }
    QCOMPARE(druckZeilen, gedruckt);
    QCOMPARE(QrProblemTexte(druck.Probleme).size(), probleme.size());

    // No message quotes a cell of the server table, whatever Calc made of it.
    for (const char16_t* zelle :
         {u"Geheim-42", u"815", u"Start123", u"#NAME?", u"1e5", u"1,00E+05", u"100000", u"48137",
          u"48.137", u"1067", u"Δelta", u"?elta", u"Platz", u"wiese", u"verein", u"gast"}) {
        for (const TTabellenProblem& problem : tabelle.Probleme) {
            QVERIFY2(!Text(problem.Text).contains(QString::fromUtf16(zelle)),
                     qPrintable(Text(problem.Text)));
        }
    }
}

// --- The live run: LibreOffice still makes the checked-in files ---------------------------------

void TestTabellenWege::liveFilesAsCheckedIn_data() {
    if (!fLive) {
        QSKIP("runs in app.TabellenWege.LibreOffice");
    }
    QTest::addColumn<QString>("datei");
    // What make-fixtures.sh makes; the blank workbooks and the CSV files beside are its inputs.
    for (const QString& name :
         QDir(QStringLiteral(KVEX_WEGE_DATA))
             .entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.ods"),
                         QStringLiteral("leer-*.csv"), QStringLiteral("getippt-*.csv")},
                        QDir::Files, QDir::Name)) {
        if (!name.startsWith(u"leer-") || !name.endsWith(u".xlsx")) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }
}

void TestTabellenWege::liveFilesAsCheckedIn() {
    QFETCH(QString, datei);
    QFile neu(QDir(fDaten).filePath(datei));
    QFile alt(QStringLiteral(KVEX_WEGE_DATA "/") + datei);
    QVERIFY2(neu.open(QIODevice::ReadOnly), qPrintable(neu.fileName()));
    QVERIFY(alt.open(QIODevice::ReadOnly));
    const QByteArray neuBytes = neu.readAll();
    const QByteArray altBytes = alt.readAll();
    if (IstZipDatei(altBytes)) {
        // Workbooks carry the time they were saved: their sheets are compared.
        const TTabellenBlatt neuBlatt = LeseTabellenBlatt(neuBytes);
        const TTabellenBlatt altBlatt = LeseTabellenBlatt(altBytes);
        QCOMPARE(GridText(neuBlatt.Zellen), GridText(altBlatt.Zellen));
        QCOMPARE(Text(neuBlatt.Name), Text(altBlatt.Name));
    } else {
        QCOMPARE(neuBytes, altBytes);
    }
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestTabellenWege test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TabellenWege.moc"
