// The blank table as an Excel workbook, read part by part as a spreadsheet reads it: unzipped
// with minizip, each XML part with QXmlStreamReader. Every column text, the window's choices as
// drop-downs, the bold frozen header, one example row; the same bytes every time. Then the
// dialog and the command line choosing the format by the file name's suffix.

#include "CommandLine.h"
#include "Kommandozeile.h"
#include "QrLeereTabelle.h"
#include "QrSammeldruckDlg.h"
#include "Tabelle.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cstdio>

namespace {

struct TTeil {
    QByteArray Inhalt;
    int Jahr = 0; // of the entry's timestamp
};

// The parts of a zip file by name; empty when it is no zip.
QMap<QString, TTeil> Entpackt(const QByteArray& bytes) {
    // Writes the bytes to a file in a temporary folder because unzOpen64 opens a path, not memory.
    // The folder and the file are removed when the function returns, after unzClose has released
    // them.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mappe.xlsx"));
    QFile file(path);
    // A failed write gives an empty map, so the caller's checks for required parts fail instead of
    // reading stale data.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    file.close();
    QMap<QString, TTeil> teile;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (zip == nullptr) {
        return {};
    }
    // Visits each entry in the zip's own order until unzGoToNextFile stops returning UNZ_OK. One
    // entry that cannot be read discards every part read so far.
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        // Entry names longer than 255 bytes are cut off by minizip to fit this buffer. The names
        // the tests look up are far shorter.
        char name[256] = {};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // The buffer takes the entry's declared uncompressed size. The read must return exactly
        // that many bytes, so a short or failed read makes the whole zip count as unreadable.
        QByteArray inhalt(static_cast<qsizetype>(info.uncompressed_size), '\0');
        if (unzOpenCurrentFile(zip) != UNZ_OK ||
            unzReadCurrentFile(zip, inhalt.data(), static_cast<unsigned>(inhalt.size())) !=
                inhalt.size() ||
            unzCloseCurrentFile(zip) != UNZ_OK) {
            unzClose(zip);
            return {};
        }
        // Keeps the timestamp's year beside the bytes so the determinism test can compare it with
        // 1980, the earliest year a zip timestamp holds.
        teile.insert(QString::fromUtf8(name), {inhalt, static_cast<int>(info.tmu_date.tm_year)});
    }
    unzClose(zip);
    return teile;
}

// One dataValidation element: the cell range it covers, its formula1 text, and whether
// showErrorMessage is "1".
struct TValidierung {
    QString Sqref;
    QString Formel;
    bool Fehlermeldung = true;
};

// What the workbook's parts say, as far as the tests ask.
struct TMappe {
    QStringList Blaetter;                 // names, in order
    QStringList Zustaende;                // each sheet's state ("" visible)
    QMap<QString, QString> Zellen;        // "A1" → text, first sheet
    // A cell without an s attribute gets 0, because toInt returns 0 for an empty string.
    QMap<QString, int> ZellStil;          // "A1" → cellXfs index
    QMap<QString, QString> AuswahlZellen; // second sheet
    // Keyed from 1, like the min and max attributes of col, so column A is 1.
    QMap<int, int> SpaltenStil;           // column 1… → cellXfs index
    QMap<int, double> SpaltenBreite;
    QList<TValidierung> Validierungen;
    QString PaneYSplit, PaneState;
    // Zahlenformat and Fett are parallel lists. They are indexed by each xf's position inside
    // cellXfs, which is the number a cell's or column's style attribute refers to.
    QList<int> Zahlenformat; // cellXfs index → numFmtId
    QList<bool> Fett;        // cellXfs index → its font is bold
};

// Returns an empty string when the attribute is absent, and every caller relies on that.
QString Attr(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name)).toString();
}

