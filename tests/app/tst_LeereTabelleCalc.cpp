// The blank .xlsx table opened by the real spreadsheet program, LibreOffice Calc, headless with
// a private profile: saved back as CSV in three encodings every cell comes back as written and
// as text; its flat XML shows the text format on every column and the drop-downs with the
// window's exact choices; and values typed into the empty row as a user types them ("01067",
// "0815", "52.123", "07") stay text, where a column outside the table turns them into numbers.
// Without soffice the test reports a skip; under CI=true it fails.

#include "AppTestSupport.h"
#include "QrLeereTabelle.h"
#include "Tabelle.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

namespace {

const TPayloadArt kArten[] = {TPayloadArt::paModell, TPayloadArt::paGelaende, TPayloadArt::paFtp};

// A field of a CSV record and whether it was quoted: with "quote all text cells", Calc quotes
// text and leaves numbers bare.
struct TFeld {
    QString Text;
    bool Quoted = false;
    bool operator==(const TFeld&) const = default;
};

QList<QList<TFeld>> CsvFelder(const QString& text, QChar trenner) {
    QList<QList<TFeld>> zeilen;
    QList<TFeld> zeile;
    TFeld feld;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                feld.Text += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                feld.Text += c;
            }
        } else if (c == u'"') {
            inQuotes = feld.Quoted = true;
        } else if (c == trenner) {
            zeile << std::exchange(feld, {});
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            zeile << std::exchange(feld, {});
            zeilen << std::exchange(zeile, {});
        } else {
            feld.Text += c;
        }
    }
    if (!feld.Text.isEmpty() || feld.Quoted || !zeile.isEmpty()) {
        zeile << feld;
        zeilen << zeile;
    }
    return zeilen;
}

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// The cell references of the column headed name in art's table, e.g. "C".
QString SpalteVon(TPayloadArt art, const QString& name) {
    const std::vector<TLeereSpalte> spalten = LeereTabellenSpalten(art);
    for (std::size_t i = 0; i < spalten.size(); ++i) {
        if (Text(spalten[i].Name) == name) {
            return QString(QChar(u'A' + static_cast<int>(i)));
        }
    }
    return {};
}

} // namespace

class TestLeereTabelleCalc : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void csvComesBackAsText_data();
    void csvComesBackAsText();
    void textFormatAndDropDowns_data();
    void textFormatAndDropDowns();
    void typedValuesStayText_data();
    void typedValuesStayText();

  private:
    bool Soffice(const QStringList& arguments);
    QString Workbook(const QString& name, const QByteArray& bytes);

    QString fSoffice;
    std::unique_ptr<QTemporaryDir> fFolder;
};

bool TestLeereTabelleCalc::Soffice(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(fFolder->path());
    const QString profile =
        QUrl::fromLocalFile(fFolder->filePath(QStringLiteral("profil"))).toString();
    process.start(fSoffice,
                  QStringList{QStringLiteral("-env:UserInstallation=") + profile,
                              QStringLiteral("--headless"), QStringLiteral("--norestore")} +
                      arguments);
    const bool ok = process.waitForFinished(120000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok) {
        qWarning("soffice: %s", process.readAllStandardError().constData());
    }
    return ok;
}

