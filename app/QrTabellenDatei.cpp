/*
 * Reads a spreadsheet file held in memory into rows of cell texts, or into a single refusing
 * message. LeseTabellenDatei sends anything that is not a zip, or is over MaxTabellenBytes, to
 * LeseTabelle, and refuses a compound file outright. A zip is opened from memory by TZip, whose
 * directory is read once with entry limits. LeseTabellenBlatt then picks the .xlsx or .ods reader
 * by the parts present. Both readers choose a sheet with BlattWahl and turn each cell into text as
 * it was typed: dates as TT.MM.JJJJ, numbers in fixed form, booleans as "ja"/"nein". The cells go
 * into TGitter, which enforces the row, column, cell and character limits. A failure anywhere
 * travels as a German message in TTabellenBlatt::Fehler and ends as the one problem of the table
 * returned.
 */
#include "QrTabellenDatei.h"

#include "QrZipSpeicher.h"

#include <QDate>
#include <QString>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// --- Messages ------------------------------------------------------------------------------

constexpr std::u16string_view KeineTabelle =
    u"Die Datei ist eine ZIP-Datei, aber keine Excel- oder OpenDocument-Tabelle.";
// Given for every minizip failure: opening, walking the directory, seeking, a read error, a bad
// checksum, and inflated data that differs in size from the directory.
constexpr std::u16string_view ZipKaputt =
    u"Die Datei ist eine beschädigte oder unvollständige ZIP-Datei; bitte die Tabelle neu "
    u"speichern.";
// Given both for a zip entry flagged as encrypted and for an .ods whose manifest carries
// encryption data.
constexpr std::u16string_view Verschluesselt =
    u"Die Tabelle ist mit einem Kennwort geschützt; bitte ohne Kennwort speichern.";
// Given only when the bytes start with the compound-file signature checked in LeseTabellenDatei.
constexpr std::u16string_view AlteExcelDatei =
    u"Die Datei ist eine mit Kennwort geschützte Excel-Tabelle oder eine alte Excel-Datei (.xls); "
    u"bitte ohne Kennwort als Excel-Arbeitsmappe (.xlsx) oder CSV speichern.";

// Plain decimal digits for the messages; QString::number adds no grouping marks.
std::u16string Zahl(int64_t n) {
    return QString::number(n).toStdU16String();
}

// Any format other than Ods is named as the Excel workbook.
std::u16string FormatName(TTabellenKodierung format) {
    return format == TTabellenKodierung::Ods ? u"Die OpenDocument-Tabelle (.ods)"
                                             : u"Die Excel-Tabelle (.xlsx)";
}

// teil is a noun with its article, so KeinXml(Xlsx, u"die Arbeitsmappe") gives "Die Excel-Tabelle
// (.xlsx) ist beschädigt: die Arbeitsmappe ist kein gültiges XML."
std::u16string KeinXml(TTabellenKodierung format, std::u16string_view teil) {
    return FormatName(format) + u" ist beschädigt: " + std::u16string(teil) +
           u" ist kein gültiges XML.";
}

// Used both for a missing part and for a workbook that names no sheet at all.
std::u16string TeilFehlt(TTabellenKodierung format, std::u16string_view teil) {
    return FormatName(format) + u" ist unvollständig: " + std::u16string(teil) + u" fehlt.";
}

// --- The zip, read from memory --------------------------------------------------------------

struct TEintrag {
    // Saved while the directory is walked, so that Lies can jump straight to the entry without
    // scanning the directory again.
    unz64_file_pos Pos{};
    // Both sizes come from the central directory. They serve only as limits, and the inflated data
    // is checked against them.
    uint64_t Gepackt = 0;
    uint64_t Entpackt = 0;
    bool Verschluesselt = false;
};

// The entry's bytes, or the whole reason why not.
struct TTeil {
    // False with an empty Fehler means the entry does not exist, which callers treat as an
    // optional part being absent. True with a Fehler means the entry exists but cannot be used.
    bool Vorhanden = false;
    QByteArray Bytes;
    std::u16string Fehler;
};

// Owns its own copy of the file's bytes in fSpeicher, which minizip reads through the functions
// made for it. The handle is closed in the destructor body, before fSpeicher is destroyed.
class TZip {
  public:
    // On any failure Fehler is set. The directory may then be empty or partly filled, so callers
    // check Fehler before Hat or Lies.
    explicit TZip(const QByteArray& bytes) {
        fSpeicher.Bytes = bytes;
        zlib_filefunc64_def funktionen = ZipSpeicherFunktionen(fSpeicher);
        // No path is given; every read goes through the functions set up over fSpeicher.
        fZip = unzOpen2_64("", &funktionen);
        if (fZip == nullptr) {
            fFehler = ZipKaputt;
            return;
        }
        ReadDirectory();
    }
    // fZip stays null when opening failed, and only an open handle is closed.
    ~TZip() {
        if (fZip != nullptr)
            unzClose(fZip);
    }
    // A copy would share the minizip handle and close it twice.
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    const std::u16string& Fehler() const { return fFehler; }
    // An exact, case-sensitive match against the names as stored in the directory.
    bool Hat(const std::string& name) const { return fEintraege.count(name) > 0; }