// The cells of a sheet: reference → text (inline strings only: the writer uses no others).
void LiesBlatt(const QByteArray& bytes, QMap<QString, QString>& zellen, TMappe* mappe) {
    // A missing part gives empty bytes, for example sheet2 when there is no hidden sheet.
    // Returning here adds no cells and runs no parse check on it.
    if (bytes.isEmpty()) {
        return;
    }
    QXmlStreamReader xml(bytes);
    // Holds the reference of the most recent c element, so the t element nested inside that cell's
    // inline string is filed under it.
    QString zelle;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("c")) {
            zelle = Attr(xml, "r");
            // Registers the cell with empty text first, so a cell with no text still counts in the
            // size checks.
            zellen[zelle] = QString();
            if (mappe) {
                mappe->ZellStil[zelle] = Attr(xml, "s").toInt();
            }
        } else if (name == QLatin1String("t")) {
            zellen[zelle] = xml.readElementText();
        } else if (!mappe) {
            continue;
        } else if (name == QLatin1String("col")) {
            // A col element covers min to max inclusive. For example, min=2 max=4 gives columns 2,
            // 3 and 4 the same style and width.
            for (int i = Attr(xml, "min").toInt(); i <= Attr(xml, "max").toInt(); ++i) {
                mappe->SpaltenStil[i] = Attr(xml, "style").toInt();
                mappe->SpaltenBreite[i] = Attr(xml, "width").toDouble();
            }
        } else if (name == QLatin1String("pane")) {
            mappe->PaneYSplit = Attr(xml, "ySplit");
            mappe->PaneState = Attr(xml, "state");
        } else if (name == QLatin1String("dataValidation")) {
            TValidierung v;
            // A failed QVERIFY returns from LiesBlatt only, leaving this sheet partly read while
            // the test is already marked failed.
            QVERIFY(Attr(xml, "type") == QLatin1String("list"));
            v.Sqref = Attr(xml, "sqref");
            v.Fehlermeldung = Attr(xml, "showErrorMessage") == QLatin1String("1");
            // The list's formula must be the first child of dataValidation, read as the element
            // right after it.
            QVERIFY(xml.readNextStartElement() && xml.name() == QLatin1String("formula1"));
            v.Formel = xml.readElementText();
            mappe->Validierungen << v;
        }
    }
    // Checked after the loop so that malformed XML anywhere in the sheet fails the test.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

// Reads workbook.xml for the sheet names and states in order, then the first sheet fully, then
// only the texts of the second sheet. Last comes styles.xml, which it turns into number formats
// and boldness for each cellXfs index.
TMappe Gelesen(const QMap<QString, TTeil>& teile) {
    TMappe mappe;
    QXmlStreamReader workbook(teile.value(QStringLiteral("xl/workbook.xml")).Inhalt);
    while (!workbook.atEnd()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement &&
            workbook.name() == QLatin1String("sheet")) {
            mappe.Blaetter << Attr(workbook, "name");
            // A sheet without a state attribute yields "", which the tests read as visible.
            mappe.Zustaende << Attr(workbook, "state");
        }
    }
    LiesBlatt(teile.value(QStringLiteral("xl/worksheets/sheet1.xml")).Inhalt, mappe.Zellen, &mappe);
    LiesBlatt(teile.value(QStringLiteral("xl/worksheets/sheet2.xml")).Inhalt, mappe.AuswahlZellen,
              nullptr);

    QXmlStreamReader styles(teile.value(QStringLiteral("xl/styles.xml")).Inhalt);
    // Gets one entry per font element in document order, so an entry's index equals a fontId; a b
    // element marks the latest font bold.
    QList<bool> fontBold;
    // Tells the xf entries of cellXfs apart from other xf lists: it is set on entering cellXfs and
    // cleared at its end tag.
    bool inCellXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        // Tested before the start-element filter below, which would otherwise skip the end tag.
        if (styles.isEndElement() && styles.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
        if (!styles.isStartElement()) {
            continue;
        }
        if (styles.name() == QLatin1String("font")) {
            fontBold << false;
        } else if (styles.name() == QLatin1String("b")) {
            fontBold.last() = true;
        } else if (styles.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && styles.name() == QLatin1String("xf")) {
            mappe.Zahlenformat << Attr(styles, "numFmtId").toInt();
            // An unknown fontId maps to false through value(), not to an out-of-range access.
            mappe.Fett << fontBold.value(Attr(styles, "fontId").toInt());
        }
    }
    return mappe;
}