QString TestLeereTabelleCalc::Workbook(const QString& name, const QByteArray& bytes) {
    const QString path = fFolder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

void TestLeereTabelleCalc::initTestCase() {
    KVEX_SOFFICE_OR_SKIP(fSoffice);
    fFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(fFolder->isValid());
    for (const TPayloadArt art : kArten) {
        QVERIFY(!Workbook(LeereTabelleName(art) + QStringLiteral(".xlsx"), LeereTabelleXlsx(art))
                     .isEmpty());
    }
}

void TestLeereTabelleCalc::csvComesBackAsText_data() {
    QTest::addColumn<int>("trenner");
    QTest::addColumn<QString>("zeichensatz"); // Calc's number for it
    QTest::newRow("; Windows-1252") << int(';') << QStringLiteral("1");
    QTest::newRow(", UTF-8") << int(',') << QStringLiteral("76");
    QTest::newRow("tab UTF-16") << int('\t') << QStringLiteral("65535");
}

void TestLeereTabelleCalc::csvComesBackAsText() {
    QFETCH(int, trenner);
    QFETCH(QString, zeichensatz);
    const QString out = fFolder->filePath(QStringLiteral("csv-") + zeichensatz);
    QStringList arguments{QStringLiteral("--convert-to"),
                          QStringLiteral("csv:Text - txt - csv (StarCalc):%1,34,%2,1,,0,true")
                              .arg(trenner)
                              .arg(zeichensatz),
                          QStringLiteral("--outdir"), out};
    for (const TPayloadArt art : kArten) {
        arguments << fFolder->filePath(LeereTabelleName(art) + QStringLiteral(".xlsx"));
    }
    QVERIFY(Soffice(arguments));

    for (const TPayloadArt art : kArten) {
        QFile file(QDir(out).filePath(LeereTabelleName(art) + QStringLiteral(".csv")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray bytes = file.readAll();
        QString text;
        if (zeichensatz == QLatin1String("65535")) {
            QVERIFY(bytes.startsWith("\xFF\xFE"));
            text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                      (bytes.size() - 2) / 2);
        } else if (zeichensatz == QLatin1String("76")) {
            text = QString::fromUtf8(bytes);
        } else {
            // Windows-1252 agrees with Latin-1 but in 0x80–0x9F, which no cell here needs.
            QVERIFY(std::none_of(bytes.cbegin(), bytes.cend(), [](char c) {
                return static_cast<uchar>(c) >= 0x80 && static_cast<uchar>(c) <= 0x9F;
            }));
            text = QString::fromLatin1(bytes);
        }
        QList<QList<TFeld>> erwartet{{}, {}};
        for (const TLeereSpalte& spalte : LeereTabellenSpalten(art)) {
            erwartet[0] << TFeld{Text(spalte.Name), true};
            erwartet[1] << TFeld{Text(spalte.Beispiel), !spalte.Beispiel.empty()};
        }
        QCOMPARE(CsvFelder(text, QChar(trenner)), erwartet);

        // And the tool reads Calc's file as its own: every row passes, no hint.
        const TTabelle tabelle = LeseTabelle(std::string_view(bytes.constData(), bytes.size()),
                                             TDatum{2024, 5, 1}, u',');
        QVERIFY(tabelle.Lesbar);
        QCOMPARE(tabelle.Art, art);
        QCOMPARE(tabelle.Zeilen.size(), std::size_t{1});
        QVERIFY(tabelle.Probleme.empty());
    }
}

void TestLeereTabelleCalc::textFormatAndDropDowns_data() {
    QTest::addColumn<TPayloadArt>("art");
    QTest::addColumn<bool>("langeListen"); // lists that only a hidden sheet holds
    for (const TPayloadArt art : kArten) {
        QTest::newRow(qPrintable(LeereTabelleName(art))) << art << false;
    }
    QTest::newRow("long lists") << TPayloadArt::paGelaende << true;
}

void TestLeereTabelleCalc::textFormatAndDropDowns() {
    QFETCH(TPayloadArt, art);
    QFETCH(bool, langeListen);
    std::vector<TLeereSpalte> spalten = LeereTabellenSpalten(art);
    if (langeListen) {
        for (int i = 1; i <= 60; ++i) {
            spalten[3].Auswahl.push_back(u"Ort " + QString::number(i).toStdU16String());
        }
        spalten[0].Auswahl = {u"Platz, Nord", u"Platz \"Süd\""};
    }
    const QString name = QStringLiteral("flach-%1").arg(QTest::currentDataTag());
    const QString path = Workbook(name + QStringLiteral(".xlsx"), LeereTabelleXlsx(art, spalten));
    const QString out = fFolder->filePath(QStringLiteral("fods"));
    QVERIFY(Soffice({QStringLiteral("--convert-to"), QStringLiteral("fods"),
                     QStringLiteral("--outdir"), out, path}));
    QFile file(QDir(out).filePath(name + QStringLiteral(".fods")));
    QVERIFY(file.open(QIODevice::ReadOnly));

    // Calc's own words: text data styles, cell styles with one, bold ones, the columns' default
    // styles, the validations by name, the cells of every sheet.
    QXmlStreamReader xml(&file);
    QSet<QString> textFormate, textStile, fett;
    QString stil;
    QStringList spaltenStile;
    QMap<QString, QString> bedingung;  // validation name → condition
    QMap<QString, bool> fehlermeldung; // validation name → shows an error and refuses
    QString validierung, tabelle;
    QMap<QString, QStringList> zeilen;      // "Blatt" → cells of row 1 and 2 …, "|" per row
    QMap<QString, QStringList> spaltenText; // "Auswahl.A" → cells down column A
    QMap<QString, QString> zellValidierung; // "B2" → validation name, first sheet
    int zeile = 0, spalte = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        const auto n = xml.name();
        if (n == QLatin1String("text-style")) {
            textFormate << a.value(QLatin1String("style:name")).toString();
        } else if (n == QLatin1String("style")) {
            stil = a.value(QLatin1String("style:name")).toString();
            if (textFormate.contains(a.value(QLatin1String("style:data-style-name")).toString())) {
                textStile << stil;
            }
        } else if (n == QLatin1String("text-properties") &&
                   a.value(QLatin1String("fo:font-weight")) == QLatin1String("bold")) {
            fett << stil;
        } else if (n == QLatin1String("content-validation")) {
            validierung = a.value(QLatin1String("table:name")).toString();
            bedingung[validierung] = a.value(QLatin1String("table:condition")).toString();
            fehlermeldung[validierung] = false;
        } else if (n == QLatin1String("error-message")) {
            fehlermeldung[validierung] =
                a.value(QLatin1String("table:display")) == QLatin1String("true") &&
                a.value(QLatin1String("table:message-type")) == QLatin1String("stop");
        } else if (n == QLatin1String("table")) {
            tabelle = a.value(QLatin1String("table:name")).toString();
            zeile = 0;
        } else if (n == QLatin1String("table-column") && tabelle == LeereTabelleName(art)) {
            const int repeated =
                std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
            for (int i = 0; i < std::min(repeated, 64); ++i) {
                spaltenStile << a.value(QLatin1String("table:default-cell-style-name")).toString();
            }
        } else if (n == QLatin1String("table-row")) {
            ++zeile;
            spalte = 0;
        } else if (n == QLatin1String("table-cell")) {
            const int repeated =
                std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt());
            const QString cellStyle = a.value(QLatin1String("table:style-name")).toString();
            const QString valName =
                a.value(QLatin1String("table:content-validation-name")).toString();
            QString wert; // the paragraphs' text; Calc indents the XML around them
            while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement &&
                                     xml.name() == QLatin1String("table-cell"))) {
                if (xml.isStartElement() && xml.name() == QLatin1String("p")) {
                    wert += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                }
            }
            for (int i = 0; i < repeated && spalte < 64; ++i, ++spalte) {
                const QString ref = QString(QChar(u'A' + spalte)) + QString::number(zeile);
                if (tabelle == LeereTabelleName(art)) {
                    if (!valName.isEmpty()) {
                        zellValidierung[ref] = valName;
                    }
                    if (zeile <= 2 && spalte < static_cast<int>(spalten.size())) {
                        zeilen[tabelle] << wert;
                        // A cell without its own style has its column's.
                        const QString s =
                            cellStyle.isEmpty() ? spaltenStile.value(spalte) : cellStyle;
                        QVERIFY2(textStile.contains(s), qPrintable(ref));
                        QCOMPARE(fett.contains(s), zeile == 1);
                    }
                } else if (!wert.isEmpty()) {
                    spaltenText[tabelle + QLatin1Char('.') + QChar(u'A' + spalte)] << wert;
                }
            }
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QStringList erwartet;
    for (const TLeereSpalte& s : spalten) {
        erwartet << Text(s.Name);
    }
    for (const TLeereSpalte& s : spalten) {
        erwartet << Text(s.Beispiel);
    }
    QCOMPARE(zeilen.value(LeereTabelleName(art)), erwartet);
    // Every column of the table, and only those, text by default.
    for (int i = 0; i < static_cast<int>(spalten.size()); ++i) {
        QVERIFY2(textStile.contains(spaltenStile.value(i)), qPrintable(Text(spalten[i].Name)));
    }

    // The choices, in Calc's formula: inline ("a";"b") or a range of the hidden sheet.
    for (int i = 0; i < static_cast<int>(spalten.size()); ++i) {
        const TLeereSpalte& s = spalten[static_cast<std::size_t>(i)];
        QStringList auswahl;
        for (const std::u16string& e : s.Auswahl) {
            auswahl << Text(e);
        }
        if (s.JaNein) {
            auswahl = QStringList{"ja", "nein"};
        }
        const QString ref = QString(QChar(u'A' + i));
        const QString val = zellValidierung.value(ref + QStringLiteral("2"));
        QCOMPARE(zellValidierung.value(ref + QStringLiteral("3")), val); // the empty rows too
        if (auswahl.isEmpty()) {
            QVERIFY2(val.isEmpty(), qPrintable(Text(s.Name)));
            continue;
        }
        QVERIFY2(!val.isEmpty(), qPrintable(Text(s.Name)));
        const QString formel = bedingung.value(val);
        const QRegularExpressionMatch range =
            QRegularExpression(
                QStringLiteral(R"(\[\$?'?(\w+)'?\.\$?([A-Z])\$?1:\.?\$?[A-Z]\$?\d+\])"))
                .match(formel);
        if (range.hasMatch()) {
            QVERIFY(langeListen);
            QCOMPARE(spaltenText.value(range.captured(1) + QLatin1Char('.') + range.captured(2)),
                     auswahl);
        } else {
            QStringList quoted;
            for (const QString& e : auswahl) {
                quoted << QLatin1Char('"') +
                              QString(e).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                              QLatin1Char('"');
            }
            QCOMPARE(formel,
                     QStringLiteral("of:cell-content-is-in-list(%1)").arg(quoted.join(u';')));
        }
        // Only the single choices refuse other text; the types take "Segler, Hubschrauber".
        const bool mehrfach = s.Name == u"Modell Typen" || s.Name == u"Motor Typen" ||
                              (langeListen && (i == 0 || i == 3));
        QCOMPARE(fehlermeldung.value(val), !mehrfach);
    }
}