    // The entry unpacked, refused from the directory's sizes before a byte is inflated, and
    // stopped while inflating where the data runs past what the directory said.
    TTeil Lies(const std::string& name, int64_t grenze = MaxTeilBytes) {
        // A name not in the directory returns Vorhanden false with no Fehler and no bytes.
        TTeil teil;
        const auto it = fEintraege.find(name);
        if (it == fEintraege.end())
            return teil;
        teil.Vorhanden = true;
        const TEintrag& e = it->second;
        if (e.Verschluesselt) {
            teil.Fehler = Verschluesselt;
            return teil;
        }
        // The message rounds the limit down to whole megabytes by integer division.
        if (e.Entpackt > static_cast<uint64_t>(grenze)) {
            teil.Fehler = u"Die Tabelle ist entpackt größer als " + Zahl(grenze / (1024 * 1024)) +
                          u" MB; bitte auf mehrere Dateien aufteilen.";
            return teil;
        }
        // The ratio is checked only for entries above 1 MiB. For example, 5 MiB declared from 1000
        // packed bytes is a ratio of 5242. std::max keeps an entry that claims zero packed bytes
        // from dividing by zero.
        if (e.Entpackt > 1024 * 1024 &&
            e.Entpackt / std::max<uint64_t>(e.Gepackt, 1) > MaxTeilVerhaeltnis) {
            teil.Fehler = u"Ein Teil der Datei würde sich auf mehr als das " +
                          Zahl(MaxTeilVerhaeltnis) +
                          u"-Fache seiner Größe entpacken; so ist keine Tabelle gepackt.";
            return teil;
        }
        // Returns before any current file is opened, so there is nothing to close here.
        if (unzGoToFilePos64(fZip, &e.Pos) != UNZ_OK || unzOpenCurrentFile(fZip) != UNZ_OK) {
            teil.Fehler = ZipKaputt;
            return teil;
        }
        // Safe to reserve from the directory's size, because it was bounded by grenze above.
        teil.Bytes.reserve(static_cast<qsizetype>(e.Entpackt));
        char puffer[64 * 1024];
        for (;;) {
            // A negative result is an error, zero is the end of the entry, and anything else is
            // the count of bytes inflated into puffer.
            const int n = unzReadCurrentFile(fZip, puffer, sizeof puffer);
            if (n < 0) {
                teil.Fehler = ZipKaputt;
                break;
            }
            if (n == 0)
                break;
            // Stops as soon as the data outgrows the declared size, so a directory that
            // understates an entry cannot make Bytes grow past grenze.
            if (static_cast<uint64_t>(teil.Bytes.size()) + static_cast<uint64_t>(n) > e.Entpackt) {
                teil.Fehler = ZipKaputt;
                break;
            }
            teil.Bytes.append(puffer, n);
        }
        // The checksum is checked here, once everything was read.
        const int geschlossen = unzCloseCurrentFile(fZip);
        // The close result only counts when reading went well. A stream that ends short of the
        // declared size is refused here as well.
        if (teil.Fehler.empty() &&
            (geschlossen != UNZ_OK || static_cast<uint64_t>(teil.Bytes.size()) != e.Entpackt))
            teil.Fehler = ZipKaputt;
        // Callers therefore see either the complete bytes or a reason, never partial data.
        if (!teil.Fehler.empty())
            teil.Bytes.clear();
        return teil;
    }

  private:
    // Fills fEintraege by walking the central directory. The first failure sets fFehler and stops
    // the walk.
    void ReadDirectory() {
        unz_global_info64 info{};
        if (unzGetGlobalInfo64(fZip, &info) != UNZ_OK) {
            fFehler = ZipKaputt;
            return;
        }
        // The count in the end record is checked first. The walk counts again below, because the
        // entries actually chained may not match that count.
        if (info.number_entry > static_cast<ZPOS64_T>(MaxZipEintraege)) {
            fFehler = u"Die Datei ist eine ZIP-Datei mit mehr als " + Zahl(MaxZipEintraege) +
                      u" Einträgen; so ist keine Tabelle gebaut.";
            return;
        }
        // minizip reads a first entry even from an empty directory.
        if (info.number_entry == 0)
            return;
        // The walk runs while minizip moves to a next entry; only the end of the list stops it
        // normally.
        int status = unzGoToFirstFile(fZip);
        int32_t anzahl = 0;
        while (status == UNZ_OK) {
            if (++anzahl > MaxZipEintraege) {
                fFehler = ZipKaputt;
                return;
            }
            unz_file_info64 datei{};
            // Names longer than the buffer end up cut short, so they can never match a part name
            // looked up later.
            char name[1024];
            if (unzGetCurrentFileInfo64(fZip, &datei, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK) {
                fFehler = ZipKaputt;
                return;
            }
            TEintrag eintrag;
            if (unzGetFilePos64(fZip, &eintrag.Pos) != UNZ_OK) {
                fFehler = ZipKaputt;
                return;
            }
            eintrag.Gepackt = datei.compressed_size;
            eintrag.Entpackt = datei.uncompressed_size;
            // Bit 0 of the general-purpose flag marks an encrypted entry.
            eintrag.Verschluesselt = (datei.flag & 1u) != 0;
            // strnlen keeps the name within the buffer. map::emplace keeps the first of two
            // entries with the same name and ignores the later one.
            fEintraege.emplace(std::string(name, strnlen(name, sizeof name)), eintrag);
            status = unzGoToNextFile(fZip);
        }
        // Any status other than the end of the list means the directory could not be walked to its
        // end.
        if (status != UNZ_END_OF_LIST_OF_FILE)
            fFehler = ZipKaputt;
    }

    TZipSpeicher fSpeicher;
    unzFile fZip = nullptr;
    std::map<std::string, TEintrag> fEintraege;
    std::u16string fFehler;
};

// --- Cells as typed --------------------------------------------------------------------------

// The full value, never in exponent form: the shortest fixed text that reads back as the same
// double, "." as the mark, "-0" as "0". Text that is no finite number stays as it is.
std::u16string ZahlText(QStringView text) {
    // from_chars must consume the whole trimmed text. So "1E3" becomes "1000" and "0.10" becomes
    // "0.1", while "+5", "1,5" or "12 kg" are returned untrimmed as they came. "inf" and "nan"
    // parse, but are kept as text by the finiteness test.
    const std::string roh = text.trimmed().toString().toStdString();
    double wert = 0;
    const char* ende = roh.data() + roh.size();
    const auto [ptr, ec] = std::from_chars(roh.data(), ende, wert);
    if (roh.empty() || ec != std::errc() || ptr != ende || !std::isfinite(wert))
        return text.toString().toStdU16String();
    // Covers "-0", "0.000" and any other zero, so that no "-0" is ever written.
    if (wert == 0)
        return u"0";
    // Fixed notation of the largest double needs a little over 300 digits, and the shortest fixed
    // form of a tiny value about as many, so 400 characters hold every finite value.
    char puffer[400];
    const auto res = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed);
    if (res.ec != std::errc())
        return text.toString().toStdU16String();
    return std::u16string(puffer, res.ptr);
}

// Zero-padded, so 5 March 2024 gives "05.03.2024".
std::u16string DatumText(const QDate& datum) {
    return QString::asprintf("%02d.%02d.%04d", datum.day(), datum.month(), datum.year())
        .toStdU16String();
}