// For example, index 2 gives "C".
QString Spalte(int index) { // 0 → "A"; the tables have fewer than 27 columns
    return QString(QChar(u'A' + index));
}

// A drop-down's choices: an inline list, or a column range on the hidden sheet.
QStringList Auswahl(const TMappe& mappe, const QString& formel) {
    // Inline form: the first and last characters, the quotes, are dropped and the rest is split on
    // commas, so "\"ja,nein\"" gives ja and nein.
    if (formel.startsWith(QLatin1Char('"'))) {
        return formel.mid(1, formel.size() - 2).split(QLatin1Char(','));
    }
    // "Auswahl!$B$1:$B$12"
    const QStringList teile = formel.section(QLatin1Char('!'), 1).split(QLatin1Char(':'));
    // Field 1 of "$B$1" split on '$' is "B".
    const QString spalte = teile.value(0).section(QLatin1Char('$'), 1, 1);
    // Field 2 of "$B$12" split on '$' gives the last row, 12. Rows 1 to 12 are then read, so the
    // range is taken to start at row 1.
    const int bis = teile.value(1).section(QLatin1Char('$'), 2, 2).toInt();
    QStringList eintraege;
    for (int zeile = 1; zeile <= bis; ++zeile) {
        // A cell missing from the hidden sheet yields an empty entry, which then fails the
        // comparison with the expected choices.
        eintraege << mappe.AuswahlZellen.value(spalte + QString::number(zeile));
    }
    return eintraege;
}

QStringList Texte(const std::vector<std::u16string>& texte) {
    QStringList list;
    for (const std::u16string& text : texte) {
        list << QString::fromStdU16String(text);
    }
    return list;
}

} // namespace

class TestLeereTabelle : public QObject {
    Q_OBJECT

  private slots:
    void workbook_data();
    void workbook();
    void sameBytesEveryTime();
    void formatBySuffix_data();
    void formatBySuffix();
    void dialogSavesTheWorkbook();
    void commandLineChoosesBySuffix_data();
    void commandLineChoosesBySuffix();
};

// The mehrfach column names the columns whose drop-down may show no error. langeListe marks the
// row whose lists are too long, or contain a comma, for an inline list.
void TestLeereTabelle::workbook_data() {
    QTest::addColumn<TPayloadArt>("art");
    QTest::addColumn<QStringList>("mehrfach"); // columns whose drop-down refuses nothing
    QTest::addColumn<bool>("langeListe");      // lists that only the hidden sheet holds
    QTest::newRow("Modelle") << TPayloadArt::paModell << QStringList{"Modell Typen", "Motor Typen"}
                             << false;
    QTest::newRow("Gelände") << TPayloadArt::paGelaende << QStringList() << false;
    QTest::newRow("Server mit Gelände") << TPayloadArt::paFtp << QStringList() << false;
    // Kanal and Pilotenname take any text, so their drop-downs refuse nothing either.
    QTest::newRow("long lists") << TPayloadArt::paModell
                                << QStringList{"Modell Typen", "Motor Typen", "Kanal",
                                               "Pilotenname"}
                                << true;
}

