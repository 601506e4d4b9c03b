/*
 * Builds a kind's blank table as an Excel workbook held in memory. Listen first decides which
 * columns get a drop-down, and whether each list is written inline or placed on the hidden sheet.
 * The parts are then produced one by one: Tabellenblatt and AuswahlBlatt write the sheets, Stile
 * the styles, and Mappe, Beziehungen and Inhaltstypen the package plumbing, each through TXml.
 * Gezippt deflates the parts through minizip callbacks that write to memory. The style indexes
 * must follow Stile's cellXfs order, and the r:id values in Mappe must match the relationships
 * LeereTabelleXlsx passes to Beziehungen.
 */
#include "QrLeereTabelle.h"

#include "QrZipSpeicher.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// ---- Zip in memory ----

struct TZipTeil {
    // Path of the part inside the zip, for example "xl/styles.xml". The pointer is not owned;
    // every caller here passes a string literal.
    const char* Name;
    QByteArray Inhalt;
};

// The parts deflated into one zip, each dated 1 January 1980 so that the bytes never change.
// Empty when minizip fails, which with memory alone it does not.
QByteArray Gezippt(const std::vector<TZipTeil>& teile) {
    // The in-memory store that the callbacks from ZipSpeicherFunktionen work on. Its Bytes become
    // the zip the function returns.
    TZipSpeicher puffer;
    puffer.Schreibbar = true;
    zlib_filefunc64_def funktionen = ZipSpeicherFunktionen(puffer);
    // Because funktionen is passed, "memory" goes to those callbacks and never to the file system.
    // APPEND_STATUS_CREATE starts a new archive.
    zipFile zip = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &funktionen);
    if (zip == nullptr) {
        return {};
    }
    // The && chain stops at the first failure. After that, no further part is opened or written,
    // and the loop only runs out.
    bool ok = true;
    for (const TZipTeil& teil : teile) {
        // Value-initialised, so month 0 (January), time 00:00:00 and all attributes are zero. Only
        // the day and the year are set below.
        zip_fileinfo info{};
        info.tmz_date.tm_mday = 1;
        info.tmz_date.tm_year = 1980;
        ok = ok &&
             zipOpenNewFileInZip64(zip, teil.Name, &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, teil.Inhalt.constData(),
                                 static_cast<unsigned>(teil.Inhalt.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose runs before ok is tested, so the handle is released even after a failed part. Both
    // its result and every earlier step must be ZIP_OK.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    // The archive is complete only after zipClose, which writes the central directory into puffer.
    return ok ? puffer.Bytes : QByteArray();
}

// ---- The workbook's parts ----

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Namespace of the r: prefix used for relationship ids, and base of each relationship Type.
constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";

// Style indexes of styles.xml's cellXfs.
constexpr int kStilText = 1;
constexpr int kStilKopf = 2;
// Excel's built-in number format "@": the cell keeps the text as typed.
constexpr int kZahlenformatText = 49;
// Excel refuses a validation list written inline whose text is longer.
constexpr qsizetype kMaxListeZeichen = 255;
// Column widths in characters; Breite clamps every column into this range.
constexpr double kMinBreite = 8.0;
constexpr double kMaxBreite = 60.0;
// The drop-downs reach the last row the table reader takes.
constexpr int kLetzteZeile = MaxTabellenZeilen + 1;
// Name of the hidden sheet. It appears in workbook.xml and inside each formula that references a
// list on it.
const QString kAuswahlBlatt = QStringLiteral("Auswahl");

// Each part is a small XML document; the writer escapes what the cells hold.
class TXml {
  public:
    // fBytes is declared before fWriter, so it exists when the writer is bound to it. The
    // declaration is written with standalone="yes".
    TXml() : fWriter(&fBytes) { fWriter.writeStartDocument(QStringLiteral("1.0"), true); }
    QXmlStreamWriter& operator*() { return fWriter; }
    QXmlStreamWriter* operator->() { return &fWriter; }
    // writeEndDocument closes every element still open. Call Fertig only once, after the last
    // element.
    QByteArray Fertig() {
        fWriter.writeEndDocument();
        return fBytes;
    }

  private:
    // Must stay declared before fWriter, which writes into it.
    QByteArray fBytes;
    QXmlStreamWriter fWriter;
};

// Names are plain ASCII literals; the writer escapes each value.
void Attribute(QXmlStreamWriter& xml, std::initializer_list<std::pair<const char*, QString>> list) {
    for (const auto& [name, value] : list) {
        xml.writeAttribute(QLatin1String(name), value);
    }
}

// Bijective base 26. For example, spalte 27 gives n = 28, so the last letter is 'B' and n becomes
// 1, which gives 'A'; the result is "AB".
QString SpaltenBuchstaben(int spalte) { // 0 → "A", 26 → "AA"
    QString name;
    for (int n = spalte + 1; n > 0; n = (n - 1) / 26) {
        name.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return name;
}

// One-based row with a zero-based column, so Zelle(0, 2) is "A2".
QString Zelle(int spalte, int zeile) {
    return SpaltenBuchstaben(spalte) + QString::number(zeile);
}

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// One column's drop-down: its choices and whether they are written inline or referenced on
// the hidden sheet.
struct TListe {
    // Zero-based column on the main sheet. Skipped columns mean this can differ from the list's
    // position in listen.
    int Spalte = 0;
    QStringList Eintraege;
    bool Mehrfach = false;  // several choices joined by ", " are valid too
    int AuswahlSpalte = -1; // column on the hidden sheet; -1: inline
};

// The table reader decides which columns take several choices: the example row with the
// column's first two choices joined must pass.
bool NimmtMehrere(TPayloadArt art, const std::vector<TLeereSpalte>& spalten, std::size_t index) {
    // A column with fewer than two choices has nothing to join, so it takes only one.
    if (spalten[index].Auswahl.size() < 2) {
        return false;
    }
    // Builds a tab-separated table with one header and one row. Every column holds its example,
    // except column index, which holds its first two choices joined by ", ".
    std::u16string kopf, zeile;
    for (std::size_t i = 0; i < spalten.size(); ++i) {
        const std::u16string wert = i == index
                                        ? spalten[i].Auswahl[0] + u", " + spalten[i].Auswahl[1]
                                        : spalten[i].Beispiel;
        kopf += (i > 0 ? u"\t" : u"") + spalten[i].Name;
        zeile += (i > 0 ? u"\t" : u"") + wert;
    }
    // CRLF lines encoded as UTF-8, the form in which the reader gets a file.
    const QByteArray bytes = Text(kopf + u"\r\n" + zeile + u"\r\n").toUtf8();
    // No column here depends on the date or the decimal mark.
    const TTabelle tabelle =
        LeseTabelle(std::string_view(bytes.constData(), bytes.size()), TDatum{2024, 1, 1}, u',');
    // All three conditions must hold: the reader accepted the text, it saw the same kind, and it
    // kept the single row.
    return tabelle.Lesbar && tabelle.Art == art && tabelle.Zeilen.size() == 1;
}

// One TListe per column that has a check box or choices; other columns are skipped. Hidden-sheet
// columns are numbered 0, 1, … in the order their lists appear.
std::vector<TListe> Listen(TPayloadArt art, const std::vector<TLeereSpalte>& spalten) {
    std::vector<TListe> listen;
    int auswahlSpalten = 0;
    for (std::size_t i = 0; i < spalten.size(); ++i) {
        TListe liste;
        liste.Spalte = static_cast<int>(i);
        if (spalten[i].JaNein) {
            // Check-box columns always offer exactly these two entries and are never Mehrfach.
            liste.Eintraege = QStringList{QStringLiteral("ja"), QStringLiteral("nein")};
        } else if (!spalten[i].Auswahl.empty()) {
            for (const std::u16string& eintrag : spalten[i].Auswahl) {
                liste.Eintraege << Text(eintrag);
            }
            liste.Mehrfach = NimmtMehrere(art, spalten, i);
        } else {
            continue;
        }
        // An inline list separates with "," and quotes with '"': an entry holding one goes to
        // the hidden sheet as well.
        const QString joined = liste.Eintraege.join(QLatin1Char(','));
        // Example: entries {"a", "b"} join to "a,b", three characters with no comma or quote
        // inside an entry, so the list stays inline. An entry "x, y" sends the whole list to the
        // hidden sheet.
        const bool inlineGeht =
            joined.size() <= kMaxListeZeichen &&
            std::none_of(liste.Eintraege.cbegin(), liste.Eintraege.cend(), [](const QString& e) {
                return e.contains(QLatin1Char(',')) || e.contains(QLatin1Char('"'));
            });
        if (!inlineGeht) {
            // The first list that does not fit inline gets column A of the hidden sheet, the next
            // one column B, and so on.
            liste.AuswahlSpalte = auswahlSpalten++;
        }
        listen.push_back(liste);
    }
    return listen;
}

// The width comes from the longest of the name plus 2, the example and every choice, plus 2 for
// margin, clamped to 8..60. Example: a name of 5, an example of 12 and no choices give 12 + 2 =
// 14.
double Breite(const TLeereSpalte& spalte) {
    qsizetype zeichen = static_cast<qsizetype>(spalte.Name.size()) + 2; // bold is wider
    zeichen = std::max(zeichen, static_cast<qsizetype>(spalte.Beispiel.size()));
    for (const std::u16string& eintrag : spalte.Auswahl) {
        zeichen = std::max(zeichen, static_cast<qsizetype>(eintrag.size()));
    }
    return std::clamp(static_cast<double>(zeichen) + 2.0, kMinBreite, kMaxBreite);
}

// The cell and its style are always written, so an empty cell still carries the text format. Text
// goes inline in the cell, and no shared-strings part is written.
void TextZelle(QXmlStreamWriter& xml, const QString& ref, int stil, const QString& text) {
    xml.writeStartElement(QStringLiteral("c"));
    Attribute(xml, {{"r", ref}, {"s", QString::number(stil)}});
    if (!text.isEmpty()) {
        xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
        xml.writeStartElement(QStringLiteral("is"));
        xml.writeStartElement(QStringLiteral("t"));
        // Leading or trailing whitespace is kept only with xml:space="preserve".
        if (text.trimmed() != text) {
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        }
        xml.writeCharacters(text);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Writes row zeile, where texte[i] goes to column i and every cell gets the style stil.
void Zeile(QXmlStreamWriter& xml, int zeile, int stil, const QStringList& texte) {
    xml.writeStartElement(QStringLiteral("row"));
    xml.writeAttribute(QStringLiteral("r"), QString::number(zeile));
    for (int spalte = 0; spalte < texte.size(); ++spalte) {
        TextZelle(xml, Zelle(spalte, zeile), stil, texte[spalte]);
    }
    xml.writeEndElement();
}

// One list validation over the column's data rows, pointing either at an inline list or at a range
// on the hidden sheet.
void Validierung(QXmlStreamWriter& xml, const TListe& liste) {
    const QString spalte = SpaltenBuchstaben(liste.Spalte);
    xml.writeStartElement(QStringLiteral("dataValidation"));
    Attribute(xml,
              {{"type", QStringLiteral("list")},
               {"allowBlank", QStringLiteral("1")},
               {"showInputMessage", QStringLiteral("1")},
               {"showErrorMessage", liste.Mehrfach ? QStringLiteral("0") : QStringLiteral("1")}});
    // Eintraege[0] and [1] exist here because NimmtMehrere returns true only for columns with at
    // least two choices.
    if (liste.Mehrfach) {
        Attribute(xml, {{"promptTitle", QStringLiteral("Mehrere möglich")},
                        {"prompt", QStringLiteral("Einen Eintrag wählen oder mehrere mit Komma "
                                                  "getrennt eintippen, z. B. „%1, %2“.")
                                       .arg(liste.Eintraege[0], liste.Eintraege[1])}});
    } else {
        Attribute(xml, {{"errorTitle", QStringLiteral("Kein Eintrag der Liste")},
                        {"error", QStringLiteral("Bitte einen Eintrag der Liste wählen.")}});
    }
    // Rows 2 to kLetzteZeile, leaving the header out. For column C this gives "C2:C" followed by
    // kLetzteZeile.
    xml.writeAttribute(QStringLiteral("sqref"),
                       QStringLiteral("%1%2:%1%3").arg(spalte).arg(2).arg(kLetzteZeile));
    // The inline form is the list in quotes, for example "\"a,b\"". The hidden form is a range:
    // AuswahlSpalte 1 with 5 entries gives "Auswahl!$B$1:$B$5", the rows AuswahlBlatt fills.
    const QString quelle =
        liste.AuswahlSpalte < 0
            ? QLatin1Char('"') + liste.Eintraege.join(QLatin1Char(',')) + QLatin1Char('"')
            : QStringLiteral("%1!$%2$1:$%2$%3")
                  .arg(kAuswahlBlatt, SpaltenBuchstaben(liste.AuswahlSpalte))
                  .arg(liste.Eintraege.size());
    xml.writeTextElement(QStringLiteral("formula1"), quelle);
    xml.writeEndElement();
}

// Elements are written in the order dimension, sheetViews, cols, sheetData, dataValidations,
// pageMargins, the sequence the SpreadsheetML schema requires.
QByteArray Tabellenblatt(const std::vector<TLeereSpalte>& spalten,
                         const std::vector<TListe>& listen) {
    TXml xml;
    xml->writeStartElement(QStringLiteral("worksheet"));
    xml->writeDefaultNamespace(QLatin1String(kMain));
    xml->writeNamespace(QLatin1String(kRelNs), QStringLiteral("r"));
    // Zero-based index of the last column.
    const int letzte = static_cast<int>(spalten.size()) - 1;
    xml->writeEmptyElement(QStringLiteral("dimension"));
    // Covers the header and the example row; three columns give "A1:C2".
    xml->writeAttribute(QStringLiteral("ref"), QStringLiteral("A1:") + Zelle(letzte, 2));

    // The header stays in view while the rows scroll.
    xml->writeStartElement(QStringLiteral("sheetViews"));
    xml->writeStartElement(QStringLiteral("sheetView"));
    Attribute(*xml,
              {{"tabSelected", QStringLiteral("1")}, {"workbookViewId", QStringLiteral("0")}});
    xml->writeEmptyElement(QStringLiteral("pane"));
    // ySplit 1 freezes row 1. The bottomLeft pane is the part that scrolls, and it starts at A2.
    Attribute(*xml, {{"ySplit", QStringLiteral("1")},
                     {"topLeftCell", QStringLiteral("A2")},
                     {"activePane", QStringLiteral("bottomLeft")},
                     {"state", QStringLiteral("frozen")}});
    xml->writeEmptyElement(QStringLiteral("selection"));
    Attribute(*xml, {{"pane", QStringLiteral("bottomLeft")},
                     {"activeCell", QStringLiteral("A2")},
                     {"sqref", QStringLiteral("A2")}});
    xml->writeEndElement();
    xml->writeEndElement();

    // Column styles make the rows not yet written text as well.
    xml->writeStartElement(QStringLiteral("cols"));
    // One col element per column. min and max are the one-based column number, and each column
    // gets its own width.
    for (int i = 0; i <= letzte; ++i) {
        xml->writeEmptyElement(QStringLiteral("col"));
        Attribute(*xml, {{"min", QString::number(i + 1)},
                         {"max", QString::number(i + 1)},
                         {"width", QString::number(Breite(spalten[static_cast<std::size_t>(i)]))},
                         {"style", QString::number(kStilText)},
                         {"customWidth", QStringLiteral("1")}});
    }
    xml->writeEndElement();

    QStringList kopf, beispiel;
    for (const TLeereSpalte& spalte : spalten) {
        kopf << Text(spalte.Name);
        beispiel << Text(spalte.Beispiel);
    }
    xml->writeStartElement(QStringLiteral("sheetData"));
    // Row 1 uses the bold text style and row 2 the plain text style, matching the first two rows
    // that dimension covers.
    Zeile(*xml, 1, kStilKopf, kopf);
    Zeile(*xml, 2, kStilText, beispiel);
    xml->writeEndElement();

    // The element is left out when no column has a list. count equals the number of dataValidation
    // children.
    if (!listen.empty()) {
        xml->writeStartElement(QStringLiteral("dataValidations"));
        xml->writeAttribute(QStringLiteral("count"), QString::number(listen.size()));
        for (const TListe& liste : listen) {
            Validierung(*xml, liste);
        }
        xml->writeEndElement();
    }
    // Page margins, in inches.
    xml->writeEmptyElement(QStringLiteral("pageMargins"));
    Attribute(*xml, {{"left", QStringLiteral("0.7")},
                     {"right", QStringLiteral("0.7")},
                     {"top", QStringLiteral("0.75")},
                     {"bottom", QStringLiteral("0.75")},
                     {"header", QStringLiteral("0.3")},
                     {"footer", QStringLiteral("0.3")}});
    xml->writeEndElement();
    return xml.Fertig();
}

// The long lists, one per column, referenced by the drop-downs of the main sheet.
QByteArray AuswahlBlatt(const std::vector<TListe>& listen) {
    // Each hidden-sheet list occupies its own column, with entry k in row k, matching the $1:$n
    // range that Validierung references.
    TXml xml;
    xml->writeStartElement(QStringLiteral("worksheet"));
    xml->writeDefaultNamespace(QLatin1String(kMain));
    // Number of rows: the length of the longest list kept on this sheet.
    qsizetype zeilen = 0;
    for (const TListe& liste : listen) {
        if (liste.AuswahlSpalte >= 0) {
            zeilen = std::max(zeilen, liste.Eintraege.size());
        }
    }
    xml->writeStartElement(QStringLiteral("sheetData"));
    for (int zeile = 1; zeile <= zeilen; ++zeile) {
        xml->writeStartElement(QStringLiteral("row"));
        xml->writeAttribute(QStringLiteral("r"), QString::number(zeile));
        for (const TListe& liste : listen) {
            // A shorter list writes no cell in the rows past its end.
            if (liste.AuswahlSpalte >= 0 && zeile <= liste.Eintraege.size()) {
                TextZelle(*xml, Zelle(liste.AuswahlSpalte, zeile), kStilText,
                          liste.Eintraege[zeile - 1]);
            }
        }
        xml->writeEndElement();
    }
    xml->writeEndElement();
    xml->writeEndElement();
    return xml.Fertig();
}

// Two fonts (0 regular, 1 bold) and three cellXfs. The position of each cellXf is the index that
// kStilText and kStilKopf refer to.
QByteArray Stile() {
    TXml xml;
    xml->writeStartElement(QStringLiteral("styleSheet"));
    xml->writeDefaultNamespace(QLatin1String(kMain));
    // Writes one font element: Calibri at size 11, bold when asked.
    const auto font = [&xml](bool bold) {
        xml->writeStartElement(QStringLiteral("font"));
        if (bold) {
            xml->writeEmptyElement(QStringLiteral("b"));
        }
        xml->writeEmptyElement(QStringLiteral("sz"));
        xml->writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
        xml->writeEmptyElement(QStringLiteral("name"));
        xml->writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
        xml->writeEndElement();
    };
    xml->writeStartElement(QStringLiteral("fonts"));
    xml->writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    font(false);
    font(true);
    xml->writeEndElement();
    // Excel expects the two fills it reserves, and one border.
    xml->writeStartElement(QStringLiteral("fills"));
    xml->writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
    for (const char* pattern : {"none", "gray125"}) {
        xml->writeStartElement(QStringLiteral("fill"));
        xml->writeEmptyElement(QStringLiteral("patternFill"));
        xml->writeAttribute(QStringLiteral("patternType"), QLatin1String(pattern));
        xml->writeEndElement();
    }
    xml->writeEndElement();
    xml->writeStartElement(QStringLiteral("borders"));
    xml->writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml->writeEmptyElement(QStringLiteral("border"));
    xml->writeEndElement();
    xml->writeStartElement(QStringLiteral("cellStyleXfs"));
    xml->writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml->writeEmptyElement(QStringLiteral("xf"));
    Attribute(*xml, {{"numFmtId", QStringLiteral("0")},
                     {"fontId", QStringLiteral("0")},
                     {"fillId", QStringLiteral("0")},
                     {"borderId", QStringLiteral("0")}});
    xml->writeEndElement();
    // 0 the default, kStilText text, kStilKopf bold text.
    xml->writeStartElement(QStringLiteral("cellXfs"));
    xml->writeAttribute(QStringLiteral("count"), QStringLiteral("3"));
    // Index 0 uses format 0 and font 0. Index 1 (kStilText) uses format 49 and font 0. Index 2
    // (kStilKopf) uses format 49 and font 1, which is bold.
    for (const auto& [format, fontId] :
         {std::pair{0, 0}, {kZahlenformatText, 0}, {kZahlenformatText, 1}}) {
        xml->writeEmptyElement(QStringLiteral("xf"));
        Attribute(*xml, {{"numFmtId", QString::number(format)},
                         {"fontId", QString::number(fontId)},
                         {"fillId", QStringLiteral("0")},
                         {"borderId", QStringLiteral("0")},
                         {"xfId", QStringLiteral("0")}});
        // The apply flags are set only where the entry differs from the defaults.
        if (format != 0) {
            xml->writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        }
        if (fontId != 0) {
            xml->writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
        }
    }
    xml->writeEndElement();
    xml->writeStartElement(QStringLiteral("cellStyles"));
    xml->writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
    xml->writeEmptyElement(QStringLiteral("cellStyle"));
    Attribute(*xml, {{"name", QStringLiteral("Normal")},
                     {"xfId", QStringLiteral("0")},
                     {"builtinId", QStringLiteral("0")}});
    xml->writeEndElement();
    xml->writeEndElement();
    return xml.Fertig();
}

// Main sheet with sheetId 1 and r:id rId1. When auswahl is set, the hidden sheet gets sheetId 2
// and rId2, ids that workbook.xml.rels must contain. activeTab 0 opens the main sheet.
QByteArray Mappe(const QString& blatt, bool auswahl) {
    TXml xml;
    xml->writeStartElement(QStringLiteral("workbook"));
    xml->writeDefaultNamespace(QLatin1String(kMain));
    xml->writeNamespace(QLatin1String(kRelNs), QStringLiteral("r"));
    xml->writeStartElement(QStringLiteral("bookViews"));
    xml->writeEmptyElement(QStringLiteral("workbookView"));
    xml->writeAttribute(QStringLiteral("activeTab"), QStringLiteral("0"));
    xml->writeEndElement();
    xml->writeStartElement(QStringLiteral("sheets"));
    xml->writeEmptyElement(QStringLiteral("sheet"));
    Attribute(*xml, {{"name", blatt}, {"sheetId", QStringLiteral("1")}});
    // Passing the namespace URI writes the attribute as r:id, using the prefix declared on the
    // workbook element.
    xml->writeAttribute(QLatin1String(kRelNs), QStringLiteral("id"), QStringLiteral("rId1"));
    if (auswahl) {
        xml->writeEmptyElement(QStringLiteral("sheet"));
        Attribute(*xml, {{"name", kAuswahlBlatt},
                         {"sheetId", QStringLiteral("2")},
                         {"state", QStringLiteral("hidden")}});
        xml->writeAttribute(QLatin1String(kRelNs), QStringLiteral("id"), QStringLiteral("rId2"));
    }
    xml->writeEndElement();
    xml->writeEndElement();
    return xml.Fertig();
}

struct TBeziehung {
    const char* Id;
    const char* Typ; // after ".../officeDocument/2006/relationships/"
    const char* Ziel;
};

// Each Type is kRelNs, then "/", then Typ; for example, "worksheet" gives
// ".../relationships/worksheet".
QByteArray Beziehungen(const std::vector<TBeziehung>& beziehungen) {
    TXml xml;
    xml->writeStartElement(QStringLiteral("Relationships"));
    xml->writeDefaultNamespace(QLatin1String(kPackageRels));
    for (const TBeziehung& b : beziehungen) {
        xml->writeEmptyElement(QStringLiteral("Relationship"));
        Attribute(*xml, {{"Id", QLatin1String(b.Id)},
                         {"Type", QLatin1String(kRelNs) + QLatin1Char('/') + QLatin1String(b.Typ)},
                         {"Target", QLatin1String(b.Ziel)}});
    }
    xml->writeEndElement();
    return xml.Fertig();
}

// Defaults cover .rels and .xml. Each part gets its own override, and sheet2 is listed only when
// it is in the zip.
QByteArray Inhaltstypen(bool auswahl) {
    const QString ml =
        QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");
    TXml xml;
    xml->writeStartElement(QStringLiteral("Types"));
    xml->writeDefaultNamespace(
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    xml->writeEmptyElement(QStringLiteral("Default"));
    Attribute(*xml, {{"Extension", QStringLiteral("rels")},
                     {"ContentType",
                      QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")}});
    xml->writeEmptyElement(QStringLiteral("Default"));
    Attribute(*xml, {{"Extension", QStringLiteral("xml")},
                     {"ContentType", QStringLiteral("application/xml")}});
    std::vector<std::pair<QString, QString>> teile = {
        {QStringLiteral("/xl/workbook.xml"), ml + QStringLiteral("sheet.main+xml")},
        {QStringLiteral("/xl/styles.xml"), ml + QStringLiteral("styles+xml")},
        {QStringLiteral("/xl/worksheets/sheet1.xml"), ml + QStringLiteral("worksheet+xml")}};
    if (auswahl) {
        teile.emplace_back(QStringLiteral("/xl/worksheets/sheet2.xml"),
                           ml + QStringLiteral("worksheet+xml"));
    }
    for (const auto& [name, typ] : teile) {
        xml->writeEmptyElement(QStringLiteral("Override"));
        Attribute(*xml, {{"PartName", name}, {"ContentType", typ}});
    }
    xml->writeEndElement();
    return xml.Fertig();
}

} // namespace

// paModell breaks out of the switch to the return below; any value the switch does not name also
// ends there.
QString LeereTabelleName(TPayloadArt art) {
    switch (art) {
    case TPayloadArt::paFtp:
        return QStringLiteral("Server mit Gelände");
    case TPayloadArt::paGelaende:
        return QStringLiteral("Gelände");
    case TPayloadArt::paModell:
        break;
    }
    return QStringLiteral("Modelle");
}

// "liste.CSV" gives Csv; "liste.xlsx", or a name with no suffix, gives Xlsx.
TLeereTabelleFormat LeereTabelleFormatVon(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("csv") || suffix == QLatin1String("txt")
               ? TLeereTabelleFormat::Csv
               : TLeereTabelleFormat::Xlsx;
}

QByteArray LeereTabelleXlsx(TPayloadArt art) {
    return LeereTabelleXlsx(art, LeereTabellenSpalten(art));
}

// If any list went to the hidden sheet, the workbook gains the second sheet, its relationship and
// its content-type override.
QByteArray LeereTabelleXlsx(TPayloadArt art, const std::vector<TLeereSpalte>& spalten) {
    const std::vector<TListe> listen = Listen(art, spalten);
    const bool auswahl = std::any_of(listen.cbegin(), listen.cend(),
                                     [](const TListe& l) { return l.AuswahlSpalte >= 0; });

    // rId2 is left free for the hidden sheet, so Mappe can always use the fixed rId2.
    std::vector<TBeziehung> mappenTeile = {
        {"rId1", "worksheet", "worksheets/sheet1.xml"},
        {"rId3", "styles", "styles.xml"},
    };
    std::vector<TZipTeil> teile = {
        {"[Content_Types].xml", Inhaltstypen(auswahl)},
        {"_rels/.rels", Beziehungen({{"rId1", "officeDocument", "xl/workbook.xml"}})},
        {"xl/workbook.xml", Mappe(LeereTabelleName(art), auswahl)},
        {"xl/styles.xml", Stile()},
        {"xl/worksheets/sheet1.xml", Tabellenblatt(spalten, listen)},
    };
    if (auswahl) {
        mappenTeile.push_back({"rId2", "worksheet", "worksheets/sheet2.xml"});
        teile.push_back({"xl/worksheets/sheet2.xml", AuswahlBlatt(listen)});
    }
    // Built last, because mappenTeile may have gained rId2 above.
    teile.push_back({"xl/_rels/workbook.xml.rels", Beziehungen(mappenTeile)});
    // Empty when zipping fails.
    return Gezippt(teile);
}

// Csv copies LeereTabelle's bytes; Xlsx breaks to the workbook, as does any unnamed value.
QByteArray LeereTabelleBytes(TPayloadArt art, TLeereTabelleFormat format) {
    switch (format) {
    case TLeereTabelleFormat::Csv: {
        const std::string bytes = LeereTabelle(art);
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    case TLeereTabelleFormat::Xlsx:
        break;
    }
    return LeereTabelleXlsx(art);
}
