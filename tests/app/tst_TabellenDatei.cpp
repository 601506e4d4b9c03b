// Member tables as Excel and LibreOffice save them (.xlsx, .ods): the cells as typed, the limits
// that refuse a hostile zip before it is unpacked, and the same table as the CSV it came from.
// Fixtures in data/tabellen were made by LibreOffice Calc (make-fixtures.sh there); other
// spreadsheets are built here with minizip and zlib.

#include "AppTestSupport.h"
#include "QrSammeldruckDlg.h"
#include "QrTabellenDatei.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using TGrid = std::vector<std::vector<std::u16string>>;

// A fixed day passed to every read, so results do not depend on when the tests run.
const TDatum kHeute{2026, 12, 13};

// Reads a fixture from the folder compiled in as KVEX_TABELLEN_DATA. A missing file gives an empty
// array, which IstZipDatei then rejects.
QByteArray Datei(const QString& name) {
    QFile file(QStringLiteral(KVEX_TABELLEN_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// The grid one row a line, cells joined by "|", for a readable failure.
QString GridText(const TGrid& grid) {
    QStringList zeilen;
    for (const std::vector<std::u16string>& zeile : grid) {
        QStringList zellen;
        for (const std::u16string& zelle : zeile)
            zellen << Text(zelle);
        zeilen << zellen.join(u'|');
    }
    return zeilen.join(u'\n');
}

// --- Zip files built for a test --------------------------------------------------------------

struct TZipTeil {
    std::string Name;
    QByteArray Daten;
    // Null writes the entry unencrypted; a password encrypts it with classic zip encryption.
    const char* Kennwort = nullptr;
};

// minizip writes to a path, so the archive is built in a temporary folder and read back. The
// folder is removed on return, and a failed open gives an empty array.
QByteArray Zip(const std::vector<TZipTeil>& teile) {
    QTemporaryDir dir;
    const QByteArray pfad = QFile::encodeName(dir.filePath(QStringLiteral("t.zip")));
    zipFile zip = zipOpen64(pfad.constData(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return {};
    for (const TZipTeil& teil : teile) {
        const zip_fileinfo info{};
        // minizip needs the CRC of the plain data before writing when an entry is encrypted.
        // Without a password the value goes unused.
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(teil.Daten.constData()),
                               static_cast<uInt>(teil.Daten.size()));
        // Deflate with a negative window size writes raw data without a zlib header, as zip
        // entries need.
        zipOpenNewFileInZip3_64(zip, teil.Name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, teil.Kennwort, crc, 0);
        zipWriteInFileInZip(zip, teil.Daten.constData(), static_cast<unsigned>(teil.Daten.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    QFile file(QString::fromLocal8Bit(pfad));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workbook whose only sheet is rId1. "%1" becomes the date1904 value.
const QByteArray kMappe =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<workbookPr date1904="%1"/><sheets><sheet name="Tabelle1" sheetId="1" r:id="rId1"/>)"
    R"(</sheets></workbook>)";

// The targets come in relative and absolute form, and rId4 points at a second sheet. Xlsx always
// includes these relationships, so the reader must cope with parts that are listed but absent.
const QByteArray kBeziehungen =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>)"
    R"(</Relationships>)";

QByteArray Blatt(const QByteArray& zeilen) {
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           "<sheetData>" +
           zeilen + "</sheetData></worksheet>";
}

// A workbook of one sheet with the given rows (and shared strings and styles, if any).
QByteArray Xlsx(const QByteArray& zeilen, const QByteArray& strings = {},
                const QByteArray& stile = {}, bool system1904 = false) {
    // date1904 is written as "1" or "false".
    std::vector<TZipTeil> teile = {
        {"xl/workbook.xml", QByteArray(kMappe).replace("%1", system1904 ? "1" : "false")},
        {"xl/_rels/workbook.xml.rels", kBeziehungen},
        {"xl/worksheets/sheet1.xml", Blatt(zeilen)},
    };
    // Shared strings and styles are added only when given, although the relationships always name
    // them.
    if (!strings.isEmpty())
        teile.push_back({"xl/sharedStrings.xml", strings});
    if (!stile.isEmpty())
        teile.push_back({"xl/styles.xml", stile});
    return Zip(teile);
}

// One row numbered zeile whose cells carry no reference, so they fill columns in order.
// toHtmlEscaped escapes XML's special characters.
QByteArray InlineZeile(int zeile, const QStringList& zellen) {
    QByteArray xml = "<row r=\"" + QByteArray::number(zeile) + "\">";
    for (const QString& zelle : zellen)
        xml += "<c t=\"inlineStr\"><is><t>" + zelle.toHtmlEscaped().toUtf8() + "</t></is></c>";
    return xml + "</row>";
}

QByteArray Ods(const QByteArray& tabellen,
               const QByteArray& mimetype = "application/vnd.oasis.opendocument.spreadsheet") {
    const QByteArray inhalt =
        R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
        R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
        R"(xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0">)"
        "<office:body><office:spreadsheet>" +
        tabellen + "</office:spreadsheet></office:body></office:document-content>";
    // The mimetype entry goes first. The OpenDocument text row passes another type to get a zip
    // that is not a spreadsheet.
    return Zip({{"mimetype", mimetype}, {"content.xml", inhalt}});
}

// A sheet entry whose deflated data inflates to chunks MB of blanks, written raw with the
// unpacked size the directory shall claim. Each MB deflates to about 1 KB after a full flush,
// which resets the compressor, so the same block repeats.
QByteArray Bombe(int chunks, uint64_t angabe) {
    z_stream strom{};
    deflateInit2(&strom, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // One MB of spaces is deflated once. The full flush ends the block on a byte boundary and
    // resets the compressor, so writing that block chunks times inflates to chunks MB.
    QByteArray mb(1 << 20, ' ');
    QByteArray block(64 * 1024, '\0');
    strom.next_in = reinterpret_cast<Bytef*>(mb.data());
    strom.avail_in = static_cast<uInt>(mb.size());
    strom.next_out = reinterpret_cast<Bytef*>(block.data());
    strom.avail_out = static_cast<uInt>(block.size());
    // The 64 KB buffer easily holds one MB of spaces packed to about 1 KB.
    deflate(&strom, Z_FULL_FLUSH);
    block.resize(block.size() - static_cast<qsizetype>(strom.avail_out));
    QByteArray ende(64, '\0');
    strom.next_out = reinterpret_cast<Bytef*>(ende.data());
    strom.avail_out = static_cast<uInt>(ende.size());
    // With no input left, Z_FINISH adds only the final block that ends the stream.
    deflate(&strom, Z_FINISH);
    ende.resize(ende.size() - static_cast<qsizetype>(strom.avail_out));
    deflateEnd(&strom);

    QTemporaryDir dir;
    const QByteArray pfad = QFile::encodeName(dir.filePath(QStringLiteral("b.xlsx")));
    zipFile zip = zipOpen64(pfad.constData(), APPEND_STATUS_CREATE);
    for (const TZipTeil& teil :
         std::vector<TZipTeil>{{"xl/workbook.xml", QByteArray(kMappe).replace("%1", "false")},
                               {"xl/_rels/workbook.xml.rels", kBeziehungen}}) {
        const zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, teil.Name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, teil.Daten.constData(), static_cast<unsigned>(teil.Daten.size()));
        zipCloseFileInZip(zip);
    }
    const zip_fileinfo info{};
    // raw 1 tells minizip the bytes are already deflated; the last argument turns on zip64 so
    // large sizes fit the directory.
    zipOpenNewFileInZip3_64(zip, "xl/worksheets/sheet1.xml", &info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, 9, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                            nullptr, 0, 1);
    for (int i = 0; i < chunks; ++i)
        zipWriteInFileInZip(zip, block.constData(), static_cast<unsigned>(block.size()));
    zipWriteInFileInZip(zip, ende.constData(), static_cast<unsigned>(ende.size()));
    // The closing call writes angabe as the unpacked size and 0 as CRC, so the directory claims
    // whatever the case wants. With 4096 chunks, about 4 MB of data would inflate to 4 GB.
    zipCloseFileInZipRaw64(zip, angabe, 0);
    zipClose(zip, nullptr);
    QFile file(QString::fromLocal8Bit(pfad));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The peak resident memory of this process so far, in MB.
// A line of /proc/self/status in MB ("VmHWM:" the peak since the last reset, "VmRSS:" now).
qint64 SpeicherMb(const QByteArray& feld) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The values are in kB, so "VmHWM:   204800 kB" gives 200. The result is -1 when the file or
    // the field is missing.
    for (const QByteArray& zeile : status.readAll().split('\n')) {
        if (zeile.startsWith(feld))
            return zeile.mid(feld.size()).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return -1;
}

} // namespace

class TestTabellenDatei : public QObject {
    Q_OBJECT

  private slots:
    void fixtureGrids_data();
    void fixtureGrids();
    void xlsxCells_data();
    void xlsxCells();
    void xlsxPositionsAndSheet();
    void odsCells_data();
    void odsCells();
    void odsRepeats();
    void refused_data();
    void refused();
    void bombRefusedBeforeUnpacking();
    void tenThousandRows();
    void sammeldruckOpensSpreadsheets();
    void commandLineReadsSpreadsheets();
    void liveLibreOffice();
};

// --- Fixtures made by LibreOffice -------------------------------------------------------------

void TestTabellenDatei::fixtureGrids_data() {
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("blatt");
    QTest::addColumn<TGrid>("erwartet");
    // An unnamed column stays as "", a wholly empty row stays as an empty row, and an error keeps
    // its shown text. The double space in a name and "12.5" survive as typed.
    const TGrid modelle = {
        {u"Bezeichnung", u"Modell Typen", u"Motor Typen", u"Gewichtsklasse", u"Frequenz", u"Kanal",
         u"Pilotenname", u"Schulungsnachweis", u"Einzelflugerfassung", u"", u"Zusatz"},
        {u"ASW 28", u"Segler", u"Elektro", u"bis 12kg", u"2.4GHz", u"7", u"Erika Müller", u"ja",
         u"nein", u"", u"#NAME?"},
        {},
        {u"Ka 8", u"Segler, Motorsegler", u"Ohne", u"bis 5kg", u"35MHz", u"12.5",
         u"Max  Mustermann", u"1", u"0", u"", u"15.03.2024"},
    };
    // Post codes keep their leading zero, a cell's line break stays inside the cell, and 0.0000001
    // is not written in exponent form.
    const TGrid gelaende = {
        {u"Bezeichnung", u"Straße", u"Plz", u"Ort", u"Latitude", u"Longitude", u"Zusatz"},
        {u"Modellflugplatz Süd", u"Am Feld 1", u"01067", u"Dresden", u"51.0504", u"13.737262",
         u"0"},
        {u"Hangwiese", u"Weg 2\nHinterhaus", u"09111", u"Chemnitz", u"50.832718", u"12.92",
         u"0.0000001"},
    };
    QTest::newRow("modelle.xlsx") << QStringLiteral("modelle.xlsx") << QStringLiteral("modelle")
                                  << modelle;
    QTest::newRow("modelle.ods") << QStringLiteral("modelle.ods") << QStringLiteral("modelle")
                                 << modelle;
    QTest::newRow("gelaende.xlsx")
        << QStringLiteral("gelaende.xlsx") << QStringLiteral("gelaende") << gelaende;
    QTest::newRow("gelaende.ods") << QStringLiteral("gelaende.ods") << QStringLiteral("gelaende")
                                  << gelaende;
}

// Each fixture must read without error as its format, with the expected sheet name and cells.
void TestTabellenDatei::fixtureGrids() {
    QFETCH(QString, datei);
    QFETCH(QString, blatt);
    QFETCH(TGrid, erwartet);
    const QByteArray bytes = Datei(datei);
    // Both .xlsx and .ods files must be recognised as zip files.
    QVERIFY(IstZipDatei(bytes));
    const TTabellenBlatt gelesen = LeseTabellenBlatt(bytes);
    QCOMPARE(Text(gelesen.Fehler), QString());
    QCOMPARE(gelesen.Format,
             datei.endsWith(u".ods") ? TTabellenKodierung::Ods : TTabellenKodierung::Xlsx);
    QCOMPARE(Text(gelesen.Name), blatt);
    QCOMPARE(GridText(gelesen.Zellen), GridText(erwartet));
    // GridText gives a readable failure first. The exact compare also catches differences the text
    // hides, such as a "|" or a line break inside a cell.
    QVERIFY(gelesen.Zellen == erwartet);
}

// --- .xlsx cells ------------------------------------------------------------------------------

// Cell styles by index: 0 General, 1 built-in date 14, 2 "dd/mm/yyyy", 3 "h:mm",
// 4 "[$-407]mmmm\ yyyy", 5 "\"Tag \"0", 6 text "@", 7 built-in 22 (date and time), 8 "mm:ss".
const QByteArray kStile =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts>)"
    R"(<numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="h:mm"/>)"
    R"(<numFmt numFmtId="166" formatCode="[$-407]mmmm\ yyyy"/>)"
    R"(<numFmt numFmtId="167" formatCode="&quot;Tag &quot;0"/>)"
    R"(<numFmt numFmtId="168" formatCode="mm:ss"/></numFmts>)"
    R"(<cellStyleXfs><xf numFmtId="14"/></cellStyleXfs><cellXfs>)"
    R"(<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/>)"
    R"(<xf numFmtId="166"/><xf numFmtId="167"/><xf numFmtId="49"/><xf numFmtId="22"/>)"
    R"(<xf numFmtId="168"/></cellXfs></styleSheet>)";

// Three shared strings: index 0 a post code with its zero, index 1 two formatted runs plus a
// phonetic guide, and index 2 a cell with _x000D_. The cases also use index 99, which is out of
// range.
const QByteArray kStrings =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<si><t>01067</t></si>)"
    R"(<si><r><rPr><b/></rPr><t xml:space="preserve">Erika </t></r><r><t>Müller</t></r>)"
    R"(<rPh sb="0" eb="1"><t>ミュラー</t></rPh></si>)"
    R"(<si><t>Zeile_x000D_Ende</t></si></sst>)";

void TestTabellenDatei::xlsxCells_data() {
    QTest::addColumn<QByteArray>("zelle"); // attributes and content of <c>
    QTest::addColumn<QString>("erwartet");
    // Each case is the rest of one <c> after its reference: its attributes, the closing '>' of the
    // start tag, and its content.
    const struct {
        const char* name;
        const char* zelle;
        const char16_t* erwartet;
    } faelle[] = {
        {"shared string, a post code as text", R"(t="s"><v>0</v>)", u"01067"},
        {"rich text runs joined, phonetic guide left out", R"(t="s"><v>1</v>)", u"Erika Müller"},
        {"Excel's escape of a carriage return", R"(t="s"><v>2</v>)", u"Zeile\rEnde"},
        {"shared string index out of range", R"(t="s"><v>99</v>)", u""},
        {"inline string", R"(t="inlineStr"><is><t>Segler</t></is>)", u"Segler"},
        {"formula string", R"(t="str"><f>A1</f><v>abc</v>)", u"abc"},
        {"boolean true", R"(t="b"><v>1</v>)", u"ja"},
        {"boolean false", R"(t="b"><v>0</v>)", u"nein"},
        {"error value", R"(t="e"><f>foo()</f><v>#NAME?</v>)", u"#NAME?"},
        {"number", R"(><v>51.0504</v>)", u"51.0504"},
        {"six decimals", R"(t="n"><v>13.737262</v>)", u"13.737262"},
        {"small number not in exponent form", R"(><v>1E-7</v>)", u"0.0000001"},
        {"large number not in exponent form", R"(><v>1.5E+22</v>)", u"15000000000000000000000"},
        {"minus zero", R"(><v>-0</v>)", u"0"},
        {"shortest text of the double", R"(><v>0.30000000000000004</v>)", u"0.30000000000000004"},
        {"many digits rounded to the double", R"(><v>51.050400000000003</v>)", u"51.0504"},
        {"integer", R"(><v>7</v>)", u"7"},
        {"number in a text format", R"(s="6"><v>1067</v>)", u"1067"},
        {"built-in date", R"(s="1"><v>45366</v>)", u"15.03.2024"},
        {"first day", R"(s="1"><v>1</v>)", u"01.01.1900"},
        {"day before Excel's leap day", R"(s="1"><v>59</v>)", u"28.02.1900"},
        {"Excel's leap day", R"(s="1"><v>60</v>)", u"29.02.1900"},
        {"day after Excel's leap day", R"(s="1"><v>61</v>)", u"01.03.1900"},
        {"date and time", R"(s="7"><v>45366.75</v>)", u"15.03.2024"},
        {"custom date", R"(s="2"><v>45366</v>)", u"15.03.2024"},
        {"month name in brackets' locale", R"(s="4"><v>45366</v>)", u"15.03.2024"},
        {"time only", R"(s="3"><v>0.5</v>)", u"0.5"},
        {"minutes and seconds", R"(s="8"><v>0.25</v>)", u"0.25"},
        {"quoted day word", R"(s="5"><v>12</v>)", u"12"},
        {"date-formatted zero stays a number", R"(s="1"><v>0</v>)", u"0"},
        {"ISO date cell", R"(t="d"><v>2024-03-15T00:00:00</v>)", u"15.03.2024"},
        {"not a number", R"(><v>abc</v>)", u"abc"},
        {"empty", R"(s="1">)", u""},
    };
    for (const auto& fall : faelle)
        QTest::newRow(fall.name) << QByteArray(fall.zelle) << QString::fromUtf16(fall.erwartet);
}

void TestTabellenDatei::xlsxCells() {
    QFETCH(QByteArray, zelle);
    QFETCH(QString, erwartet);
    const TTabellenBlatt blatt = LeseTabellenBlatt(
        Xlsx("<row r=\"2\"><c r=\"B2\" " + zelle + "</c></row>", kStrings, kStile));
    QCOMPARE(Text(blatt.Fehler), QString());
    // An empty cell adds no row, so it expects an empty grid. Otherwise row 1 is empty and row 2
    // holds "" and the value.
    const TGrid grid = erwartet.isEmpty() ? TGrid{} : TGrid{{}, {u"", erwartet.toStdU16String()}};
    QCOMPARE(GridText(blatt.Zellen), GridText(grid));
}

void TestTabellenDatei::xlsxPositionsAndSheet() {
    // Cells by their references, else one after the other; rows without a number follow on.
    const QByteArray zeilen =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a</t></is></c>)"
        R"(<c r="C1" t="inlineStr"><is><t>c</t></is></c><c r="D1" t="inlineStr"><is><t></t></is></c></row>)"
        R"(<row r="3"><c t="inlineStr"><is><t>b</t></is></c><c><v>2</v></c></row>)"
        R"(<row><c r="B4" t="inlineStr"><is><t>d</t></is></c><c><v>3</v></c></row>)";
    TTabellenBlatt blatt = LeseTabellenBlatt(Xlsx(zeilen));
    QCOMPARE(Text(blatt.Fehler), QString());
    // An empty D1 adds nothing, the missing row 2 stays an empty row, row 3's unreferenced cells
    // fill A and B, and the unnumbered row becomes row 4 with d at B and 3 after it.
    QCOMPARE(GridText(blatt.Zellen),
             GridText({{u"a", u"", u"c"}, {}, {u"b", u"2"}, {u"", u"d", u"3"}}));

    // The 1904 date system counts from 01.01.1904.
    blatt = LeseTabellenBlatt(
        Xlsx(R"(<row r="1"><c s="1"><v>0</v></c><c s="1"><v>1</v></c></row>)", {}, kStile, true));
    // Serials 0 and 1 give the first two days of the 1904 system. The 1900 system, as an earlier
    // case shows, keeps 0 as a number.
    QCOMPARE(GridText(blatt.Zellen), GridText({{u"01.01.1904", u"02.01.1904"}}));

    // The sheet named after a kind wins over the first, in any case; here in strict OOXML, whose
    // relationship namespace differs.
    const QByteArray mappe =
        R"(<workbook xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main" )"
        R"(xmlns:r="http://purl.oclc.org/ooxml/officeDocument/relationships"><sheets>)"
        R"(<sheet name="Notizen" sheetId="1" r:id="rId1"/><sheet name="GELÄNDE" sheetId="2" r:id="rId4"/>)"
        R"(</sheets></workbook>)";
    // The second sheet, reached through rId4 and sheet2.xml, is chosen although it is listed
    // second and written in capitals with an umlaut.
    blatt = LeseTabellenBlatt(Zip({{"xl/workbook.xml", mappe},
                                   {"xl/_rels/workbook.xml.rels", kBeziehungen},
                                   {"xl/worksheets/sheet1.xml", Blatt(InlineZeile(1, {"Notiz"}))},
                                   {"xl/worksheets/sheet2.xml", Blatt(InlineZeile(1, {"Plz"}))}}));
    QCOMPARE(Text(blatt.Name), QStringLiteral("GELÄNDE"));
    // A single cell in a single row prints as just its text.
    QCOMPARE(GridText(blatt.Zellen), QStringLiteral("Plz"));
}

// --- .ods cells -------------------------------------------------------------------------------

void TestTabellenDatei::odsCells_data() {
    QTest::addColumn<QByteArray>("zelle"); // the whole table:table-cell
    QTest::addColumn<QString>("erwartet");
    // Each case is the second cell of row 2, so values land at B2 as in the xlsx cases.
    const struct {
        const char* name;
        const char* zelle;
        const char16_t* erwartet;
    } faelle[] = {
        {"float by its value, not as shown",
         R"(<table:table-cell office:value-type="float" office:value="51.0504"><text:p>51,05</text:p></table:table-cell>)",
         u"51.0504"},
        {"small float",
         R"(<table:table-cell office:value-type="float" office:value="1E-7"><text:p>1,00E-07</text:p></table:table-cell>)",
         u"0.0000001"},
        {"percentage",
         R"(<table:table-cell office:value-type="percentage" office:value="0.5"><text:p>50 %</text:p></table:table-cell>)",
         u"0.5"},
        {"currency",
         R"(<table:table-cell office:value-type="currency" office:currency="EUR" office:value="12.5"><text:p>12,50 €</text:p></table:table-cell>)",
         u"12.5"},
        {"date",
         R"(<table:table-cell office:value-type="date" office:date-value="2024-03-15"><text:p>15.03.24</text:p></table:table-cell>)",
         u"15.03.2024"},
        {"date and time",
         R"(<table:table-cell office:value-type="date" office:date-value="2024-03-15T10:30:00"><text:p>x</text:p></table:table-cell>)",
         u"15.03.2024"},
        {"boolean true",
         R"(<table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>WAHR</text:p></table:table-cell>)",
         u"ja"},
        {"boolean false",
         R"(<table:table-cell office:value-type="boolean" office:boolean-value="false"><text:p>FALSCH</text:p></table:table-cell>)",
         u"nein"},
        {"spaces",
         R"(<table:table-cell><text:p>a<text:s text:c="3"/>b</text:p></table:table-cell>)",
         u"a   b"},
        {"blanks in the XML collapse",
         "<table:table-cell><text:p>  a \n  b</text:p></table:table-cell>", u"a b"},
        {"tab and line break",
         R"(<table:table-cell><text:p>a<text:tab/>b<text:line-break/>c</text:p></table:table-cell>)",
         u"a\tb\nc"},
        {"span and link",
         R"(<table:table-cell><text:p><text:span>Erika</text:span> <text:a xlink:href="x">Müller</text:a></text:p></table:table-cell>)",
         u"Erika Müller"},
        {"paragraphs",
         R"(<table:table-cell office:value-type="string"><text:p>Weg 2</text:p><text:p>Hinterhaus</text:p></table:table-cell>)",
         u"Weg 2\nHinterhaus"},
        {"comment left out",
         R"(<table:table-cell><office:annotation><text:p>Notiz</text:p></office:annotation><text:p>Wert</text:p></table:table-cell>)",
         u"Wert"},
        {"error as shown",
         R"(<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0" calcext:value-type="error"><text:p>#DIV/0!</text:p></table:table-cell>)",
         u"#DIV/0!"},
        {"string value without a paragraph",
         R"(<table:table-cell office:value-type="string" office:string-value="abc"/>)", u"abc"},
        {"empty", R"(<table:table-cell/>)", u""},
    };
    for (const auto& fall : faelle)
        QTest::newRow(fall.name) << QByteArray(fall.zelle) << QString::fromUtf16(fall.erwartet);
}

void TestTabellenDatei::odsCells() {
    QFETCH(QByteArray, zelle);
    QFETCH(QString, erwartet);
    const QByteArray tabelle =
        R"(<table:table table:name="Tabelle1" xmlns:xlink="http://www.w3.org/1999/xlink"><table:table-row/><table:table-row><table:table-cell/>)" +
        zelle + "</table:table-row></table:table>";
    const TTabellenBlatt blatt = LeseTabellenBlatt(Ods(tabelle));
    QCOMPARE(Text(blatt.Fehler), QString());
    const TGrid grid = erwartet.isEmpty() ? TGrid{} : TGrid{{}, {u"", erwartet.toStdU16String()}};
    QCOMPARE(GridText(blatt.Zellen), GridText(grid));
}

// The 1048567 trailing rows would give more than a billion cells if each were filled in; the time
// limit below catches that.
void TestTabellenDatei::odsRepeats() {
    // LibreOffice's empty margins (1024 columns, 1048576 rows) are never filled in; repeated
    // content is, covered cells of a merge are empty, and the table named after a kind wins.
    const QByteArray tabellen =
        R"(<table:table table:name="Notizen"><table:table-row><table:table-cell><text:p>n</text:p></table:table-cell></table:table-row></table:table>)"
        R"(<table:table table:name="flugmodelle"><table:table-column table:number-columns-repeated="1024"/>)"
        R"(<table:table-header-rows><table:table-row><table:table-cell table:number-columns-repeated="3"><text:p>x</text:p></table:table-cell>)"
        R"(<table:covered-table-cell/><table:table-cell><text:p>y</text:p></table:table-cell>)"
        R"(<table:table-cell table:number-columns-repeated="1019"/></table:table-row></table:table-header-rows>)"
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell><text:p>r</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row-group><table:table-row table:number-rows-repeated="5"><table:table-cell table:number-columns-repeated="1024"/></table:table-row></table:table-row-group>)"
        R"(<table:table-row><table:table-cell/><table:table-cell><text:p>z</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1048567"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)"
        R"(</table:table>)";
    QElapsedTimer uhr;
    uhr.start();
    TTabellenBlatt blatt = LeseTabellenBlatt(Ods(tabellen));
    QCOMPARE(Text(blatt.Fehler), QString());
    QCOMPARE(Text(blatt.Name), QStringLiteral("flugmodelle"));
    // The header keeps three x's, an empty covered cell and y, and drops its 1019 empty repeats.
    // Then come two "r" rows, five empty rows and the z row.
    QCOMPARE(
        GridText(blatt.Zellen),
        GridText({{u"x", u"x", u"x", u"", u"y"}, {u"r"}, {u"r"}, {}, {}, {}, {}, {}, {u"", u"z"}}));
    // Under two seconds shows that the empty repeats were skipped, not expanded.
    QVERIFY(uhr.elapsed() < 2000);

    // A huge repeat of content is refused, quickly.
    blatt = LeseTabellenBlatt(Ods(
        R"(<table:table><table:table-row table:number-rows-repeated="1048576"><table:table-cell><text:p>x</text:p></table:table-cell></table:table-row></table:table>)"));
    QCOMPARE(Text(blatt.Fehler), QStringLiteral("Die Tabelle hat mehr als 10000 Datenzeilen; bitte "
                                                "auf mehrere Dateien aufteilen."));
    // One content cell repeated 16384 times is over the 2000-column limit.
    blatt = LeseTabellenBlatt(Ods(
        R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="16384"><text:p>x</text:p></table:table-cell></table:table-row></table:table>)"));
    QCOMPARE(Text(blatt.Fehler), QStringLiteral("Die Tabelle hat mehr als 2000 Spalten."));
    // The timer was not restarted, so all three reads together must finish within five seconds.
    QVERIFY(uhr.elapsed() < 5000);
}