void TestLeereTabelle::workbook() {
    QFETCH(TPayloadArt, art);
    QFETCH(QStringList, mehrfach);
    QFETCH(bool, langeListe);
    std::vector<TLeereSpalte> spalten = LeereTabellenSpalten(art);
    if (langeListe) {
        // Past Excel's 255 characters, and an entry with the inline list's separator.
        TLeereSpalte& kanal = spalten[5];
        // Checks that index 5 is Kanal before changing it, so a reordered column list fails here
        // instead of editing another column.
        QCOMPARE(kanal.Name, std::u16string(u"Kanal"));
        // Forty entries, "Kanal 1" to "Kanal 40", push the inline list past 255 characters.
        for (int i = 1; i <= 40; ++i) {
            kanal.Auswahl.push_back(u"Kanal " + QString::number(i).toStdU16String());
        }
        // A comma and doubled quotes cannot survive an inline comma-separated list, so this column
        // must also go to the hidden sheet.
        spalten[6].Auswahl = {u"Müller, Anna", u"Schmidt, \"Bernd\""};
    }
    // Every later check reads the parsed parts, so a part missing from this unzip shows up first
    // in the loop below.
    const QMap<QString, TTeil> teile = Entpackt(LeereTabelleXlsx(art, spalten));
    for (const char* name :
         {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
          "xl/styles.xml", "xl/worksheets/sheet1.xml"}) {
        QVERIFY2(teile.contains(QLatin1String(name)), name);
    }
    const TMappe mappe = Gelesen(teile);
    QCOMPARE(mappe.Blaetter.value(0), LeereTabelleName(art));
    QCOMPARE(mappe.Zustaende.value(0), QString());
    // The hidden sheet, when present, comes second and is named Auswahl.
    if (mappe.Blaetter.size() > 1) {
        QCOMPARE(mappe.Blaetter, (QStringList{LeereTabelleName(art), "Auswahl"}));
        QCOMPARE(mappe.Zustaende.value(1), QStringLiteral("hidden"));
    }
    // A ySplit of 1 with the frozen state keeps the header row in view while scrolling.
    QCOMPARE(mappe.PaneYSplit, QStringLiteral("1"));
    QCOMPARE(mappe.PaneState, QStringLiteral("frozen"));

    // Only the long-lists row needs the hidden sheet; every other row must fit all its lists
    // inline.
    QCOMPARE(mappe.Blaetter.size(), langeListe ? 2 : 1);
    QCOMPARE(mappe.SpaltenStil.size(), static_cast<qsizetype>(spalten.size()));
    // Two rows per column, the header and the example, and no other cells.
    QCOMPARE(mappe.Zellen.size(), static_cast<qsizetype>(2 * spalten.size())); // two rows
    int listen = 0;
    for (int i = 0; i < static_cast<int>(spalten.size()); ++i) {
        const TLeereSpalte& spalte = spalten[static_cast<std::size_t>(i)];
        const QString name = QString::fromStdU16String(spalte.Name);
        const QString kopf = Spalte(i) + QStringLiteral("1");
        const QString beispiel = Spalte(i) + QStringLiteral("2");
        QCOMPARE(mappe.Zellen.value(kopf), name);
        QCOMPARE(mappe.Zellen.value(beispiel), QString::fromStdU16String(spalte.Beispiel));
        // Text ("@", 49) for the column, the header and the example; only the header bold.
        QCOMPARE(mappe.Zahlenformat.value(mappe.SpaltenStil.value(i + 1, -1)), 49);
        QCOMPARE(mappe.Zahlenformat.value(mappe.ZellStil.value(kopf, -1)), 49);
        QCOMPARE(mappe.Zahlenformat.value(mappe.ZellStil.value(beispiel, -1)), 49);
        QVERIFY(mappe.Fett.value(mappe.ZellStil.value(kopf)));
        QVERIFY(!mappe.Fett.value(mappe.ZellStil.value(beispiel)));
        QVERIFY(!mappe.Fett.value(mappe.SpaltenStil.value(i + 1)));
        // The column width, in characters, must be at least as wide as the header text.
        QVERIFY2(mappe.SpaltenBreite.value(i + 1) >= name.size(), qPrintable(name));

        // Column 0 gives "A2:A" followed by MaxTabellenZeilen+1, from the example row down to the
        // last data row. The validation is matched by this exact sqref.
        const QString bereich = QStringLiteral("%1:%2").arg(beispiel).arg(
            Spalte(i) + QString::number(MaxTabellenZeilen + 1));
        const auto validierung =
            std::find_if(mappe.Validierungen.cbegin(), mappe.Validierungen.cend(),
                         [&bereich](const TValidierung& v) { return v.Sqref == bereich; });
        // A yes/no column always gets the choices ja and nein, whatever its Auswahl holds.
        const QStringList erwartet =
            spalte.JaNein ? QStringList{"ja", "nein"} : Texte(spalte.Auswahl);
        if (erwartet.isEmpty()) {
            QVERIFY2(validierung == mappe.Validierungen.cend(), qPrintable(name));
            continue;
        }
        ++listen;
        QVERIFY2(validierung != mappe.Validierungen.cend(), qPrintable(name));
        QCOMPARE(Auswahl(mappe, validierung->Formel), erwartet);
        // The error message is expected on every listed column except those named in mehrfach.
        QCOMPARE(validierung->Fehlermeldung, !mehrfach.contains(name));
        // Excel refuses a longer list written inline.
        if (validierung->Formel.startsWith(QLatin1Char('"'))) {
            // The size minus 2 leaves out the two enclosing quotes.
            QVERIFY(validierung->Formel.size() - 2 <= 255);
        } else {
            QVERIFY(langeListe);
        }
    }
    // Equal to the number of columns with choices, so no validation may exist beyond those found
    // above.
    QCOMPARE(mappe.Validierungen.size(), listen);
}