void TestLeereTabelleCalc::typedValuesStayText_data() {
    QTest::addColumn<TPayloadArt>("art");
    QTest::addColumn<QStringList>("getippt"); // "Heading=typed"
    QTest::newRow("Gelände") << TPayloadArt::paGelaende
                             << QStringList{"Plz=01067", "Latitude=52.123", "Longitude=0815",
                                            "Bezeichnung=07"};
    QTest::newRow("Modelle") << TPayloadArt::paModell
                             << QStringList{"Kanal=07", "Pilotenname=0815", "Zusatz=1.5"};
    QTest::newRow("Server mit Gelände")
        << TPayloadArt::paFtp << QStringList{"Port=0021", "Plz=01067", "Passwort=1e3"};
}

void TestLeereTabelleCalc::typedValuesStayText() {
    QFETCH(TPayloadArt, art);
    QFETCH(QStringList, getippt);
    const QString module =
        fFolder->filePath(QStringLiteral("profil/user/basic/Standard/Module1.xba"));
    if (!QFile::exists(module)) { // the profile is made by Calc's first run
        QVERIFY(Soffice({QStringLiteral("--convert-to"), QStringLiteral("fods"),
                         QStringLiteral("--outdir"), fFolder->filePath(QStringLiteral("leer")),
                         fFolder->filePath(LeereTabelleName(art) + QStringLiteral(".xlsx"))}));
    }
    // Types each "C3=01067" as a user does, through the input line (".uno:EnterString"), and
    // saves the first sheet as UTF-8 CSV with every text cell quoted.
    QFile::remove(module);
    QVERIFY(QFile::copy(QStringLiteral(KVEX_TIPPEN_MACRO), module));

    // Row 3 as the user types it, and the same in column Z, which the table leaves unformatted:
    // there Calc makes numbers of them, so the test sees typing, not a stored text.
    QStringList zellen;
    for (const QString& paar : getippt) {
        const QString spalte = SpalteVon(art, paar.section(u'=', 0, 0));
        QVERIFY2(!spalte.isEmpty(), qPrintable(paar));
        zellen << spalte + QStringLiteral("3=") + paar.section(u'=', 1);
    }
    for (int i = 0; i < getippt.size(); ++i) {
        zellen << QStringLiteral("Z%1=%2").arg(3 + i).arg(getippt[i].section(u'=', 1));
    }
    const QString out = fFolder->filePath(QStringLiteral("getippt-%1.csv").arg(int(art)));
    QVERIFY(Soffice({QStringLiteral("macro:///Standard.Module1.Tippen(\"%1\",\"%2\",\"%3\")")
                         .arg(fFolder->filePath(LeereTabelleName(art) + QStringLiteral(".xlsx")),
                              out, zellen.join(u'|'))}));
    QFile file(out);
    QVERIFY2(file.open(QIODevice::ReadOnly), "the macro saved nothing");
    const QList<QList<TFeld>> felder = CsvFelder(QString::fromUtf8(file.readAll()), u',');
    for (int i = 0; i < getippt.size(); ++i) {
        const QString typed = getippt[i].section(u'=', 1);
        const int spalte = SpalteVon(art, getippt[i].section(u'=', 0, 0)).front().unicode() - 'A';
        QCOMPARE(felder.value(2).value(spalte), (TFeld{typed, true}));
        const TFeld ausserhalb = felder.value(2 + i).value(25);
        QVERIFY2(!ausserhalb.Quoted, qPrintable(ausserhalb.Text));
    }
}

QTEST_MAIN(TestLeereTabelleCalc)
#include "tst_LeereTabelleCalc.moc"