// --- Files refused as a whole -----------------------------------------------------------------

void TestTabellenDatei::refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("meldung");
    const QString keineTabelle = QStringLiteral(
        "Die Datei ist eine ZIP-Datei, aber keine Excel- oder OpenDocument-Tabelle.");
    const QString kaputt = QStringLiteral(
        "Die Datei ist eine beschädigte oder unvollständige ZIP-Datei; bitte die Tabelle neu "
        "speichern.");
    const QString kennwort = QStringLiteral(
        "Die Tabelle ist mit einem Kennwort geschützt; bitte ohne Kennwort speichern.");
    // The fixture is the base for the damaged variants.
    const QByteArray modelle = Datei(QStringLiteral("modelle.xlsx"));

    QTest::newRow("zip of something else") << Zip({{"liesmich.txt", "hallo"}}) << keineTabelle;
    QTest::newRow("OpenDocument text")
        << Ods("", "application/vnd.oasis.opendocument.text") << keineTabelle;
    // Half the file leaves the entries' data but no central directory.
    QTest::newRow("truncated") << modelle.left(modelle.size() / 2) << kaputt;
    // Cutting the last 30 bytes removes the end record and part of the directory.
    QTest::newRow("directory cut off") << modelle.left(modelle.size() - 30) << kaputt;
    QTest::newRow("zip header, then nothing") << QByteArray("PK\x03\x04garbage", 11) << kaputt;
    QByteArray gekippt = modelle;
    // A byte of the packed data flipped: the checksum tells.
    gekippt[gekippt.indexOf("xl/worksheets/sheet1.xml") + 40] ^= 0x55;
    QTest::newRow("packed data damaged") << gekippt << kaputt;
    // The <c> is never closed, so the sheet is not well-formed.
    QTest::newRow("broken sheet XML") << Xlsx("<row><c><v>1</v></row>")
                                      << QStringLiteral("Die Excel-Tabelle (.xlsx) ist beschädigt: "
                                                        "das Tabellenblatt ist kein gültiges XML.");
    // This document is well-formed, but its document type with an entity declaration is still
    // refused as invalid XML.
    QTest::newRow("document type with entities")
        << Zip({{"xl/workbook.xml",
                 R"(<!DOCTYPE w [<!ENTITY a "aaaaaaaaaa">]><workbook><sheets><sheet name="&a;"/></sheets></workbook>)"}})
        << QStringLiteral(
               "Die Excel-Tabelle (.xlsx) ist beschädigt: die Arbeitsmappe ist kein gültiges XML.");
    // The workbook and its relationships are present, but sheet1.xml is not.
    QTest::newRow("sheet missing")
        << Zip({{"xl/workbook.xml", QByteArray(kMappe).replace("%1", "0")},
                {"xl/_rels/workbook.xml.rels", kBeziehungen}})
        << QStringLiteral("Die Excel-Tabelle (.xlsx) ist unvollständig: das Tabellenblatt fehlt.");
    QTest::newRow("broken ods content")
        << Ods("<table:table><table:table-row>")
        << QStringLiteral("Die OpenDocument-Tabelle (.ods) ist beschädigt: der Inhalt "
                          "(content.xml) ist kein gültiges XML.");
    QTest::newRow("ods without content")
        << Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}})
        << QStringLiteral("Die OpenDocument-Tabelle (.ods) ist unvollständig: der Inhalt "
                          "(content.xml) fehlt.");
    // The password encrypts the workbook entry, and the reader reports the password rather than
    // damage.
    QTest::newRow("zip password") << Zip({{"xl/workbook.xml", QByteArray(kMappe).replace("%1", "0"),
                                           "geheim"},
                                          {"xl/_rels/workbook.xml.rels", kBeziehungen}})
                                  << kennwort;
    // The manifest marks content.xml as encrypted, and the content is three meaningless bytes, so
    // the protection can be known only from the manifest.
    QTest::newRow("ods password")
        << Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                {"META-INF/manifest.xml",
                 R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"><manifest:file-entry manifest:full-path="content.xml"><manifest:encryption-data/></manifest:file-entry></manifest:manifest>)"},
                {"content.xml", "\x01\x02\x03"}})
        << kennwort;
    // An 8-byte signature padded with zeros to 512 bytes.
    QTest::newRow("Excel with a password, or .xls")
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
        << QStringLiteral("Die Datei ist eine mit Kennwort geschützte Excel-Tabelle oder eine alte "
                          "Excel-Datei (.xls); bitte ohne Kennwort als Excel-Arbeitsmappe (.xlsx) "
                          "oder CSV speichern.");
    std::vector<TZipTeil> viele;
    // The loop includes MaxZipEintraege, so the zip has one empty entry more than the limit.
    for (int i = 0; i <= MaxZipEintraege; ++i)
        viele.push_back({"teil" + std::to_string(i), {}});
    QTest::newRow("too many entries")
        << Zip(viele)
        << QStringLiteral("Die Datei ist eine ZIP-Datei mit mehr als 4000 Einträgen; so ist keine "
                          "Tabelle gebaut.");
}