// Two builds for each table must give identical bytes that start with a zip local-file signature.
// Every entry must carry the fixed 1980 timestamp rather than the current time.
void TestLeereTabelle::sameBytesEveryTime() {
    for (const TPayloadArt art :
         {TPayloadArt::paModell, TPayloadArt::paGelaende, TPayloadArt::paFtp}) {
        const QByteArray bytes = LeereTabelleXlsx(art);
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        QCOMPARE(LeereTabelleXlsx(art), bytes);
        for (const TTeil& teil : Entpackt(bytes)) {
            QCOMPARE(teil.Jahr, 1980);
        }
    }
}

// The suffix is matched case-insensitively and .txt counts as CSV. No suffix, or a dot only in a
// folder name, gives the workbook.
void TestLeereTabelle::formatBySuffix_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<TLeereTabelleFormat>("format");
    QTest::newRow("xlsx") << "Modelle.xlsx" << TLeereTabelleFormat::Xlsx;
    QTest::newRow("csv") << "a/Modelle.csv" << TLeereTabelleFormat::Csv;
    QTest::newRow("CSV upper case") << "Modelle.CSV" << TLeereTabelleFormat::Csv;
    QTest::newRow("txt") << "Modelle.txt" << TLeereTabelleFormat::Csv;
    QTest::newRow("none") << "Modelle" << TLeereTabelleFormat::Xlsx;
    QTest::newRow("dot in a folder only") << "a.csv/Modelle" << TLeereTabelleFormat::Xlsx;
}

void TestLeereTabelle::formatBySuffix() {
    QFETCH(QString, path);
    QFETCH(TLeereTabelleFormat, format);
    QCOMPARE(LeereTabelleFormatVon(path), format);
}