// A spreadsheet's day number as TT.MM.JJJJ. Excel counts 1900 as a leap year (day 60 is
// 29.02.1900); a workbook in the 1904 system counts from 01.01.1904. A value outside the
// calendar stays a number.
std::u16string SeriennummerText(QStringView text, bool system1904) {
    // Uses QString's number parsing. Text that fails, or lies outside the range, goes to ZahlText
    // and so stays as it was or in fixed number form.
    bool ok = false;
    const double wert = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(wert) || wert < (system1904 ? 0 : 1) || wert >= 2958466)
        return ZahlText(text);
    // floor drops the time of day: 45366.75 is the same day as 45366.
    const auto tage = static_cast<qint64>(std::floor(wert));
    if (system1904)
        return DatumText(QDate(1904, 1, 1).addDays(tage));
    if (tage == 60)
        return u"29.02.1900";
    // Days before the false leap day count from 31.12.1899, later ones from 30.12.1899. So day 1
    // is 01.01.1900, day 59 is 28.02.1900 and day 61 is 01.03.1900. In the 1904 system, day 0 is
    // 01.01.1904.
    return DatumText(QDate(1899, 12, tage < 60 ? 31 : 30).addDays(tage));
}

// "2024-03-15" or "2024-03-15T10:00:00" as TT.MM.JJJJ; anything else as it is.
std::u16string IsoDatumText(QStringView text) {
    // Only the first ten characters are parsed. "2024-03-15T" is accepted, while "2024-03-15
    // 10:00" stays as it is because its eleventh character is a space.
    const QDate datum = QDate::fromString(text.left(10).toString(), Qt::ISODate);
    if (!datum.isValid() || (text.size() > 10 && text[10] != u'T'))
        return text.toString().toStdU16String();
    return DatumText(datum);
}

// Excel writes characters XML cannot hold as "_x000D_"; "_x005F_" escapes a literal "_x".
std::u16string OhneExcelMaskierung(const QString& text) {
    // Each "_xHHHH_" becomes the one UTF-16 unit with that hex value, and the scan continues after
    // its closing underscore. So "_x005F_x000D_" gives the literal "_x000D_": after "_x005F_"
    // becomes '_', the rest "x000D_" no longer starts with an underscore.
    std::u16string aus;
    aus.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                aus += static_cast<char16_t>(code);
                i += 6;
                continue;
            }
        }
        aus += text[i].unicode();
    }
    return aus;
}

// A number format that shows a date: one with a day, year or month field (outside quoted text,
// brackets and escapes), not one of hours, minutes and seconds only.
bool IstDatumsFormat(const QString& code) {
    // "General" and "Standard" must match the whole code.
    if (code.compare(u"General", Qt::CaseInsensitive) == 0 ||
        code.compare(u"Standard", Qt::CaseInsensitive) == 0)
        return false;
    bool tag = false, monat = false, zeit = false;
    // Examples: "dd.mm.yyyy" and "mmm yy" are dates, "hh:mm" and "mm:ss" are not because their m
    // stands beside h or s, and "0.00" is not. Letters inside quotes or brackets are skipped
    // whole, and the character after a backslash, underscore or asterisk is skipped too.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u'"') {
            while (++i < code.size() && code[i] != u'"') {
            }
        } else if (c == u'[') {
            while (++i < code.size() && code[i] != u']') {
            }
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'd' || c == u'y') {
            tag = true;
        } else if (c == u'm') {
            monat = true;
        } else if (c == u'h' || c == u's') {
            zeit = true;
        }
    }
    return tag || (monat && !zeit);
}

// Only used for a numFmtId that no numFmt element of the styles part defines. Ids inside these
// ranges count as date formats.
bool IstEingebautesDatumsFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// --- The grid --------------------------------------------------------------------------------

// A spreadsheet's highest row; a row number past it is no spreadsheet's.
constexpr int64_t MaxZeilenNummer = 1048576;
// Characters of all cells together: a hostile file cannot copy a long text into every cell.
constexpr int64_t MaxZeichen = 32000000;

// Holds rows of cell texts, each row only as wide as its rightmost filled cell. The first refusal
// sticks: every later Setze returns false without storing anything.
class TGitter {
  public:
    // Puts a cell (row and column from 0); an empty one is left out. False once a limit is
    // passed, with the reason in Fehler.
    bool Setze(int64_t zeile, int64_t spalte, const std::u16string& text) {
        if (!fFehler.empty())
            return false;
        if (text.empty())
            return true;
        // The column limit is checked before the row limit, so a cell past both reports the
        // columns.
        if (spalte >= MaxTabellenSpalten)
            return Abgelehnt(u"Die Tabelle hat mehr als " + Zahl(MaxTabellenSpalten) +
                             u" Spalten.");
        if (zeile >= MaxZeilenNummer)
            return Abgelehnt(u"Die Tabelle reicht über Zeile " + Zahl(MaxZeilenNummer) +
                             u" hinaus.");
        const auto z = static_cast<std::size_t>(zeile);
        // A row counts once, when its first non-empty cell arrives. The header plus
        // MaxTabellenZeilen data rows are allowed.
        if (z >= fZeilen.size() || fZeilen[z].empty()) {
            // Rows with content beyond the header and the data rows the reader takes.
            if (++fGefuellt > static_cast<int64_t>(MaxTabellenZeilen) + 1)
                return Abgelehnt(u"Die Tabelle hat mehr als " + Zahl(MaxTabellenZeilen) +
                                 u" Datenzeilen; bitte auf mehrere Dateien aufteilen.");
        }
        if (z >= fZeilen.size())
            fZeilen.resize(z + 1);
        std::vector<std::u16string>& reihe = fZeilen[z];
        const auto s = static_cast<std::size_t>(spalte);
        if (s >= reihe.size()) {
            // Counts grid slots, including the empty ones to the left. The first cell at column
            // 100 of a new row adds 101 towards MaxTabellenZellen.
            fZellen += static_cast<int64_t>(s + 1 - reihe.size());
            if (fZellen > MaxTabellenZellen)
                return Abgelehnt(u"Die Tabelle hat mehr als " + Zahl(MaxTabellenZellen) +
                                 u" Zellen; bitte auf mehrere Dateien aufteilen.");
            reihe.resize(s + 1);
        }
        // Counts UTF-16 units. A cell written twice counts both times.
        fZeichen += static_cast<int64_t>(text.size());
        if (fZeichen > MaxZeichen)
            return Abgelehnt(u"Die Tabelle hat mehr als " + Zahl(MaxZeichen / 1000000) +
                             u" Millionen Zeichen; bitte auf mehrere Dateien aufteilen.");
        reihe[s] = text;
        return true;
    }