// Every refusal must come within three seconds, leave the table unreadable with no rows, and carry
// one problem on row 0, which is no data row.
void TestTabellenDatei::refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, meldung);
    QVERIFY(!bytes.isEmpty());
    QElapsedTimer uhr;
    uhr.start();
    const TTabelle tabelle = LeseTabellenDatei(bytes, kHeute, u'.');
    QVERIFY(uhr.elapsed() < 3000);
    QVERIFY(!tabelle.Lesbar);
    QVERIFY(tabelle.Zeilen.empty());
    QCOMPARE(tabelle.Probleme.size(), std::size_t(1));
    QCOMPARE(tabelle.Probleme[0].Zeile, 0);
    QCOMPARE(Text(tabelle.Probleme[0].Text), meldung);
}

void TestTabellenDatei::bombRefusedBeforeUnpacking() {
    // The peak counted from here: what earlier tests (and a sanitizer's quarantine) hold is not
    // the bombs'.
    std::ofstream("/proc/self/clear_refs") << "5";
    // The resident size now is the base from which the peak's growth is measured.
    const qint64 vorher = SpeicherMb("VmRSS:");
    // 4 GB of blanks in 4 MB: refused from the directory's size, and (claiming 3 MB from 3 KB)
    // from its ratio; a directory that claims 8 MB is held to them while inflating.
    const struct {
        const char* name;
        int chunks;
        uint64_t angabe;
        QString meldung;
    } faelle[] = {
        {"4 GB claimed", 4096, 4096ull << 20,
         QStringLiteral("Die Tabelle ist entpackt größer als 64 MB; bitte auf mehrere Dateien "
                        "aufteilen.")},
        {"ratio", 3, 3ull << 20,
         QStringLiteral("Ein Teil der Datei würde sich auf mehr als das 500-Fache seiner Größe "
                        "entpacken; so ist keine Tabelle gepackt.")},
        {"directory lies", 4096, 8ull << 20,
         QStringLiteral("Die Datei ist eine beschädigte oder unvollständige ZIP-Datei; bitte die "
                        "Tabelle neu speichern.")},
    };
    for (const auto& fall : faelle) {
        const QByteArray bombe = Bombe(fall.chunks, fall.angabe);
        // Each bomb is smaller than MaxTabellenBytes, so the file-size limit is not what refuses
        // it.
        QVERIFY2(bombe.size() < static_cast<qsizetype>(MaxTabellenBytes), fall.name);
        QElapsedTimer uhr;
        uhr.start();
        const TTabelle tabelle = LeseTabellenDatei(bombe, kHeute, u'.');
        QVERIFY2(uhr.elapsed() < 3000, fall.name);
        QVERIFY2(!tabelle.Lesbar, fall.name);
        QCOMPARE(tabelle.Probleme.size(), std::size_t(1));
        QCOMPARE(Text(tabelle.Probleme[0].Text), fall.meldung);
    }
    const qint64 spitze = SpeicherMb("VmHWM:") - vorher;
    // vorher > 0 shows /proc could be read. A peak growth under 300 MB shows that none of the
    // gigabytes was ever held.
    QVERIFY2(vorher > 0 && spitze < 300, qPrintable(QString::number(spitze) + " MB"));
}