void TestLeereTabelle::dialogSavesTheWorkbook() {
    QTemporaryDir folder;
    TQrSammeldruckDlg dialog;
    QStringList messages;
    // The sinks replace the message boxes and file dialogs. The chooser records the name proposed
    // for a blank table and returns whatever answer holds at the moment.
    dialog.SetMessageSink([&messages](const QString& m) { messages << m; });
    QString proposal, answer;
    dialog.SetFileChooser([&](TQrSammeldruckDlg::TDateiWahl wahl, const QString& p) {
        if (wahl == TQrSammeldruckDlg::TDateiWahl::LeereTabelle) {
            proposal = p;
        }
        return answer;
    });
    // The button's menu has one action per table kind, in the same order as arten.
    const QList<QAction*> kinds = dialog.btLeereTabelle->menu()->actions();
    QCOMPARE(kinds.size(), 3);
    const TPayloadArt arten[] = {TPayloadArt::paModell, TPayloadArt::paGelaende,
                                 TPayloadArt::paFtp};
    for (int i = 0; i < 3; ++i) {
        // The & mnemonic markers are removed before comparing the action's text with the table
        // name.
        const QString name = QString(kinds[i]->text()).remove(QLatin1Char('&'));
        QCOMPARE(name, LeereTabelleName(arten[i]));
        // No suffix: the workbook, with its suffix added.
        answer = folder.filePath(QStringLiteral("ohne Endung %1").arg(i));
        kinds[i]->trigger();
        QCOMPARE(QFileInfo(proposal).fileName(), name + QStringLiteral(".xlsx"));
        QFile xlsx(answer + QStringLiteral(".xlsx"));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        QCOMPARE(xlsx.readAll(), LeereTabelleXlsx(arten[i]));
        QVERIFY(!QFile::exists(answer));
        // ".csv": the CSV as before.
        answer = folder.filePath(QStringLiteral("Tabelle %1.csv").arg(i));
        kinds[i]->trigger();
        QFile csv(answer);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const std::string bytes = LeereTabelle(arten[i]);
        QCOMPARE(csv.readAll(), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));

    // The dialog confirmed "Liste", not "Liste.xlsx": an existing one is asked about first.
    const QString kept = folder.filePath(QStringLiteral("Liste.xlsx"));
    QFile old(kept);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("Mitgliederliste");
    old.close();
    answer = folder.filePath(QStringLiteral("Liste"));
    QStringList questions;
    // With No the old content must stay. Switching to Yes below must overwrite it with the
    // workbook.
    int reply = QMessageBox::No;
    dialog.SetReplaceAnswer([&](const QString& question) {
        questions << question;
        return reply;
    });
    kinds[0]->trigger();
    // Exactly one question is expected, and it must name the file that would be replaced.
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions[0].contains(QStringLiteral("Liste.xlsx")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("Mitgliederliste"));
    old.close();
    reply = QMessageBox::Yes;
    kinds[0]->trigger();
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), LeereTabelleXlsx(arten[0]));
}

// Only the suffix of the -o path differs between rows; the table kind is always gelaende.
void TestLeereTabelle::commandLineChoosesBySuffix_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<TLeereTabelleFormat>("format");
    QTest::newRow("xlsx") << "Gelände.xlsx" << TLeereTabelleFormat::Xlsx;
    QTest::newRow("none") << "Gelände" << TLeereTabelleFormat::Xlsx;
    QTest::newRow("csv") << "Gelände.csv" << TLeereTabelleFormat::Csv;
    QTest::newRow("txt") << "Gelände.txt" << TLeereTabelleFormat::Csv;
}

void TestLeereTabelle::commandLineChoosesBySuffix() {
    QFETCH(QString, name);
    QFETCH(TLeereTabelleFormat, format);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    const TCommandLineResult parsed =
        ParseCommandLine({kProgramName, QStringLiteral("--leere-tabelle"),
                          QStringLiteral("gelaende"), QStringLiteral("-o"), path});
    QCOMPARE(parsed.Auftrag.Befehl, TCliBefehl::LeereTabelle);
    // The command runs with the real stdout and stderr and must report CliFertig. The file it
    // wrote must equal LeereTabelleBytes in the format the suffix chooses.
    QCOMPARE(RunCliAuftrag(parsed.Auftrag, stdout, stderr), int(CliFertig));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), LeereTabelleBytes(TPayloadArt::paGelaende, format));
}

QTEST_MAIN(TestLeereTabelle)
#include "tst_LeereTabelle.moc"