    const std::u16string& Fehler() const { return fFehler; }
    // Callable only on an rvalue, as std::move(gitter).Zeilen(), and it takes the rows out of the
    // grid.
    std::vector<std::vector<std::u16string>> Zeilen() && { return std::move(fZeilen); }

  private:
    // Returns false so that Setze can pass its result straight back.
    bool Abgelehnt(std::u16string text) {
        fFehler = std::move(text);
        return false;
    }

    std::vector<std::vector<std::u16string>> fZeilen;
    int64_t fGefuellt = 0;
    int64_t fZellen = 0;
    int64_t fZeichen = 0;
    std::u16string fFehler;
};

// The sheet named after a kind of code, if any, else the first. The blank workbook names its
// sheet as the dialog names the kind ("Modelle", "Server mit Gelände").
std::size_t BlattWahl(const std::vector<QString>& namen) {
    // The sheets' order decides, not the order of Arten. With sheets "Übersicht", "Gelände" and
    // "Modelle", index 1 is chosen. With no match, or with no sheet at all, the result is 0, so
    // callers check for an empty list first.
    static const QString Arten[] = {QStringLiteral("Flugmodelle"), QStringLiteral("Modelle"),
                                    QStringLiteral("Gelände"), QStringLiteral("FTP mit Gelände"),
                                    QStringLiteral("Server mit Gelände")};
    for (std::size_t i = 0; i < namen.size(); ++i) {
        for (const QString& art : Arten) {
            if (namen[i].trimmed().compare(art, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return 0;
}

// A part's XML is refused with a document type: no spreadsheet writes one, and its entities are a
// way to inflate.
bool XmlFehler(const QXmlStreamReader& xml) {
    // Weiter stops at a document type declaration and leaves it as the current token. That way
    // such a part counts as broken even though the reader reports no error of its own.
    return xml.hasError() || xml.tokenType() == QXmlStreamReader::DTD;
}

// An attribute's value, empty where it is missing; ns empty for an attribute without one.
QStringView Attr(const QXmlStreamAttributes& attribute, QStringView ns, QStringView name) {
    for (const QXmlStreamAttribute& a : attribute) {
        if (a.name() == name && a.namespaceUri() == ns)
            return a.value();
    }
    return {};
}

// Reads to the next token; false at the end of the document or on an error.
bool Weiter(QXmlStreamReader& xml) {
    // Callers loop on this. A DTD ends the loop the same way an error does, so no entity of a
    // declaration is ever read further.
    const QXmlStreamReader::TokenType t = xml.readNext();
    return t != QXmlStreamReader::Invalid && t != QXmlStreamReader::EndDocument &&
           t != QXmlStreamReader::DTD;
}

// Only values above zero are taken. A missing, zero, negative or non-numeric value gives vorgabe,
// so number-rows-repeated="0" counts as 1.
int64_t ZahlAttribut(const QXmlStreamAttributes& attribute, QStringView ns, QStringView name,
                     int64_t vorgabe) {
    const QStringView wert = Attr(attribute, ns, name);
    bool ok = false;
    const qlonglong n = wert.toLongLong(&ok);
    return ok && n > 0 ? n : vorgabe;
}

// --- .xlsx -----------------------------------------------------------------------------------

// A part named by a relationship, as a path in the zip: relative to xl/ or absolute.
std::string TeilPfad(const QString& ziel) {
    // Examples: "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", "/xl/styles.xml" gives
    // "xl/styles.xml", and "../docProps/x.xml" gives "docProps/x.xml". A ".." above the zip's root
    // is dropped, so no path climbs out of it.
    QStringList teile;
    const QString pfad = ziel.startsWith(u'/') ? ziel.mid(1) : QStringLiteral("xl/") + ziel;
    for (const QString& teil : pfad.split(u'/', Qt::SkipEmptyParts)) {
        if (teil == u"..") {
            if (!teile.isEmpty())
                teile.removeLast();
        } else if (teil != u".") {
            teile.append(teil);
        }
    }
    return teile.join(u'/').toStdString();
}

// A sheet's r:id: in the transitional namespace, or in strict OOXML's, whose URI differs.
QStringView BeziehungsId(const QXmlStreamAttributes& attribute) {
    // The first namespaced attribute named id is taken, whatever its namespace.
    for (const QXmlStreamAttribute& a : attribute) {
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value();
    }
    return {};
}

struct TArbeitsmappe {
    // Blaetter and BlattIds are filled together, so one index names a sheet and its relationship
    // id.
    std::vector<QString> Blaetter; // names, in order
    std::vector<QString> BlattIds; // their relationship ids
    bool System1904 = false;
};

bool LiesArbeitsmappe(const QByteArray& bytes, TArbeitsmappe& mappe) {
    QXmlStreamReader xml(bytes);
    while (Weiter(xml)) {
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const QStringView v = Attr(a, {}, u"date1904");
            // Only "1" or "true" switches to the 1904 system; a later workbookPr overrides an
            // earlier one.
            mappe.System1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet" && mappe.Blaetter.size() < MaxZipEintraege) {
            mappe.Blaetter.push_back(Attr(a, {}, u"name").toString());
            mappe.BlattIds.push_back(BeziehungsId(a).toString());
        }
    }
    return !XmlFehler(xml);
}

struct TBeziehungen {
    std::map<QString, QString> Ziele; // id → target
    QString SharedStrings;
    QString Styles;
};

// map::emplace keeps the first target of a repeated id. For the shared strings and styles, the
// last relationship of that type wins. Matching the type by its suffix takes both the transitional
// and the strict namespaces.
bool LiesBeziehungen(const QByteArray& bytes, TBeziehungen& rels) {
    QXmlStreamReader xml(bytes);
    while (Weiter(xml)) {
        if (!xml.isStartElement() || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString ziel = Attr(a, {}, u"Target").toString();
        const QStringView typ = Attr(a, {}, u"Type");
        if (rels.Ziele.size() < MaxZipEintraege)
            rels.Ziele.emplace(Attr(a, {}, u"Id").toString(), ziel);
        if (typ.endsWith(u"/sharedStrings"))
            rels.SharedStrings = ziel;
        else if (typ.endsWith(u"/styles"))
            rels.Styles = ziel;
    }
    return !XmlFehler(xml);
}

// The text of a string item (<si>, <is>): its runs joined, phonetic guides left out.
QString StringText(QXmlStreamReader& xml) {
    // Called on the item's start element. It reads up to the end element of the same name; each
    // <t> adds its text, and phonetic <rPh> runs are skipped whole.
    const QString ende = xml.name().toString();
    QString text;
    while (Weiter(xml)) {
        if (xml.isEndElement() && xml.name() == ende)
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"rPh")
            xml.skipCurrentElement();
        else if (xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::SkipChildElements);
    }
    return text;
}

bool LiesSharedStrings(const QByteArray& bytes, std::vector<std::u16string>& strings) {
    QXmlStreamReader xml(bytes);
    while (Weiter(xml)) {
        if (xml.isStartElement() && xml.name() == u"si") {
            // Stops once there are as many texts as the grid could hold cells; the caller then
            // reports this part as not valid XML.
            if (static_cast<int64_t>(strings.size()) >= MaxTabellenZellen)
                return false;
            strings.push_back(OhneExcelMaskierung(StringText(xml)));
        }
    }
    return !XmlFehler(xml);
}

// Per cell style (index of cellXfs): whether its number format shows a date.
bool LiesStile(const QByteArray& bytes, std::vector<bool>& datumsStile) {
    QXmlStreamReader xml(bytes);
    std::map<int, bool> eigene;
    bool inCellXfs = false;
    while (Weiter(xml)) {
        // The end of cellXfs is handled before the start-element test, because an end element
        // never reaches the checks below.
        if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"numFmt") {
            eigene[Attr(a, {}, u"numFmtId").toInt()] =
                IstDatumsFormat(Attr(a, {}, u"formatCode").toString());
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
            if (static_cast<int64_t>(datumsStile.size()) >= MaxTabellenZellen)
                return false;
            const int id = Attr(a, {}, u"numFmtId").toInt();
            const auto it = eigene.find(id);
            datumsStile.push_back(it != eigene.end() ? it->second : IstEingebautesDatumsFormat(id));
            // Skips the xf's children (alignment, protection), so their elements are not taken for
            // more styles.
            xml.skipCurrentElement();
        }
    }
    return !XmlFehler(xml);
}

// "C7" → column 2 and row 6 (from 0); nullopt for anything else.
std::optional<std::pair<int64_t, int64_t>> ZellBezug(QStringView bezug) {
    int64_t spalte = 0, zeile = 0;
    qsizetype i = 0;
    // At most four ASCII letters. "ABCDE1" is refused when its fifth letter meets the digit loop,
    // and a non-ASCII letter is refused at once. "AA1" gives column 26 (1·26+1, less 1).
    for (; i < bezug.size() && bezug[i].isLetter() && i < 4; ++i) {
        const char16_t c = QChar::toUpper(bezug[i].unicode());
        if (c < u'A' || c > u'Z')
            return std::nullopt;
        spalte = spalte * 26 + (c - u'A' + 1);
    }
    const qsizetype ziffern = i;
    // At most eight digits; a ninth leaves the text unconsumed and is refused below.
    for (; i < bezug.size() && i - ziffern < 8; ++i) {
        if (bezug[i] < u'0' || bezug[i] > u'9')
            return std::nullopt;
        zeile = zeile * 10 + (bezug[i].unicode() - u'0');
    }
    // Refused are: no letters (this also covers "$C$7"), no digits, leftovers, and row 0.
    if (ziffern == 0 || i == ziffern || i != bezug.size() || zeile == 0)
        return std::nullopt;
    return std::pair{spalte - 1, zeile - 1};
}

struct TXlsxZelle {
    QString Typ;
    // The s attribute, read with toInt, so a missing or unreadable value means style 0.
    int Stil = 0;
    QString Wert;       // <v>
    QString InlineText; // <is>
    bool HatInline = false;
};

// An empty Typ is a number cell. "s" indexes the shared strings, and an index out of range gives
// an empty cell. "e" shows the error text as stored. A boolean that is neither "1", "true" nor
// empty is "nein".
std::u16string XlsxZellText(const TXlsxZelle& z, const std::vector<std::u16string>& strings,
                            const std::vector<bool>& datumsStile, bool system1904) {
    if (z.Typ == u"s") {
        bool ok = false;
        const qulonglong i = z.Wert.trimmed().toULongLong(&ok);
        return ok && i < strings.size() ? strings[static_cast<std::size_t>(i)] : std::u16string();
    }
    if (z.Typ == u"inlineStr")
        return OhneExcelMaskierung(z.InlineText);
    if (z.Typ == u"str" || z.Typ == u"e")
        return OhneExcelMaskierung(z.Wert);
    if (z.Typ == u"b") {
        const QString v = z.Wert.trimmed();
        return v == u"1" || v == u"true" ? u"ja" : v.isEmpty() ? u"" : u"nein";
    }
    if (z.Typ == u"d")
        return IsoDatumText(z.Wert.trimmed());
    // A cell with no value but an <is> and no t attribute still yields its inline text.
    if (z.Wert.trimmed().isEmpty())
        return z.HatInline ? OhneExcelMaskierung(z.InlineText) : std::u16string();
    // A style outside the list counts as no date, so a number cell without a styles part is never
    // shown as a date.
    const bool datum = z.Stil >= 0 && static_cast<std::size_t>(z.Stil) < datumsStile.size() &&
                       datumsStile[static_cast<std::size_t>(z.Stil)];
    return datum ? SeriennummerText(z.Wert, system1904) : ZahlText(z.Wert);
}

// The cells of a worksheet into the grid; false on broken XML.
bool LiesBlatt(const QByteArray& bytes, const std::vector<std::u16string>& strings,
               const std::vector<bool>& datumsStile, bool system1904, TGitter& gitter) {
    QXmlStreamReader xml(bytes);
    int64_t zeile = -1, spalte = -1;
    while (Weiter(xml)) {
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"row") {
            // A row without a usable r continues after the last row, which a cell's own reference
            // may already have moved.
            const int64_t r = ZahlAttribut(a, {}, u"r", 0);
            zeile = r > 0 ? r - 1 : zeile + 1;
            spalte = -1;
        } else if (xml.name() == u"c") {
            // A cell before any <row> goes to row 0.
            if (zeile < 0)
                zeile = 0;
            if (const auto bezug = ZellBezug(Attr(a, {}, u"r"))) {
                spalte = bezug->first;
                zeile = bezug->second;
            } else {
                // A cell without a reference goes right of the last one; the first one in a row
                // goes to column 0.
                ++spalte;
            }
            TXlsxZelle z;
            z.Typ = Attr(a, {}, u"t").toString();
            z.Stil = Attr(a, {}, u"s").toInt();
            // Reads up to the cell's end. A formula <f> is skipped, so a formula cell yields its
            // cached <v>.
            while (Weiter(xml)) {
                if (xml.isEndElement() && xml.name() == u"c")
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == u"v") {
                    z.Wert = xml.readElementText(QXmlStreamReader::SkipChildElements);
                } else if (xml.name() == u"is") {
                    z.InlineText = StringText(xml);
                    z.HatInline = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            // A grid refusal returns true, so the caller reports gitter.Fehler() and not broken
            // XML.
            if (!gitter.Setze(zeile, spalte, XlsxZellText(z, strings, datumsStile, system1904)))
                return true;
        }
    }
    return !XmlFehler(xml);
}

TTabellenBlatt LiesXlsx(TZip& zip) {
    TTabellenBlatt blatt;
    blatt.Format = TTabellenKodierung::Xlsx;
    // Returns a copy of blatt with Format already set, so every message carries the format it
    // belongs to.
    const auto fehler = [&blatt](std::u16string text) {
        blatt.Fehler = std::move(text);
        return blatt;
    };
    // Order of reading: workbook, its relationships, sheet choice, shared strings, styles, then
    // the sheet. The relationships, shared strings and styles may be absent (Vorhanden false)
    // without refusing the file.
    const TTeil mappeTeil = zip.Lies("xl/workbook.xml");
    if (!mappeTeil.Fehler.empty())
        return fehler(mappeTeil.Fehler);
    TArbeitsmappe mappe;
    if (!LiesArbeitsmappe(mappeTeil.Bytes, mappe))
        return fehler(KeinXml(blatt.Format, u"die Arbeitsmappe"));
    TBeziehungen rels;
    const TTeil relsTeil = zip.Lies("xl/_rels/workbook.xml.rels");
    if (!relsTeil.Fehler.empty())
        return fehler(relsTeil.Fehler);
    if (relsTeil.Vorhanden && !LiesBeziehungen(relsTeil.Bytes, rels))
        return fehler(KeinXml(blatt.Format, u"das Verzeichnis der Arbeitsmappe"));
    if (mappe.Blaetter.empty())
        return fehler(TeilFehlt(blatt.Format, u"das Tabellenblatt"));

    const std::size_t wahl = BlattWahl(mappe.Blaetter);
    blatt.Name = mappe.Blaetter[wahl].toStdU16String();
    // Where the sheet's id has no relationship, the sheet is looked for as sheetN.xml, with N as
    // its 1-based position in the workbook.
    const auto ziel = rels.Ziele.find(mappe.BlattIds[wahl]);
    std::string blattPfad = ziel != rels.Ziele.end()
                                ? TeilPfad(ziel->second)
                                : "xl/worksheets/sheet" + std::to_string(wahl + 1) + ".xml";

    std::vector<std::u16string> strings;
    // Without relationships of their own, the parts are looked for at their usual paths under xl/.
    const TTeil stringsTeil = zip.Lies(rels.SharedStrings.isEmpty() ? "xl/sharedStrings.xml"
                                                                    : TeilPfad(rels.SharedStrings));
    if (!stringsTeil.Fehler.empty())
        return fehler(stringsTeil.Fehler);
    if (stringsTeil.Vorhanden && !LiesSharedStrings(stringsTeil.Bytes, strings))
        return fehler(KeinXml(blatt.Format, u"die Liste ihrer Texte"));

    std::vector<bool> datumsStile;
    const TTeil stileTeil =
        zip.Lies(rels.Styles.isEmpty() ? "xl/styles.xml" : TeilPfad(rels.Styles));
    if (!stileTeil.Fehler.empty())
        return fehler(stileTeil.Fehler);
    if (stileTeil.Vorhanden && !LiesStile(stileTeil.Bytes, datumsStile))
        return fehler(KeinXml(blatt.Format, u"die Liste ihrer Formate"));

    const TTeil blattTeil = zip.Lies(blattPfad);
    if (!blattTeil.Fehler.empty())
        return fehler(blattTeil.Fehler);
    if (!blattTeil.Vorhanden)
        return fehler(TeilFehlt(blatt.Format, u"das Tabellenblatt"));
    TGitter gitter;
    if (!LiesBlatt(blattTeil.Bytes, strings, datumsStile, mappe.System1904, gitter))
        return fehler(KeinXml(blatt.Format, u"das Tabellenblatt"));
    if (!gitter.Fehler().empty())
        return fehler(gitter.Fehler());
    blatt.Zellen = std::move(gitter).Zeilen();
    return blatt;
}

// --- .ods ------------------------------------------------------------------------------------

constexpr QStringView OfficeNs = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView TableNs = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QStringView TextNs = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QByteArrayView OdsMimetype = "application/vnd.oasis.opendocument.spreadsheet";

bool Ist(const QXmlStreamReader& xml, QStringView ns, QStringView name) {
    // Both the namespace URI and the local name must match, so another prefix bound to the same
    // URI is matched too.
    return xml.namespaceUri() == ns && xml.name() == name;
}

// A paragraph's text, with its spaces, tabs and line breaks; notes and comments left out.
// Iterative, so that deeply nested spans cannot exhaust the stack.
// Runs of blanks in the XML are one blank, none at the start; text:s writes the others.
void AbsatzText(QXmlStreamReader& xml, QString& text) {
    // Called on the start element of a paragraph; tiefe 1 is that paragraph, and the loop ends at
    // its end tag.
    int tiefe = 1;
    // leer starts true, so blanks at the start are dropped. For example, "  a \n  b" in one text
    // node gives "a b".
    bool leer = true;
    while (tiefe > 0 && Weiter(xml)) {
        if (xml.isCharacters()) {
            for (QChar c : xml.text()) {
                const bool blank = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
                if (!blank)
                    text += c;
                else if (!leer)
                    text += u' ';
                leer = blank;
            }
            continue;
        }
        // Any element boundary ends a run of blanks, so a single blank after a span is kept.
        leer = false;
        if (xml.isEndElement()) {
            --tiefe;
        } else if (xml.isStartElement()) {
            if (Ist(xml, TextNs, u"s")) {
                const int64_t c = ZahlAttribut(xml.attributes(), TextNs, u"c", 1);
                // The count of text:s is capped at 1000 spaces, however large c is.
                text += QString(static_cast<qsizetype>(std::min<int64_t>(c, 1000)), u' ');
                xml.skipCurrentElement();
            } else if (Ist(xml, TextNs, u"tab")) {
                text += u'\t';
                xml.skipCurrentElement();
            } else if (Ist(xml, TextNs, u"line-break")) {
                text += u'\n';
                xml.skipCurrentElement();
            } else if (Ist(xml, TextNs, u"note") || Ist(xml, OfficeNs, u"annotation") ||
                       xml.namespaceUri() != TextNs) {
                xml.skipCurrentElement();
            } else {
                ++tiefe; // span, a, and fields: their text counts
            }
        }
    }
}

// The cell as typed, reading up to its end tag.
std::u16string OdsZellText(QXmlStreamReader& xml) {
    // The attributes are copied first, because reading on moves the reader off the cell's start
    // element.
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView typ = Attr(a, OfficeNs, u"value-type");
    // LibreOffice marks an error besides a string type; the cell shows "#NAME?", "Err:502".
    bool fehlerWert = false;
    // The test looks at the local name only, so value-type="error" counts in any namespace.
    for (const QXmlStreamAttribute& attribut : a)
        fehlerWert =
            fehlerWert || (attribut.name() == u"value-type" && attribut.value() == u"error");
    QString text;
    bool absatz = false;
    // Every child is read to its own end, so the first end element met is the cell's own. Several
    // paragraphs are joined with '\n'.
    while (Weiter(xml)) {
        if (xml.isEndElement())
            break;
        if (!xml.isStartElement())
            continue;
        if (Ist(xml, TextNs, u"p") || Ist(xml, TextNs, u"h")) {
            if (absatz)
                text += u'\n';
            absatz = true;
            AbsatzText(xml, text);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (fehlerWert)
        return text.toStdU16String();
    // A typed cell takes its stored value, not the shown text. A cell shown as "1.234,50 €" with
    // office:value "1234.5" yields "1234.5".
    if (typ == u"float" || typ == u"percentage" || typ == u"currency")
        return ZahlText(Attr(a, OfficeNs, u"value"));
    if (typ == u"date")
        return IsoDatumText(Attr(a, OfficeNs, u"date-value").trimmed());
    if (typ == u"boolean") {
        const QStringView v = Attr(a, OfficeNs, u"boolean-value").trimmed();
        // Anything but "true" or "1", including a missing value, is "nein".
        return v == u"true" || v == u"1" ? u"ja" : u"nein";
    }
    // office:string-value is used only when the cell has no paragraph; otherwise the paragraphs'
    // text wins.
    if (!absatz && a.hasAttribute(OfficeNs.toString(), QStringLiteral("string-value")))
        return Attr(a, OfficeNs, u"string-value").toString().toStdU16String();
    return text.toStdU16String();
}

struct TOdsZelle {
    // One run of a repeated cell: its first column, how many columns it fills, and the text shared
    // by all of them.
    int64_t Spalte = 0;
    int64_t Wiederholt = 1;
    std::u16string Text;
};

// One table:table-row with its repeats into the grid; zeile moves past it.
bool OdsZeile(QXmlStreamReader& xml, int64_t& zeile, TGitter& gitter) {
    // Capped just past the highest row, so that a huge repeat still reaches the row limit in
    // Setze.
    const int64_t zeilen = std::min(
        ZahlAttribut(xml.attributes(), TableNs, u"number-rows-repeated", 1), MaxZeilenNummer + 1);
    std::vector<TOdsZelle> zellen;
    int64_t spalte = 0;
    while (Weiter(xml)) {
        if (xml.isEndElement())
            break;
        if (!xml.isStartElement())
            continue;
        if (Ist(xml, TableNs, u"table-cell") || Ist(xml, TableNs, u"covered-table-cell")) {
            // Capped just past the column limit, so that an oversized repeat fails the check
            // below.
            const int64_t wiederholt =
                std::min(ZahlAttribut(xml.attributes(), TableNs, u"number-columns-repeated", 1),
                         static_cast<int64_t>(MaxTabellenSpalten) + 1);
            std::u16string text = OdsZellText(xml);
            if (!text.empty()) {
                // Empty repeats (the sheet's right margin) are skipped, a repeated text is not.
                if (spalte + wiederholt > MaxTabellenSpalten) {
                    gitter.Setze(zeile, MaxTabellenSpalten, text);
                    return true;
                }
                zellen.push_back({spalte, wiederholt, std::move(text)});
            }
            // Empty cells only move the column, so the thousands of empty repeats that pad a
            // sheet's right side store nothing. The cap keeps spalte bounded over any number of
            // repeats.
            spalte = std::min(spalte + wiederholt, static_cast<int64_t>(MaxZeilenNummer));
        } else {
            xml.skipCurrentElement();
        }
    }
    // Empty rows, even when repeated a million times, only move zeile on, and no loop runs over
    // them.
    if (zellen.empty()) {
        zeile += zeilen;
        return !XmlFehler(xml);
    }
    // Each repeat of a row gets the same cells. Setze stops a large repeat count, for example at
    // the data-row limit for a repeated row that holds text.
    for (int64_t r = 0; r < zeilen; ++r, ++zeile) {
        for (const TOdsZelle& z : zellen) {
            for (int64_t c = 0; c < z.Wiederholt; ++c) {
                if (!gitter.Setze(zeile, z.Spalte + c, z.Text))
                    return true;
            }
        }
    }
    return !XmlFehler(xml);
}

// The names of the spreadsheet's tables, in order.
bool OdsTabellen(const QByteArray& bytes, std::vector<QString>& namen) {
    QXmlStreamReader xml(bytes);
    while (Weiter(xml)) {
        // skipCurrentElement passes over each table's content, so only the names of the top tables
        // are collected, in document order.
        if (xml.isStartElement() && Ist(xml, TableNs, u"table")) {
            if (namen.size() < MaxZipEintraege)
                namen.push_back(Attr(xml.attributes(), TableNs, u"name").toString());
            xml.skipCurrentElement();
        }
    }
    return !XmlFehler(xml);
}

// The cells of the n-th table into the grid; false on broken XML.
bool OdsTabelle(const QByteArray& bytes, std::size_t n, TGitter& gitter) {
    // A second pass over content.xml. It counts table elements in the same order as OdsTabellen,
    // so n and the chosen name agree.
    QXmlStreamReader xml(bytes);
    std::size_t tabelle = 0;
    while (Weiter(xml)) {
        if (!xml.isStartElement() || !Ist(xml, TableNs, u"table"))
            continue;
        if (tabelle++ != n) {
            xml.skipCurrentElement();
            continue;
        }
        int64_t zeile = 0;
        int tiefe = 1;
        while (tiefe > 0 && Weiter(xml)) {
            if (xml.isEndElement()) {
                --tiefe;
            } else if (xml.isStartElement()) {
                // Rows are read inside their containers: header rows, row lists and row groups
                // only raise the depth. Columns, shapes and all else are skipped.
                if (Ist(xml, TableNs, u"table-row")) {
                    if (!OdsZeile(xml, zeile, gitter))
                        return false;
                    // A grid refusal ends the reading at once; the caller takes the message from
                    // gitter.Fehler().
                    if (!gitter.Fehler().empty())
                        return true;
                } else if (Ist(xml, TableNs, u"table-header-rows") ||
                           Ist(xml, TableNs, u"table-rows") ||
                           Ist(xml, TableNs, u"table-row-group")) {
                    ++tiefe;
                } else {
                    xml.skipCurrentElement();
                }
            }
        }
        // Only the chosen table is read; the rest of the document is not parsed.
        break;
    }
    return !XmlFehler(xml);
}

TTabellenBlatt LiesOds(TZip& zip) {
    TTabellenBlatt blatt;
    blatt.Format = TTabellenKodierung::Ods;
    const auto fehler = [&blatt](std::u16string text) {
        blatt.Fehler = std::move(text);
        return blatt;
    };
    // A password leaves the zip readable but its parts encrypted, named so in the manifest.
    const TTeil manifest = zip.Lies("META-INF/manifest.xml");
    if (!manifest.Fehler.empty())
        return fehler(manifest.Fehler);
    // A plain byte search through the manifest, not an XML parse.
    if (manifest.Bytes.contains("encryption-data"))
        return fehler(std::u16string(Verschluesselt));
    const TTeil inhalt = zip.Lies("content.xml");
    if (!inhalt.Fehler.empty())
        return fehler(inhalt.Fehler);
    if (!inhalt.Vorhanden)
        return fehler(TeilFehlt(blatt.Format, u"der Inhalt (content.xml)"));
    std::vector<QString> namen;
    if (!OdsTabellen(inhalt.Bytes, namen))
        return fehler(KeinXml(blatt.Format, u"der Inhalt (content.xml)"));
    if (namen.empty())
        return fehler(TeilFehlt(blatt.Format, u"das Tabellenblatt"));
    const std::size_t wahl = BlattWahl(namen);
    blatt.Name = namen[wahl].toStdU16String();
    TGitter gitter;
    if (!OdsTabelle(inhalt.Bytes, wahl, gitter))
        return fehler(KeinXml(blatt.Format, u"der Inhalt (content.xml)"));
    if (!gitter.Fehler().empty())
        return fehler(gitter.Fehler());
    blatt.Zellen = std::move(gitter).Zeilen();
    return blatt;
}

// A table without cells whose one problem holds text; every other field of the problem keeps its
// default.
TTabelle Abgelehnt(TTabellenKodierung format, std::u16string text) {
    TTabelle tabelle;
    tabelle.Kodierung = format;
    TTabellenProblem problem;
    problem.Text = std::move(text);
    tabelle.Probleme.push_back(std::move(problem));
    return tabelle;
}

} // namespace

bool IstZipDatei(const QByteArray& bytes) {
    // A zip starts with a local file; an empty one with its directory's end.
    return bytes.startsWith(QByteArrayView("PK\x03\x04", 4)) ||
           bytes.startsWith(QByteArrayView("PK\x05\x06", 4));
}

// A workbook part decides for .xlsx before a mimetype is looked at. The mimetype is read with a 1
// KiB limit, trimmed, and must equal the OpenDocument spreadsheet type exactly. Any other zip is
// refused as no spreadsheet.
TTabellenBlatt LeseTabellenBlatt(const QByteArray& bytes) {
    TZip zip(bytes);
    if (!zip.Fehler().empty()) {
        TTabellenBlatt blatt;
        blatt.Fehler = zip.Fehler();
        return blatt;
    }
    if (zip.Hat("xl/workbook.xml"))
        return LiesXlsx(zip);
    if (zip.Hat("mimetype")) {
        const TTeil mimetype = zip.Lies("mimetype", 1024);
        if (mimetype.Fehler.empty() && mimetype.Bytes.trimmed() == OdsMimetype)
            return LiesOds(zip);
    }
    TTabellenBlatt blatt;
    blatt.Fehler = KeineTabelle;
    return blatt;
}

// decimalSeparator and heute are only passed on, to the text reader or to LeseTabellenZellen.
TTabelle LeseTabellenDatei(const QByteArray& bytes, const TDatum& heute,
                           char16_t decimalSeparator) {
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A file over MaxTabellenBytes is never opened as a zip; it goes to LeseTabelle like any
    // non-zip bytes. The compound-file refusal applies only within the size limit.
    if (bytes.size() > static_cast<qsizetype>(MaxTabellenBytes) || !IstZipDatei(bytes)) {
        // Excel keeps a workbook with a password, and the old .xls, in a compound file.
        if (bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) &&
            bytes.size() <= static_cast<qsizetype>(MaxTabellenBytes))
            return Abgelehnt(TTabellenKodierung::Xlsx, std::u16string(AlteExcelDatei));
        return LeseTabelle(text, heute, decimalSeparator);
    }
    // Only a sheet read without error reaches LeseTabellenZellen; its format goes along with the
    // cells.
    TTabellenBlatt blatt = LeseTabellenBlatt(bytes);
    if (!blatt.Fehler.empty())
        return Abgelehnt(blatt.Format, std::move(blatt.Fehler));
    return LeseTabellenZellen(blatt.Zellen, blatt.Format, heute, decimalSeparator);
}