void TestTabellenDatei::tenThousandRows() {
    // A heading row and zeilen rows whose post codes run from 10001, with an empty Zusatz.
    const auto tabelle = [](int zeilen) {
        QByteArray xml = InlineZeile(
            1, {"Bezeichnung", "Straße", "Plz", "Ort", "Latitude", "Longitude", "Zusatz"});
        for (int i = 1; i <= zeilen; ++i) {
            xml +=
                InlineZeile(i + 1, {QStringLiteral("Platz %1").arg(i), QStringLiteral("Weg 1"),
                                    QStringLiteral("%1").arg(10000 + i), QStringLiteral("Ort"),
                                    QStringLiteral("51.05"), QStringLiteral("13.73"), QString()});
        }
        return Xlsx(xml);
    };
    QElapsedTimer uhr;
    uhr.start();
    const TTabelle voll = LeseTabellenDatei(tabelle(MaxTabellenZeilen), kHeute, u'.');
    QVERIFY2(uhr.elapsed() < 10000, qPrintable(QString::number(uhr.elapsed())));
    QVERIFY2(voll.Probleme.empty(),
             qPrintable(voll.Probleme.empty() ? QString() : Text(voll.Probleme[0].Text)));
    QVERIFY(voll.Lesbar);
    QCOMPARE(voll.Kodierung, TTabellenKodierung::Xlsx);
    QCOMPARE(voll.Datenzeilen, MaxTabellenZeilen);
    QCOMPARE(voll.Zeilen.size(), std::size_t(MaxTabellenZeilen));
    QCOMPARE(voll.Zeilen.back().Zeile, MaxTabellenZeilen + 1);

    // One row more than the limit is refused as a whole.
    const TTabelle zuViel = LeseTabellenDatei(tabelle(MaxTabellenZeilen + 1), kHeute, u'.');
    QVERIFY(!zuViel.Lesbar);
    QCOMPARE(Text(zuViel.Probleme.at(0).Text),
             QStringLiteral("Die Tabelle hat mehr als 10000 Datenzeilen; bitte auf mehrere "
                            "Dateien aufteilen."));
}

// --- Where a table is opened ------------------------------------------------------------------

namespace {

// A site table of two rows, and a bomb, as files in dir.
QStringList SpreadsheetFiles(const QTemporaryDir& dir) {
    const QByteArray kopf = InlineZeile(1, {"Bezeichnung", "Plz", "Ort", "Latitude", "Longitude"});
    // The xlsx site table skips row 3, yet counts two rows, as the dialog test expects.
    const QByteArray xlsx =
        Xlsx(kopf + InlineZeile(2, {"Hangwiese", "01067", "Dresden", "51.050412", "13.737262"}) +
             InlineZeile(4, {"Südhang", "09111", "Chemnitz", "50.8", "12.9"}));
    const QByteArray ods = Ods(
        R"(<table:table><table:table-row><table:table-cell><text:p>Bezeichnung</text:p></table:table-cell>)"
        R"(<table:table-cell><text:p>Ort</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row><table:table-cell><text:p>Hangwiese</text:p></table:table-cell>)"
        R"(<table:table-cell><text:p>Dresden</text:p></table:table-cell></table:table-row></table:table>)");
    QStringList pfade;
    for (const auto& [name, bytes] :
         {std::pair{QStringLiteral("Gelände.xlsx"), xlsx},
          std::pair{QStringLiteral("Gelände.ods"), ods},
          std::pair{QStringLiteral("Bombe.xlsx"), Bombe(4096, 4096ull << 20)}}) {
        QFile file(dir.filePath(name));
        // A write that fails or is short returns an empty list, which the callers catch by
        // checking for three paths.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        pfade << file.fileName();
    }
    return pfade;
}

} // namespace

void TestTabellenDatei::sammeldruckOpensSpreadsheets() {
    QTemporaryDir dir;
    const QStringList pfade = SpreadsheetFiles(dir);
    QCOMPARE(pfade.size(), 3);
    TQrSammeldruckDlg dialog;
    QString pfad;
    dialog.SetFileChooser([&pfad](TQrSammeldruckDlg::TDateiWahl, const QString&) { return pfad; });
    dialog.SetMessageSink([](const QString& message) { QFAIL(qPrintable(message)); });
    // The controls are looked up by object name, and the test fails at once if any is missing.
    auto* oeffnen = dialog.findChild<QPushButton*>(QStringLiteral("btTabelleOeffnen"));
    auto* erkannt = dialog.findChild<QLabel*>(QStringLiteral("lbErkannt"));
    auto* probleme = dialog.findChild<QListWidget*>(QStringLiteral("lbProbleme"));
    QVERIFY(oeffnen && erkannt && probleme);

    const struct {
        int datei;
        TTabellenKodierung format;
        int zeilen;
    } faelle[] = {{0, TTabellenKodierung::Xlsx, 2}, {1, TTabellenKodierung::Ods, 1}};
    for (const auto& fall : faelle) {
        pfad = pfade[fall.datei];
        QTest::mouseClick(oeffnen, Qt::LeftButton);
        QVERIFY2(erkannt->text().contains(QString::fromStdU16String(KodierungText(fall.format))),
                 qPrintable(erkannt->text()));
        // The count must appear as ", 2 Zeilen," for the xlsx file and ", 1 Zeile," for the ods
        // file.
        QVERIFY2(erkannt->text().contains(QStringLiteral(", %1 %2,")
                                              .arg(fall.zeilen)
                                              .arg(fall.zeilen == 1 ? QStringLiteral("Zeile")
                                                                    : QStringLiteral("Zeilen"))),
                 qPrintable(erkannt->text()));
        QCOMPARE(probleme->count(), 0);
    }
    pfad = pfade[2];
    QTest::mouseClick(oeffnen, Qt::LeftButton);
    // The bomb gives the general reason in the label and the size reason as the only problem.
    QCOMPARE(erkannt->text(), QStringLiteral("Die Tabelle kann nicht gelesen werden."));
    QCOMPARE(probleme->count(), 1);
    QVERIFY2(probleme->item(0)->text().contains(QStringLiteral("größer als 64 MB")),
             qPrintable(probleme->item(0)->text()));
}

// Runs the built program with "--pruefen" on each file. The two tables exit with 0; the bomb exits
// with 3 and names the size limit on standard error.
void TestTabellenDatei::commandLineReadsSpreadsheets() {
    QTemporaryDir dir;
    const QStringList pfade = SpreadsheetFiles(dir);
    QCOMPARE(pfade.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QProcess programm;
        programm.start(QStringLiteral(KVEX_PROGRAM_PATH), {QStringLiteral("--pruefen"), pfade[i]});
        // Up to 60 seconds per run.
        QVERIFY(programm.waitForFinished(60000));
        const QString fehler = QString::fromUtf8(programm.readAllStandardError());
        if (i < 2) {
            QCOMPARE(programm.exitCode(), 0);
        } else {
            QCOMPARE(programm.exitCode(), 3);
            QVERIFY2(fehler.contains(QStringLiteral("größer als 64 MB")), qPrintable(fehler));
        }
    }
}

// --- The same table through LibreOffice -----------------------------------------------------

void TestTabellenDatei::liveLibreOffice() {
    // Runs only when KVEX_LIBREOFFICE_TEST is "1" and is skipped otherwise.
    if (qEnvironmentVariable("KVEX_LIBREOFFICE_TEST") != QLatin1String("1"))
        QSKIP("runs as its own test app.TabellenDatei.LibreOffice");
    QString soffice;
    KVEX_SOFFICE_OR_SKIP(soffice);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const struct {
        const char* name;
        const char* csv;
        const char* filter; // column 3 as text keeps the post code's "0"
    } tabellen[] = {
        {"gelaende",
         "Bezeichnung;Straße;Plz;Ort;Latitude;Longitude;Zusatz\n"
         "Modellflugplatz Süd;Am Feld 1;01067;Dresden;51.050412;13.737262;Tor 3\n"
         "\n"
         "Hangwiese;Weg 2;09111;Chemnitz;50.832718;12.920001;\n"
         "Ohne Ort;;;;;;\n",
         "CSV:59,34,76,1,3/2,1033"},
        {"modelle",
         "Bezeichnung;Modell Typen;Motor Typen;Gewichtsklasse;Frequenz;Kanal;Pilotenname;"
         "Schulungsnachweis;Einzelflugerfassung;Zusatz\n"
         "ASW 28;Segler;Elektro;bis 12kg;2.4GHz;7;Erika Müller;ja;nein;Halle 2\n"
         "Ka 8;Segler, Motorsegler;Ohne;bis 5kg;35MHz;12;Max Mustermann;nein;ja;\n"
         "Zu lang;Segler;Elektro;bis 12kg;2.4GHz;7;"
         "Ein Pilotenname, der viel zu lang für sein Feld ist, wirklich;ja;nein;\n",
         "CSV:59,34,76,1,,1033"},
    };
    for (const auto& t : tabellen) {
        const QString csvPfad = dir.filePath(QString::fromLatin1(t.name) + QStringLiteral(".csv"));
        QFile csv(csvPfad);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(t.csv);
        csv.close();
        // Reading the CSV directly gives the reference. Each converted file must match it in kind,
        // counts, rows, payloads, extras and problems.
        const TTabelle direkt = LeseTabelle(std::string_view(t.csv), kHeute, u'.');
        QVERIFY(direkt.Lesbar);
        for (const QString& format : {QStringLiteral("xlsx"), QStringLiteral("ods")}) {
            QProcess lo;
            // -env:UserInstallation points LibreOffice at a profile inside the temporary folder,
            // so the conversion does not use the user's own profile.
            lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") +
                                   dir.filePath(QStringLiteral("lo")),
                               QStringLiteral("--headless"),
                               QStringLiteral("--infilter=") + QString::fromLatin1(t.filter),
                               QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                               dir.path(), csvPfad});
            // Up to two minutes for each conversion.
            QVERIFY(lo.waitForFinished(120000));
            QCOMPARE(lo.exitCode(), 0);
            QFile datei(dir.filePath(QString::fromLatin1(t.name) + u'.' + format));
            // If the converted file is missing, LibreOffice's error output becomes the failure
            // message.
            QVERIFY2(datei.open(QIODevice::ReadOnly), qPrintable(lo.readAllStandardError()));
            const TTabelle gelesen = LeseTabellenDatei(datei.readAll(), kHeute, u'.');
            const QString was = QString::fromLatin1(t.name) + u'.' + format;
            QVERIFY2(gelesen.Lesbar, qPrintable(was));
            QCOMPARE(gelesen.Kodierung,
                     format == u"ods" ? TTabellenKodierung::Ods : TTabellenKodierung::Xlsx);
            QCOMPARE(gelesen.Art, direkt.Art);
            QCOMPARE(gelesen.Datenzeilen, direkt.Datenzeilen);
            QCOMPARE(gelesen.Zeilen.size(), direkt.Zeilen.size());
            for (std::size_t i = 0; i < direkt.Zeilen.size(); ++i) {
                QCOMPARE(gelesen.Zeilen[i].Zeile, direkt.Zeilen[i].Zeile);
                QCOMPARE(Text(gelesen.Zeilen[i].Payload), Text(direkt.Zeilen[i].Payload));
                QCOMPARE(Text(gelesen.Zeilen[i].Zusatz), Text(direkt.Zeilen[i].Zusatz));
            }
            QCOMPARE(gelesen.Probleme.size(), direkt.Probleme.size());
            for (std::size_t i = 0; i < direkt.Probleme.size(); ++i) {
                QCOMPARE(gelesen.Probleme[i].Zeile, direkt.Probleme[i].Zeile);
                QCOMPARE(Text(gelesen.Probleme[i].Text), Text(direkt.Probleme[i].Text));
            }
        }
    }
}

int main(int argc, char** argv) {
    // A QApplication is created because sammeldruckOpensSpreadsheets builds a dialog.
    QApplication app(argc, argv);
    TestTabellenDatei test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TabellenDatei.moc"
