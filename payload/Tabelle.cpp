#include "Tabelle.h"

#include "Komposition.h"
#include "TabellenSchaden.h"
#include "Utf16Helpers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// ---- Messages ----

// A value quoted in a message is cut here, so a stray megabyte cell does not become the message.
constexpr std::size_t MaxZitatZeichen = 40;

std::u16string Gekuerzt(std::u16string_view value) {
    if (value.size() <= MaxZitatZeichen)
        return std::u16string(value);
    std::size_t length = MaxZitatZeichen;
    if (value[length - 1] >= 0xD800 && value[length - 1] <= 0xDBFF)
        --length; // never split a surrogate pair
    return std::u16string(value.substr(0, length)) + u"…";
}

std::u16string Zitat(std::u16string_view value) {
    return u"„" + Gekuerzt(value) + u"“";
}

std::u16string Zahl(int64_t value) {
    return utf16::Decimal(static_cast<uint32_t>(value));
}

// "1 Datenzeile", "2 Datenzeilen".
std::u16string Anzahl(int64_t n, std::u16string_view einzahl, std::u16string_view mehrzahl) {
    return Zahl(n) + u" " + std::u16string(n == 1 ? einzahl : mehrzahl);
}

// "Zeile 7", and LibreOffice's number beside it where a "sep=" line came first: Excel hides
// that line, LibreOffice shows it as row 1.
std::u16string ZeilenName(int32_t zeile, bool sepZeile) {
    std::u16string text = u"Zeile " + Zahl(zeile);
    if (sepZeile)
        text += u" (in LibreOffice " + Zahl(int64_t{zeile} + 1) + u")";
    return text;
}

// The file as a whole: the reason alone.
TTabellenProblem DateiProblem(std::u16string_view grund) {
    TTabellenProblem problem;
    problem.Text = grund;
    return problem;
}

// "Zeile 7, Spalte „Kanal“: reason".
TTabellenProblem Problem(int32_t zeile, bool sepZeile, std::u16string_view spalte,
                         std::u16string_view grund) {
    TTabellenProblem problem;
    problem.Zeile = zeile;
    problem.Spalte = spalte;
    problem.Text = ZeilenName(zeile, sepZeile);
    if (!spalte.empty())
        problem.Text += u", Spalte „" + std::u16string(spalte) + u"“";
    problem.Text += u": ";
    problem.Text += grund;
    return problem;
}

std::u16string Joined(const std::vector<std::u16string>& texts, std::u16string_view separator) {
    std::u16string joined;
    for (const std::u16string& text : texts) {
        if (!joined.empty())
            joined += separator;
        joined += text;
    }
    return joined;
}

// Leading and trailing code units of 32 or below removed, as the builders trim.
std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

// A heading or a list value reduced for comparison: composed (a macOS "a" + U+0308 is "ä"),
// case folded, umlauts and ß spelled out, and
// blanks and the punctuation people put in or leave out (- _ . , : parentheses) dropped.
std::u16string Schluessel(std::u16string_view text) {
    std::u16string key;
    for (const char16_t c : Komponiert(text)) {
        if (c >= u'A' && c <= u'Z') {
            key += static_cast<char16_t>(c - u'A' + u'a');
            continue;
        }
        switch (c) {
        case u'ä':
        case u'Ä':
            key += u"ae";
            break;
        case u'ö':
        case u'Ö':
            key += u"oe";
            break;
        case u'ü':
        case u'Ü':
            key += u"ue";
            break;
        case u'ß':
        case u'ẞ':
            key += u"ss";
            break;
        case u' ':
        case u'\t':
        case u'\r':
        case u'\n':
        case u'\u00A0':
        case u'-':
        case u'_':
        case u'.':
        case u',':
        case u':':
        case u'(':
        case u')':
            break;
        default:
            key += c;
        }
    }
    return key;
}

// ---- Encodings ----

struct TDekodiert {
    std::u16string Text;
    TTabellenKodierung Kodierung = TTabellenKodierung::Utf8;
    std::u16string Fehler; // the file's refusal; empty when Text holds it
};

// Windows-1252 for 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char16_t, 32> Cp1252Mitte = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98
};

void AppendCodePoint(std::u16string& text, uint32_t codePoint) {
    if (codePoint < 0x10000) {
        text += static_cast<char16_t>(codePoint);
        return;
    }
    codePoint -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
    text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
}

// Strict UTF-8: overlong forms, surrogates and values above U+10FFFF are ill-formed, so a
// Windows-1252 file almost never passes by chance.
std::optional<std::u16string> Utf8Gelesen(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        std::size_t follow = 0;
        uint32_t codePoint = 0;
        uint32_t smallest = 0;
        if (lead < 0x80) {
            text += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            follow = 1;
            codePoint = lead & 0x1Fu;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            follow = 2;
            codePoint = lead & 0x0Fu;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            follow = 3;
            codePoint = lead & 0x07u;
            smallest = 0x10000;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i <= follow)
            return std::nullopt;
        for (std::size_t k = 1; k <= follow; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return std::nullopt;
        AppendCodePoint(text, codePoint);
        i += follow + 1;
    }
    return text;
}

// Code units in the byte order given; an odd length or a lone surrogate is refused.
std::optional<std::u16string> Utf16Gelesen(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    const std::size_t hoch = bigEndian ? 0 : 1;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i + 1 - hoch]) |
                                      (static_cast<uint8_t>(bytes[i + hoch]) << 8));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return text;
}

// UTF-16 without its mark, known by its zero bytes: in a table's first lines nearly every
// character is below U+0100, so one byte of each pair is zero and the other is not. A NUL
// character has both zero and counts against it, so a binary file is not taken for text.
std::optional<TTabellenKodierung> Utf16OhneMarke(std::string_view bytes) {
    const std::size_t paare = std::min<std::size_t>(bytes.size(), 1024) / 2;
    if (paare < 2)
        return std::nullopt;
    std::size_t nullGerade = 0, nullUngerade = 0;
    for (std::size_t i = 0; i < paare; ++i) {
        const bool gerade = bytes[2 * i] == 0;
        const bool ungerade = bytes[2 * i + 1] == 0;
        if (gerade && ungerade)
            return std::nullopt;
        nullGerade += gerade ? 1 : 0;
        nullUngerade += ungerade ? 1 : 0;
    }
    if (nullUngerade * 4 >= paare * 3 && nullGerade == 0)
        return TTabellenKodierung::Utf16Le;
    if (nullGerade * 4 >= paare * 3 && nullUngerade == 0)
        return TTabellenKodierung::Utf16Be;
    return std::nullopt;
}

std::optional<std::u16string> Cp1252Gelesen(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<uint8_t>(byte);
        if (value >= 0x80 && value <= 0x9F) {
            const char16_t unit = Cp1252Mitte[value - 0x80u];
            if (unit == 0)
                return std::nullopt;
            text += unit;
        } else {
            text += static_cast<char16_t>(value);
        }
    }
    return text;
}

constexpr std::u16string_view MsgBinaer =
    u"Die Datei ist keine Tabelle: sie enthält Binärdaten (Steuerzeichen).";

// NUL anywhere, or control characters (other than tab and line ends) in more than one character
// of a hundred: a picture, a spreadsheet's own format or the like, not text. A stray few are the
// problem of their rows instead.
bool SiehtBinaerAus(std::u16string_view text) {
    std::size_t steuerzeichen = 0;
    for (const char16_t c : text) {
        if (c == 0)
            return true;
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F)
            ++steuerzeichen;
    }
    return steuerzeichen >= 4 && steuerzeichen * 100 > text.size();
}

TDekodiert Dekodiert(std::string_view bytes) {
    TDekodiert result;
    const auto fail = [&result](std::u16string_view message) {
        result.Fehler = message;
        return result;
    };
    const bool le = bytes.starts_with("\xFF\xFE");
    const bool be = bytes.starts_with("\xFE\xFF");
    const std::optional<TTabellenKodierung> ohneMarke =
        le || be ? std::nullopt : Utf16OhneMarke(bytes);
    if (le || be) {
        result.Kodierung = le ? TTabellenKodierung::Utf16Le : TTabellenKodierung::Utf16Be;
        std::optional<std::u16string> text = Utf16Gelesen(bytes.substr(2), !le);
        if (!text)
            return fail(u"Die Datei ist als UTF-16 gekennzeichnet, aber kein gültiges UTF-16.");
        result.Text = std::move(*text);
    } else if (ohneMarke) {
        result.Kodierung = *ohneMarke;
        std::optional<std::u16string> text =
            Utf16Gelesen(bytes, *ohneMarke == TTabellenKodierung::Utf16Be);
        if (!text)
            return fail(u"Die Datei sieht nach UTF-16 ohne Kennzeichnung aus, ist aber kein "
                        u"gültiges UTF-16. Bitte als „CSV UTF-8“ speichern.");
        result.Text = std::move(*text);
    } else {
        const bool mark = bytes.starts_with("\xEF\xBB\xBF");
        if (mark)
            bytes.remove_prefix(3);
        if (bytes.find('\0') != std::string_view::npos)
            return fail(MsgBinaer);
        if (std::optional<std::u16string> text = Utf8Gelesen(bytes)) {
            result.Kodierung = mark ? TTabellenKodierung::Utf8Bom : TTabellenKodierung::Utf8;
            result.Text = std::move(*text);
        } else if (mark) {
            return fail(u"Die Datei ist als UTF-8 gekennzeichnet, enthält aber Bytes, die kein "
                        u"gültiges UTF-8 sind.");
        } else if (std::optional<std::u16string> latin = Cp1252Gelesen(bytes)) {
            result.Kodierung = TTabellenKodierung::Windows1252;
            result.Text = std::move(*latin);
        } else {
            return fail(u"Die Datei ist weder UTF-8 noch Windows-1252: sie enthält ein Byte, das "
                        u"Windows-1252 nicht belegt. Bitte als „CSV UTF-8“ speichern.");
        }
    }
    if (SiehtBinaerAus(result.Text))
        return fail(MsgBinaer);
    return result;
}

// ---- Records ----

bool IstZeilenende(char16_t c) {
    return c == u'\r' || c == u'\n';
}

bool HatZeilenumbruch(std::u16string_view zelle) {
    return zelle.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// ---- The formula guard ----

// A spreadsheet opening a CSV file takes a cell beginning with "=", "+", "-" or "@" as a formula
// (LibreOffice even when the cell is quoted: "=HYPERLINK(…&D2)" becomes a link carrying D2), and
// one beginning with a tab or CR may be trimmed first. A written cell that would begin so starts
// with an apostrophe instead: LibreOffice shows "'=…" as text, apostrophe and all, and saves it
// back unchanged (CSV, .ods, .xlsx), so the reader can take it off again; quoting alone does not
// help. A text that itself begins with an apostrophe gets one more, so that the apostrophe the
// reader removes is always the guard.
constexpr char16_t Schutzzeichen = u'\'';

bool IstFormelAnfang(char16_t c) {
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// "-0.127758", "-0,5", "-12": a spreadsheet keeps a negative number as written, so a longitude
// west of Greenwich stays a number the user can calculate with. ("+5" would lose its sign.)
bool IstNegativeZahl(std::u16string_view text) {
    if (text.size() < 2 || text.front() != u'-')
        return false;
    const auto ziffern = [](std::u16string_view teil) {
        return !teil.empty() && std::all_of(teil.begin(), teil.end(),
                                            [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    const std::u16string_view betrag = text.substr(1);
    const std::size_t komma = betrag.find_first_of(u".,");
    if (komma == std::u16string_view::npos)
        return ziffern(betrag);
    return ziffern(betrag.substr(0, komma)) && ziffern(betrag.substr(komma + 1));
}

bool BrauchtSchutz(std::u16string_view text) {
    if (text.empty())
        return false;
    return text.front() == Schutzzeichen ||
           (IstFormelAnfang(text.front()) && !IstNegativeZahl(text));
}

// A cell as it was before the writer guarded it. A table typed by hand that means "'=x" writes
// "''=x"; a spreadsheet's own CSV never holds the apostrophe typed before a formula-like text.
void OhneSchutz(std::u16string& zelle) {
    if (zelle.size() >= 2 && zelle[0] == Schutzzeichen &&
        (zelle[1] == Schutzzeichen || IstFormelAnfang(zelle[1])))
        zelle.erase(0, 1);
}

// One record as a spreadsheet shows one row. A cell may hold a line break (quoted in a CSV
// file, Alt+Enter in a sheet); no field can carry one.
struct TDatensatz {
    int32_t Zeile = 0;
    std::vector<std::u16string> Zellen; // without the trailing empty cells
    bool Uebervoll = false;             // a non-empty cell beyond the cells kept was dropped
    bool Offen = false;                 // the text ended inside quotes

    bool Leer() const { return Zellen.empty() && !Uebervoll; }
};

// Where the records come from: a CSV file's text or a sheet's cells. Both number rows as the
// spreadsheet shows them and give empty rows as empty records.
class TDatensatzQuelle {
  public:
    virtual ~TDatensatzQuelle() = default;
    // The next record, keeping at most maxZellen cells; false after the last.
    virtual bool Naechster(TDatensatz& record, std::size_t maxZellen) = 0;
};

// Splits the text into records by RFC 4180: a field opening with a quote runs to the quote not
// doubled; text after the closing quote and quotes inside an unquoted field are kept as they
// stand, as spreadsheets do. A record with a quoted line break stays one record and one row.
class TDatensatzLeser final : public TDatensatzQuelle {
  public:
    TDatensatzLeser(std::u16string_view text, char16_t trennzeichen)
        : FText(text), FTrenn(trennzeichen) {}

    bool Naechster(TDatensatz& record, std::size_t maxZellen) override {
        if (FPos >= FText.size())
            return false;
        record = TDatensatz{};
        record.Zeile = ++FZeile;
        std::size_t zellen = 0;
        for (;;) {
            std::u16string zelle = Zelle(record);
            if (zellen < maxZellen)
                record.Zellen.push_back(std::move(zelle));
            else if (!zelle.empty())
                record.Uebervoll = true;
            ++zellen;
            if (FPos >= FText.size())
                break;
            const char16_t ende = FText[FPos++];
            if (ende == FTrenn)
                continue;
            if (ende == u'\r' && FPos < FText.size() && FText[FPos] == u'\n')
                ++FPos;
            break;
        }
        while (!record.Zellen.empty() && record.Zellen.back().empty())
            record.Zellen.pop_back();
        return true;
    }

  private:
    std::u16string Zelle(TDatensatz& record) {
        std::u16string zelle;
        if (FPos < FText.size() && FText[FPos] == u'"') {
            ++FPos;
            for (;;) {
                if (FPos >= FText.size()) {
                    record.Offen = true;
                    break;
                }
                const char16_t c = FText[FPos++];
                if (c == u'"') {
                    if (FPos >= FText.size() || FText[FPos] != u'"')
                        break;
                    ++FPos;
                }
                zelle += c;
            }
        }
        const std::size_t start = FPos;
        while (FPos < FText.size() && FText[FPos] != FTrenn && !IstZeilenende(FText[FPos]))
            ++FPos;
        zelle += FText.substr(start, FPos - start);
        return zelle;
    }

    std::u16string_view FText;
    char16_t FTrenn;
    std::size_t FPos = 0;
    int32_t FZeile = 0;
};

// The delimiter of the first line with content (the header): the most frequent of ";", tab and
// "," outside quotes; on a tie ";" before tab before ",", and ";" when there is none.
char16_t TrennzeichenErkannt(std::u16string_view text) {
    std::size_t semikolon = 0, tab = 0, komma = 0;
    bool inhalt = false;
    bool zitiert = false;
    for (const char16_t c : text) {
        if (c == u'"') {
            zitiert = !zitiert;
            inhalt = true;
        } else if (zitiert) {
            continue;
        } else if (IstZeilenende(c)) {
            if (inhalt)
                break;
            semikolon = tab = komma = 0;
        } else if (c == u';') {
            ++semikolon;
        } else if (c == u'\t') {
            ++tab;
        } else if (c == u',') {
            ++komma;
        } else if (c != u' ') {
            inhalt = true;
        }
    }
    if (semikolon >= tab && semikolon >= komma)
        return u';';
    return tab >= komma ? u'\t' : u',';
}

// The delimiter a line "sep=X" names (any case; X repeated or followed by blanks, as a
// spreadsheet pads the line to the table's width). LibreOffice writes the line back as a cell,
// quoted: "sep=;";;;.
std::optional<char16_t> SepZeichen(std::u16string_view zeile) {
    std::u16string_view rest;
    if (zeile.starts_with(u'"')) {
        const std::size_t ende = zeile.find(u'"', 1);
        if (ende == std::u16string_view::npos)
            return std::nullopt;
        rest = zeile.substr(ende + 1);
        zeile = zeile.substr(1, ende - 1);
    }
    if (zeile.size() < 5 || Schluessel(zeile.substr(0, 3)) != u"sep" || zeile[3] != u'=')
        return std::nullopt;
    const char16_t zeichen = zeile[4];
    for (const std::u16string_view teil : {zeile.substr(4), rest})
        for (const char16_t c : teil)
            if (c != zeichen && c != u' ')
                return std::nullopt;
    return zeichen;
}

// A first line naming the delimiter, as Excel reads it and does not show it as a row. Found,
// the line is removed from text.
struct TSepZeile {
    bool Vorhanden = false;
    char16_t Trennzeichen = u';';
    std::u16string Fehler;
};

TSepZeile SepZeile(std::u16string_view& text) {
    TSepZeile sep;
    std::size_t ende = 0;
    while (ende < text.size() && !IstZeilenende(text[ende]))
        ++ende;
    const std::optional<char16_t> zeichen = SepZeichen(text.substr(0, ende));
    if (!zeichen)
        return sep;
    sep.Vorhanden = true;
    sep.Trennzeichen = *zeichen;
    if (*zeichen != u';' && *zeichen != u',' && *zeichen != u'\t')
        sep.Fehler = u"Die erste Zeile nennt das Trennzeichen " +
                     Zitat(std::u16string_view(&*zeichen, 1)) +
                     u"; lesbar sind Semikolon, Komma und Tabulator.";
    if (ende < text.size() && text[ende] == u'\r' && ende + 1 < text.size() &&
        text[ende + 1] == u'\n')
        ++ende;
    text.remove_prefix(ende < text.size() ? ende + 1 : ende);
    return sep;
}

// The rows of a sheet: row i of the grid is the spreadsheet's row i + 1.
class TZellenQuelle final : public TDatensatzQuelle {
  public:
    explicit TZellenQuelle(const std::vector<std::vector<std::u16string>>& zeilen)
        : FZeilen(zeilen) {}

    bool Naechster(TDatensatz& record, std::size_t maxZellen) override {
        if (FIndex >= FZeilen.size())
            return false;
        const std::vector<std::u16string>& zeile = FZeilen[FIndex++];
        record = TDatensatz{};
        record.Zeile = static_cast<int32_t>(std::min<std::size_t>(FIndex, INT32_MAX));
        // A CSV file opened and saved as a sheet keeps its "sep=" line as row 1: no data.
        if (FIndex == 1 && !zeile.empty() && SepZeichen(zeile[0]) &&
            std::all_of(zeile.begin() + 1, zeile.end(), [](const auto& z) { return z.empty(); }))
            return true;
        for (std::size_t i = 0; i < zeile.size(); ++i) {
            if (i < maxZellen)
                record.Zellen.push_back(zeile[i]);
            else if (!zeile[i].empty())
                record.Uebervoll = true;
        }
        while (!record.Zellen.empty() && record.Zellen.back().empty())
            record.Zellen.pop_back();
        return true;
    }

  private:
    const std::vector<std::vector<std::u16string>>& FZeilen;
    std::size_t FIndex = 0;
};

// ---- Columns ----

enum class TSpalte : uint8_t {
    Bezeichnung,
    Strasse,
    Plz,
    Ort,
    Latitude,
    Longitude,
    Modus,
    Server,
    Benutzer,
    Passwort,
    Port,
    Verzeichnis,
    Gastzugang,
    ModellTypen,
    MotorTypen,
    Gewichtsklasse,
    Frequenz,
    Kanal,
    Pilotenname,
    Schulungsnachweis,
    Einzelflugerfassung,
    Zusatz
};
constexpr std::size_t SpaltenAnzahl = 22;

// The heading each column has in a blank table, by TSpalte ordinal.
constexpr std::array<std::u16string_view, SpaltenAnzahl> SpaltenNamen = {u"Bezeichnung",
                                                                         u"Straße",
                                                                         u"Plz",
                                                                         u"Ort",
                                                                         u"Latitude",
                                                                         u"Longitude",
                                                                         u"Modus",
                                                                         u"Server",
                                                                         u"Benutzer",
                                                                         u"Passwort",
                                                                         u"Port",
                                                                         u"Verzeichnis",
                                                                         u"Gastzugang",
                                                                         u"Modell Typen",
                                                                         u"Motor Typen",
                                                                         u"Gewichtsklasse",
                                                                         u"Frequenz",
                                                                         u"Kanal",
                                                                         u"Pilotenname",
                                                                         u"Schulungsnachweis",
                                                                         u"Einzelflugerfassung",
                                                                         u"Zusatz"};

std::u16string_view Name(TSpalte spalte) {
    return SpaltenNamen[static_cast<std::size_t>(spalte)];
}

// Headings as Schluessel() reduces them: the names above, the window's labels and a few common
// words. A server column may also carry the window's prefix "SFTP" (or "FTP", "FTPS").
struct TAlias {
    std::u16string_view Schluessel;
    TSpalte Spalte;
};
constexpr TAlias Aliase[] = {
    {u"bezeichnung", TSpalte::Bezeichnung},
    {u"ortsbezeichnung", TSpalte::Bezeichnung},
    {u"gelaendebezeichnung", TSpalte::Bezeichnung},
    {u"modellbezeichnung", TSpalte::Bezeichnung},
    {u"strasse", TSpalte::Strasse},
    {u"plz", TSpalte::Plz},
    {u"postleitzahl", TSpalte::Plz},
    {u"ort", TSpalte::Ort},
    {u"latitude", TSpalte::Latitude},
    {u"breitengrad", TSpalte::Latitude},
    {u"longitude", TSpalte::Longitude},
    {u"laengengrad", TSpalte::Longitude},
    {u"modus", TSpalte::Modus},
    {u"server", TSpalte::Server},
    {u"benutzer", TSpalte::Benutzer},
    {u"benutzername", TSpalte::Benutzer},
    {u"passwort", TSpalte::Passwort},
    {u"port", TSpalte::Port},
    {u"verzeichnis", TSpalte::Verzeichnis},
    {u"gastzugang", TSpalte::Gastzugang},
    {u"istftpgastzugangfuerheute", TSpalte::Gastzugang},
    {u"modelltypen", TSpalte::ModellTypen},
    {u"modelltyp", TSpalte::ModellTypen},
    {u"motortypen", TSpalte::MotorTypen},
    {u"motortyp", TSpalte::MotorTypen},
    {u"gewichtsklasse", TSpalte::Gewichtsklasse},
    {u"frequenz", TSpalte::Frequenz},
    {u"kanal", TSpalte::Kanal},
    {u"pilotenname", TSpalte::Pilotenname},
    {u"schulungsnachweis", TSpalte::Schulungsnachweis},
    {u"pilothatschulungsnachweis", TSpalte::Schulungsnachweis},
    {u"einzelflugerfassung", TSpalte::Einzelflugerfassung},
    {u"einzelflugerfassungtimer", TSpalte::Einzelflugerfassung},
    {u"zusatz", TSpalte::Zusatz},
};

bool IstServerSpalte(TSpalte spalte) {
    return spalte >= TSpalte::Modus && spalte <= TSpalte::Gastzugang;
}

std::optional<TSpalte> SpalteAusAlias(std::u16string_view key) {
    for (const TAlias& alias : Aliase)
        if (alias.Schluessel == key)
            return alias.Spalte;
    return std::nullopt;
}

std::optional<TSpalte> SpalteZu(std::u16string_view ueberschrift) {
    const std::u16string key = Schluessel(ueberschrift);
    if (std::optional<TSpalte> spalte = SpalteAusAlias(key))
        return spalte;
    for (const std::u16string_view prefix : {u"sftp", u"ftps", u"ftp"}) {
        if (!std::u16string_view(key).starts_with(prefix))
            continue;
        const std::optional<TSpalte> spalte =
            SpalteAusAlias(std::u16string_view(key).substr(prefix.size()));
        if (spalte && IstServerSpalte(*spalte))
            return spalte;
    }
    return std::nullopt;
}

// The columns of each kind, in the order of a blank table.
constexpr std::array ModellSpalten = {
    TSpalte::Bezeichnung,    TSpalte::ModellTypen,       TSpalte::MotorTypen,
    TSpalte::Gewichtsklasse, TSpalte::Frequenz,          TSpalte::Kanal,
    TSpalte::Pilotenname,    TSpalte::Schulungsnachweis, TSpalte::Einzelflugerfassung,
    TSpalte::Zusatz};
constexpr std::array GelaendeSpalten = {TSpalte::Bezeichnung, TSpalte::Strasse,  TSpalte::Plz,
                                        TSpalte::Ort,         TSpalte::Latitude, TSpalte::Longitude,
                                        TSpalte::Zusatz};
constexpr std::array FtpSpalten = {TSpalte::Modus,      TSpalte::Server,      TSpalte::Benutzer,
                                   TSpalte::Passwort,   TSpalte::Port,        TSpalte::Verzeichnis,
                                   TSpalte::Gastzugang, TSpalte::Bezeichnung, TSpalte::Strasse,
                                   TSpalte::Plz,        TSpalte::Ort,         TSpalte::Latitude,
                                   TSpalte::Longitude,  TSpalte::Zusatz};

// Without these a table of the kind cannot give one code; the rest default as the window starts.
constexpr std::array ModellPflicht = {TSpalte::ModellTypen, TSpalte::MotorTypen};
constexpr std::array GelaendePflicht = {TSpalte::Bezeichnung};
constexpr std::array FtpPflicht = {TSpalte::Server, TSpalte::Benutzer, TSpalte::Passwort};

std::span<const TSpalte> SpaltenDer(TPayloadArt art) {
    switch (art) {
    case TPayloadArt::paFtp:
        return FtpSpalten;
    case TPayloadArt::paGelaende:
        return GelaendeSpalten;
    case TPayloadArt::paModell:
        break;
    }
    return ModellSpalten;
}

std::span<const TSpalte> PflichtDer(TPayloadArt art) {
    switch (art) {
    case TPayloadArt::paFtp:
        return FtpPflicht;
    case TPayloadArt::paGelaende:
        return GelaendePflicht;
    case TPayloadArt::paModell:
        break;
    }
    return ModellPflicht;
}

std::u16string_view ArtName(TPayloadArt art) {
    switch (art) {
    case TPayloadArt::paFtp:
        return u"FTP mit Gelände";
    case TPayloadArt::paGelaende:
        return u"Gelände";
    case TPayloadArt::paModell:
        break;
    }
    return u"Flugmodelle";
}

// "A" … "Z", "AA" …: a column without a heading is named as the spreadsheet names it.
std::u16string Spaltenbuchstabe(std::size_t index) {
    std::u16string letters;
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (n - 1) % 26));
    return letters;
}

// A table has no business with more columns than every heading of a kind and some spacers.
constexpr std::size_t MaxKopfSpalten = 64;

struct TKopf {
    TPayloadArt Art = TPayloadArt::paModell;
    bool SepZeile = false;    // messages give LibreOffice's row too
    bool OhneUnicode = false; // Windows-1252 or plain ASCII: a lost character became "?"
    std::vector<std::optional<TSpalte>> Spalten;     // by cell; none: an ignored column
    std::vector<bool> MitUeberschrift;               // by cell: its heading is not empty
    std::array<int32_t, SpaltenAnzahl> Index{};      // cell of each column, -1 when missing
    std::array<std::u16string, SpaltenAnzahl> Namen; // as the header writes them

    bool Hat(TSpalte spalte) const { return Index[static_cast<std::size_t>(spalte)] >= 0; }
    const std::u16string& NameVon(TSpalte spalte) const {
        return Namen[static_cast<std::size_t>(spalte)];
    }
    // The column a cell belongs to; none for a spacer or an extra column.
    std::optional<TSpalte> SpalteVon(std::size_t zelle) const {
        return zelle < Spalten.size() ? Spalten[zelle] : std::nullopt;
    }
};

// A heading quoted in the list of extra columns: on one line, shortened.
std::u16string EinzeiligGekuerzt(std::u16string_view name) {
    std::u16string text = Gekuerzt(name);
    for (char16_t& c : text)
        if (IstZeilenende(c))
            c = u' ';
    return text;
}

// Reads the header into kopf. A heading that is unknown or belongs to another kind leaves its
// column out (named in nichtVerwendet), so a club's own columns do not stand in the way.
std::optional<TTabellenProblem> KopfGelesen(const TDatensatz& record, TKopf& kopf,
                                            std::vector<std::u16string>& nichtVerwendet) {
    const auto problem = [&](std::u16string_view spalte, std::u16string_view grund) {
        return Problem(record.Zeile, kopf.SepZeile, spalte, grund);
    };
    if (record.Uebervoll)
        return problem({}, u"Die Kopfzeile hat mehr als " +
                               Anzahl(static_cast<int64_t>(MaxKopfSpalten), u"Spalte", u"Spalten") +
                               u".");
    if (record.Offen)
        return problem({}, u"Die Kopfzeile enthält einen Zeilenumbruch in Anführungszeichen.");

    std::vector<std::optional<TSpalte>> erkannt;
    bool modell = false;
    bool server = false;
    for (const std::u16string& zelle : record.Zellen) {
        const std::u16string_view name = Trimmed(zelle);
        const std::optional<TSpalte> spalte = name.empty() ? std::nullopt : SpalteZu(name);
        erkannt.push_back(spalte);
        modell = modell || spalte == TSpalte::Pilotenname || spalte == TSpalte::ModellTypen;
        server = server || spalte == TSpalte::Server;
    }
    if (std::none_of(erkannt.begin(), erkannt.end(), [](const auto& s) { return s.has_value(); }))
        return problem({}, u"Keine Kopfzeile: die erste Zeile muss die Spalten benennen, z. B. "
                           u"„Bezeichnung“, „Modell Typen“ oder „Server“.");
    kopf.Art =
        modell ? TPayloadArt::paModell : (server ? TPayloadArt::paFtp : TPayloadArt::paGelaende);

    const std::span<const TSpalte> erlaubt = SpaltenDer(kopf.Art);
    kopf.Index.fill(-1);
    for (std::size_t i = 0; i < record.Zellen.size(); ++i) {
        const std::u16string_view name = Trimmed(record.Zellen[i]);
        const std::optional<TSpalte> spalte = erkannt[i];
        const bool passt =
            spalte && std::find(erlaubt.begin(), erlaubt.end(), *spalte) != erlaubt.end();
        kopf.Spalten.push_back(passt ? spalte : std::nullopt);
        kopf.MitUeberschrift.push_back(!name.empty());
        if (name.empty())
            continue;
        if (!passt) {
            nichtVerwendet.push_back(EinzeiligGekuerzt(name));
            continue;
        }
        if (HatZeilenumbruch(name))
            return problem({}, u"Die Kopfzeile enthält einen Zeilenumbruch in Anführungszeichen.");
        const auto k = static_cast<std::size_t>(*spalte);
        if (kopf.Index[k] >= 0)
            return problem(Gekuerzt(name), u"Die Spalte steht zweimal in der Kopfzeile.");
        kopf.Index[k] = static_cast<int32_t>(i);
        kopf.Namen[k] = Gekuerzt(name);
    }
    for (const TSpalte s : erlaubt)
        if (!kopf.Hat(s))
            kopf.Namen[static_cast<std::size_t>(s)] = Name(s);
    for (const TSpalte s : PflichtDer(kopf.Art))
        if (!kopf.Hat(s))
            return problem(Name(s), u"Die Spalte fehlt; eine Tabelle für " +
                                        std::u16string(ArtName(kopf.Art)) + u" braucht sie.");
    return std::nullopt;
}

// ---- Values ----

// The display texts of a kind's entries, as the window lists them; index = ordinal.
struct TListen {
    std::vector<std::u16string> ModellTypen, MotorTypen, Gewichtsklassen, Frequenzen, FrequenzenMHz;

    TListen() {
        for (int i = 0; i < MemberCount<TFlugModellTyp>; ++i) {
            TFlugModellTypen set;
            set.Include(static_cast<TFlugModellTyp>(i));
            ModellTypen.push_back(FlugModellTypenToText(set, false, false, u", "));
        }
        for (int i = 0; i < MemberCount<TModellMotorTyp>; ++i) {
            TModellMotorTypen set;
            set.Include(static_cast<TModellMotorTyp>(i));
            MotorTypen.push_back(ModellMotorTypenToText(set, false, false, u", "));
        }
        for (int i = 0; i < MemberCount<TGewichtsKlasse>; ++i) {
            TGewichtsKlassen set;
            set.Include(static_cast<TGewichtsKlasse>(i));
            Gewichtsklassen.push_back(GewichtsKlassenToText(set, false, false));
        }
        for (int i = 0; i < MemberCount<TFrequenz>; ++i) {
            TFrequenzen set;
            set.Include(static_cast<TFrequenz>(i));
            Frequenzen.push_back(FrequenzenToText(set, false, false, true));
            FrequenzenMHz.push_back(FrequenzenToText(set, false, false, false));
        }
    }
};

std::optional<int32_t> EintragZu(const std::vector<std::u16string>& texte,
                                 std::u16string_view wert) {
    const std::u16string key = Schluessel(wert);
    for (std::size_t i = 0; i < texte.size(); ++i)
        if (Schluessel(texte[i]) == key)
            return static_cast<int32_t>(i);
    return std::nullopt;
}

// Reads the cells of one row into a record, collecting the problems of each cell.
class TZeilenLeser {
  public:
    TZeilenLeser(const TKopf& kopf, const TDatensatz& record) : FKopf(kopf), FRecord(record) {}

    std::vector<TTabellenProblem> Probleme;

    bool Hat(TSpalte spalte) const { return FKopf.Hat(spalte); }

    std::u16string Text(TSpalte spalte) const {
        const int32_t index = FKopf.Index[static_cast<std::size_t>(spalte)];
        if (index < 0 || static_cast<std::size_t>(index) >= FRecord.Zellen.size())
            return {};
        return FRecord.Zellen[static_cast<std::size_t>(index)];
    }

    // A server table's row may be shifted by a cell, which would put the password under another
    // heading: there no value is ever quoted.
    std::u16string Wert(const std::u16string& text) const {
        return FKopf.Art == TPayloadArt::paFtp ? std::u16string(u"Der Eintrag")
                                               : Zitat(Trimmed(text));
    }

    void Melde(TSpalte spalte, std::u16string_view grund) {
        Probleme.push_back(Problem(FRecord.Zeile, FKopf.SepZeile, FKopf.NameVon(spalte), grund));
    }

    bool Haekchen(TSpalte spalte) {
        const std::u16string text = Text(spalte);
        const std::u16string key = Schluessel(Trimmed(text));
        for (const std::u16string_view ja : {u"ja", u"x", u"1", u"wahr", u"true"})
            if (key == ja)
                return true;
        for (const std::u16string_view nein : {u"", u"nein", u"0", u"falsch", u"false"})
            if (key == nein)
                return false;
        Melde(spalte, Wert(text) + u" ist kein Wert für ein Häkchen; lesbar sind ja/nein, x, "
                                   u"1/0, WAHR/FALSCH oder leer.");
        return false;
    }

    // "SFTP" or "FTPS"; empty is the window's default, SFTP.
    bool FtpsModus() {
        const std::u16string text = Text(TSpalte::Modus);
        const std::u16string key = Schluessel(Trimmed(text));
        if (key.empty() || key == u"sftp")
            return false;
        if (key == u"ftps")
            return true;
        Melde(TSpalte::Modus, Wert(text) + u" ist kein Modus; lesbar sind SFTP und FTPS.");
        return false;
    }

    // Entries joined by ","; blanks around them and empty entries do not count.
    uint8_t Liste(TSpalte spalte, const std::vector<std::u16string>& texte,
                  std::u16string_view was) {
        const std::u16string text = Text(spalte);
        uint8_t bits = 0;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t ende = text.find(u',', start);
            if (ende == std::u16string::npos)
                ende = text.size();
            const std::u16string_view eintrag =
                Trimmed(std::u16string_view(text).substr(start, ende - start));
            start = ende + 1;
            if (eintrag.empty())
                continue;
            if (const std::optional<int32_t> i = EintragZu(texte, eintrag))
                bits = static_cast<uint8_t>(bits | (1u << *i));
            else
                Melde(spalte, Unbekannt(eintrag, was, texte));
        }
        return bits;
    }

    // One drop-down entry; empty is the window's starting choice.
    int32_t Auswahl(TSpalte spalte, const std::vector<std::u16string>& texte,
                    const std::vector<std::u16string>& auchTexte, int32_t vorgabe,
                    std::u16string_view was) {
        const std::u16string text = Text(spalte);
        const std::u16string_view wert = Trimmed(text);
        if (wert.empty())
            return vorgabe;
        if (const std::optional<int32_t> i = EintragZu(texte, wert))
            return *i;
        if (const std::optional<int32_t> i = EintragZu(auchTexte, wert))
            return *i;
        Melde(spalte, Unbekannt(wert, was, texte));
        return vorgabe;
    }

    // The text the payload carries must fit the window's field.
    void Laenge(TSpalte spalte, const std::u16string& text, int32_t hoechstens) {
        const std::size_t zeichen = Trimmed(text).size();
        if (zeichen > static_cast<std::size_t>(hoechstens))
            Melde(spalte, u"Der Text hat " +
                              Anzahl(static_cast<int64_t>(zeichen), u"Zeichen", u"Zeichen") +
                              u", das Feld fasst höchstens " + Zahl(hoechstens) + u".");
    }

  private:
    static std::u16string Unbekannt(std::u16string_view wert, std::u16string_view was,
                                    const std::vector<std::u16string>& texte) {
        return Zitat(wert) + u" ist " + std::u16string(was) + u"; lesbar sind " +
               Joined(texte, u", ") + u".";
    }

    const TKopf& FKopf;
    const TDatensatz& FRecord;
};

// ---- Rows ----

// Text the builders carry as typed; a spreadsheet may have made a number of it.
bool IstTextSpalte(TSpalte spalte) {
    switch (spalte) {
    case TSpalte::Bezeichnung:
    case TSpalte::Strasse:
    case TSpalte::Plz:
    case TSpalte::Ort:
    case TSpalte::Server:
    case TSpalte::Benutzer:
    case TSpalte::Passwort:
    case TSpalte::Port:
    case TSpalte::Verzeichnis:
    case TSpalte::Kanal:
    case TSpalte::Pilotenname:
    case TSpalte::Zusatz:
        return true;
    case TSpalte::Latitude:
    case TSpalte::Longitude:
    case TSpalte::Modus:
    case TSpalte::Gastzugang:
    case TSpalte::ModellTypen:
    case TSpalte::MotorTypen:
    case TSpalte::Gewichtsklasse:
    case TSpalte::Frequenz:
    case TSpalte::Schulungsnachweis:
    case TSpalte::Einzelflugerfassung:
        break;
    }
    return false;
}

// A cell's value in a message: quoted, or "Der Eintrag" for a password and in a server table,
// whose row may be shifted so that a password stands under another heading.
struct TWert {
    bool Zitierbar;
    std::u16string_view Text;

    // "„52123“" or "Der Eintrag": the subject of a sentence.
    std::u16string Subjekt() const {
        return Zitierbar ? Zitat(Trimmed(Text)) : std::u16string(u"Der Eintrag");
    }
};

TWert WertIn(const TKopf& kopf, TSpalte spalte, std::u16string_view text) {
    return {kopf.Art != TPayloadArt::paFtp && spalte != TSpalte::Passwort, text};
}

constexpr std::u16string_view MsgAlsText =
    u"Bitte die Spalte als Text formatieren und den Eintrag erneut eingeben.";

// What a spreadsheet broke in a used cell, as the refusal of its row; none when it is sound.
std::optional<std::u16string> Schaden(TSpalte spalte, const TWert& wert) {
    if (IstFehlerwert(wert.Text))
        return (wert.Zitierbar ? u"Die Zelle enthält den Fehlerwert " + Zitat(Trimmed(wert.Text)) +
                                     u" der Tabellenkalkulation"
                               : std::u16string(u"Die Zelle enthält einen Fehlerwert der "
                                                u"Tabellenkalkulation")) +
               u" statt eines Eintrags. Bitte die Zelle berichtigen; ein Eintrag, der mit „=“, "
               u"„+“ oder „-“ beginnt, gilt als Formel: die Spalte als Text formatieren und den "
               u"Eintrag erneut eingeben.";
    if (spalte == TSpalte::Latitude || spalte == TSpalte::Longitude) {
        const bool breite = spalte == TSpalte::Latitude;
        switch (KoordinateGeprueft(wert.Text, breite ? 90.0 : 180.0)) {
        case TKoordinatenBefund::Gut:
            return std::nullopt;
        case TKoordinatenBefund::KeineZahl:
            return wert.Subjekt() +
                   u" ist keine lesbare Zahl; erlaubt sind Ziffern mit höchstens einem "
                   u"Dezimalzeichen („.“ oder „,“) und einem Vorzeichen, ohne Tausenderpunkte, "
                   u"Grad, Minuten oder Exponent, z. B. „51,0504“ oder „-0,5“.";
        case TKoordinatenBefund::AusserhalbBereich:
            return wert.Subjekt() + u" liegt nicht zwischen " +
                   (breite ? u"−90 und 90" : u"−180 und 180") +
                   u". Eine Tabellenkalkulation mit deutschem Zahlenformat liest „52.123“ als "
                   u"52123: " +
                   std::u16string(MsgAlsText);
        }
    }
    if (IstTextSpalte(spalte) && IstWissenschaftlicheZahl(wert.Text))
        return wert.Subjekt() +
               u" ist eine Zahl in wissenschaftlicher Schreibweise: die Tabellenkalkulation hat "
               u"den Eintrag in eine Zahl verwandelt. " +
               std::u16string(MsgAlsText);
    return std::nullopt;
}

// What a spreadsheet has likely lost in a cell that still reads: a hint, never a refusal.
std::optional<std::u16string> Verlust(TSpalte spalte, const TWert& wert, bool ohneUnicode) {
    const std::u16string_view text = Trimmed(wert.Text);
    if (spalte == TSpalte::Plz && NurZiffern(text) && text.size() < 5)
        return (wert.Zitierbar ? Zitat(text) + u" hat" : std::u16string(u"Die Postleitzahl hat")) +
               u" nur " + Anzahl(static_cast<int64_t>(text.size()), u"Ziffer", u"Ziffern") +
               u"; eine deutsche Postleitzahl hat 5. Die Tabellenkalkulation hat wohl die "
               u"führende Null entfernt: die Spalte als Text formatieren und die Postleitzahl "
               u"mit der Null eingeben.";
    if (spalte == TSpalte::Passwort && NurZiffern(text))
        return u"Das Passwort besteht nur aus Ziffern; eine Tabellenkalkulation nimmt es als Zahl "
               u"und entfernt führende Nullen. Bitte prüfen; damit es erhalten bleibt, die Spalte "
               u"als Text formatieren und das Passwort erneut eingeben.";
    if (ohneUnicode && spalte != TSpalte::Passwort && IstTextSpalte(spalte) &&
        FragezeichenVorBuchstabe(text))
        return (wert.Zitierbar ? Zitat(text) + u" enthält"
                               : std::u16string(u"Der Eintrag enthält")) +
               u" ein „?“ vor einem Buchstaben: beim Speichern als „CSV "
               u"(Trennzeichen-getrennt)“ ersetzt die Tabellenkalkulation Zeichen, die "
               u"Windows-1252 nicht kennt, durch „?“. Bitte prüfen; die Tabelle als „CSV UTF-8“ "
               u"gespeichert behält sie.";
    return std::nullopt;
}

// The cell-level faults every kind shares: quotes, line breaks, stray values, control
// characters, and what a spreadsheet broke. Cells of extra columns are not looked at.
std::vector<TTabellenProblem> ZellenProbleme(const TDatensatz& record, const TKopf& kopf) {
    std::vector<TTabellenProblem> probleme;
    const auto melde = [&](std::u16string_view spalte, std::u16string_view grund) {
        probleme.push_back(Problem(record.Zeile, kopf.SepZeile, spalte, grund));
    };
    if (record.Offen) {
        melde({}, u"Ein Anführungszeichen wird bis zum Ende der Datei nicht geschlossen.");
    } else {
        for (std::size_t i = 0; i < record.Zellen.size(); ++i) {
            const std::optional<TSpalte> spalte = kopf.SpalteVon(i);
            if (spalte && HatZeilenumbruch(record.Zellen[i])) {
                melde(kopf.NameVon(*spalte), u"Ein Zeilenumbruch im Feld ist nicht erlaubt.");
                break;
            }
        }
    }
    if (record.Uebervoll)
        melde({}, u"Die Zeile hat mehr Werte als die Kopfzeile Spalten.");
    if (!probleme.empty())
        return probleme;
    for (std::size_t i = 0; i < record.Zellen.size(); ++i) {
        const std::u16string& zelle = record.Zellen[i];
        if (zelle.empty())
            continue;
        const std::optional<TSpalte> spalte = kopf.SpalteVon(i);
        if (!spalte) {
            if (i >= kopf.MitUeberschrift.size() || !kopf.MitUeberschrift[i])
                melde({}, u"Die Spalte " + Spaltenbuchstabe(i) +
                              u" hat keine Überschrift, aber einen Wert.");
            continue;
        }
        const std::u16string& name = kopf.NameVon(*spalte);
        // A tab is harmless in a payload; the other control characters no field can hold.
        if (std::any_of(zelle.begin(), zelle.end(),
                        [](char16_t c) { return (c < 0x20 && c != u'\t') || c == 0x7F; })) {
            melde(name, u"Steuerzeichen sind im Feld nicht erlaubt.");
            continue;
        }
        if (const std::optional<std::u16string> grund =
                Schaden(*spalte, WertIn(kopf, *spalte, zelle)))
            melde(name, *grund);
    }
    return probleme;
}

// The hints of a row whose cells are whole (ZellenProbleme found no line break or overflow).
std::vector<TTabellenProblem> ZellenHinweise(const TDatensatz& record, const TKopf& kopf) {
    std::vector<TTabellenProblem> hinweise;
    for (std::size_t i = 0; i < record.Zellen.size(); ++i) {
        const std::optional<TSpalte> spalte = kopf.SpalteVon(i);
        if (!spalte || record.Zellen[i].empty())
            continue;
        const TWert wert = WertIn(kopf, *spalte, record.Zellen[i]);
        if (Schaden(*spalte, wert))
            continue;
        if (const std::optional<std::u16string> grund = Verlust(*spalte, wert, kopf.OhneUnicode)) {
            hinweise.push_back(
                Problem(record.Zeile, kopf.SepZeile, kopf.NameVon(*spalte), u"Hinweis: " + *grund));
            hinweise.back().Hinweis = true;
        }
    }
    return hinweise;
}

// Builder fields as their refusals name them, and the table's column for each.
struct TBuilderFeld {
    std::u16string_view Feld;
    TSpalte Spalte;
};
constexpr TBuilderFeld BuilderFelder[] = {
    {u"SFTP Server", TSpalte::Server},
    {u"SFTP Benutzer", TSpalte::Benutzer},
    {u"SFTP Passwort", TSpalte::Passwort},
    {u"SFTP Port", TSpalte::Port},
    {u"SFTP Verzeichnis", TSpalte::Verzeichnis},
    {u"Bezeichnung", TSpalte::Bezeichnung},
    {u"Straße", TSpalte::Strasse},
    {u"Plz", TSpalte::Plz},
    {u"Ort", TSpalte::Ort},
    {u"Kanal", TSpalte::Kanal},
    {u"Pilotenname", TSpalte::Pilotenname},
};

// A builder's refusal in the table's words: a ";" refusal names the column as the header does;
// a missing-data refusal goes to the column given (none: the row as a whole).
TTabellenProblem Ablehnung(int32_t zeile, const TKopf& kopf, const std::u16string& message,
                           std::optional<TSpalte> fehlend) {
    for (const TBuilderFeld& feld : BuilderFelder) {
        if (message == MsgZeichenNichtErlaubt(feld.Feld)) {
            const std::u16string& name = kopf.NameVon(feld.Spalte);
            return Problem(zeile, kopf.SepZeile, name, MsgZeichenNichtErlaubt(name));
        }
    }
    if (fehlend)
        return Problem(zeile, kopf.SepZeile, kopf.NameVon(*fehlend), message);
    return Problem(zeile, kopf.SepZeile, {}, message);
}

struct TZeilenErgebnis {
    std::optional<TTabellenZeile> Zeile;
    std::vector<TTabellenProblem> Probleme;
};

TGelaendeFelder GelaendeGelesen(const TZeilenLeser& leser) {
    TGelaendeFelder gelaende;
    gelaende.Ortsbezeichnung = leser.Text(TSpalte::Bezeichnung);
    gelaende.OrtStrasse = leser.Text(TSpalte::Strasse);
    gelaende.OrtPlz = leser.Text(TSpalte::Plz);
    gelaende.OrtOrt = leser.Text(TSpalte::Ort);
    gelaende.Latitude = leser.Text(TSpalte::Latitude);
    gelaende.Longitude = leser.Text(TSpalte::Longitude);
    return gelaende;
}

void ModellGelesen(TZeilenLeser& leser, const TListen& listen, TTabellenZeile& zeile) {
    TModellFelder& modell = zeile.Modell;
    modell.ModellBezeichnung = leser.Text(TSpalte::Bezeichnung);
    modell.ModellTypen =
        TFlugModellTypen(leser.Liste(TSpalte::ModellTypen, listen.ModellTypen, u"kein Modelltyp"));
    modell.MotorTypen =
        TModellMotorTypen(leser.Liste(TSpalte::MotorTypen, listen.MotorTypen, u"kein Motortyp"));
    modell.Gewichtsklasse =
        leser.Auswahl(TSpalte::Gewichtsklasse, listen.Gewichtsklassen, {},
                      static_cast<int32_t>(TGewichtsKlasse::kg_bis_12kg), u"keine Gewichtsklasse");
    modell.Frequenz = leser.Auswahl(TSpalte::Frequenz, listen.Frequenzen, listen.FrequenzenMHz,
                                    static_cast<int32_t>(TFrequenz::f_2400MHz), u"keine Frequenz");
    modell.Kanal = leser.Text(TSpalte::Kanal);
    modell.Pilotenname = leser.Text(TSpalte::Pilotenname);
    modell.SchulungsnachweisVorhanden = leser.Haekchen(TSpalte::Schulungsnachweis);
    modell.Einzelflugerfassung = leser.Haekchen(TSpalte::Einzelflugerfassung);
    leser.Laenge(TSpalte::Kanal, modell.Kanal, MaxKanalZeichen);
    leser.Laenge(TSpalte::Pilotenname, modell.Pilotenname, MaxPilotennameZeichen);
}

void FtpGelesen(TZeilenLeser& leser, TTabellenZeile& zeile) {
    TFtpFelder& ftp = zeile.Ftp;
    ftp.FtpsMode = leser.FtpsModus();
    ftp.FtpServer = leser.Text(TSpalte::Server);
    ftp.FtpBenutzer = leser.Text(TSpalte::Benutzer);
    ftp.FtpPasswort = leser.Text(TSpalte::Passwort);
    // Without the column, the window's starting values: the mode's port and the root.
    ftp.FtpPort = leser.Hat(TSpalte::Port) ? leser.Text(TSpalte::Port)
                                           : std::u16string(ftp.FtpsMode ? u"21" : u"22");
    ftp.FtpVerzeichnis = leser.Hat(TSpalte::Verzeichnis) ? leser.Text(TSpalte::Verzeichnis) : u"/";
    ftp.FtpGastZugang = leser.Haekchen(TSpalte::Gastzugang);
}

// The first server column left empty, where the builder's missing-data refusal belongs.
std::optional<TSpalte> LeereServerSpalte(const TFtpFelder& ftp) {
    const std::pair<const std::u16string&, TSpalte> felder[] = {
        {ftp.FtpServer, TSpalte::Server},
        {ftp.FtpBenutzer, TSpalte::Benutzer},
        {ftp.FtpPasswort, TSpalte::Passwort},
        {ftp.FtpPort, TSpalte::Port},
        {ftp.FtpVerzeichnis, TSpalte::Verzeichnis}};
    for (const auto& [text, spalte] : felder)
        if (text.empty())
            return spalte;
    return std::nullopt;
}

TZeilenErgebnis ZeileGebaut(const TDatensatz& record, const TKopf& kopf, const TListen& listen,
                            const TDatum& heute, char16_t decimalSeparator) {
    TZeilenErgebnis ergebnis;
    ergebnis.Probleme = ZellenProbleme(record, kopf);
    if (!ergebnis.Probleme.empty())
        return ergebnis;

    TZeilenLeser leser(kopf, record);
    TTabellenZeile zeile;
    zeile.Zeile = record.Zeile;
    zeile.Zusatz = leser.Text(TSpalte::Zusatz);
    switch (kopf.Art) {
    case TPayloadArt::paModell:
        ModellGelesen(leser, listen, zeile);
        break;
    case TPayloadArt::paFtp:
        FtpGelesen(leser, zeile);
        zeile.Gelaende = GelaendeGelesen(leser);
        break;
    case TPayloadArt::paGelaende:
        zeile.Gelaende = GelaendeGelesen(leser);
        break;
    }
    if (!leser.Probleme.empty()) {
        ergebnis.Probleme = std::move(leser.Probleme);
        return ergebnis;
    }

    TPayloadResult built;
    std::optional<TSpalte> fehlend;
    switch (kopf.Art) {
    case TPayloadArt::paModell:
        built = MakeModellQrText(zeile.Modell);
        fehlend = zeile.Modell.ModellTypen.Empty() ? TSpalte::ModellTypen : TSpalte::MotorTypen;
        break;
    case TPayloadArt::paFtp:
        built = MakeFtpQrText(zeile.Ftp, zeile.Gelaende, heute, decimalSeparator);
        fehlend = LeereServerSpalte(zeile.Ftp);
        break;
    case TPayloadArt::paGelaende:
        built = MakeGelaendeQrText(zeile.Gelaende, decimalSeparator);
        fehlend = TSpalte::Bezeichnung;
        break;
    }
    if (built.Text.empty()) {
        ergebnis.Probleme.push_back(Ablehnung(record.Zeile, kopf, built.Message, fehlend));
        return ergebnis;
    }
    zeile.Payload = std::move(built.Text);
    ergebnis.Zeile = std::move(zeile);
    return ergebnis;
}

// The row's problems, or its record and payload; its hints either way.
TZeilenErgebnis ZeileGelesen(const TDatensatz& record, const TKopf& kopf, const TListen& listen,
                             const TDatum& heute, char16_t decimalSeparator) {
    TZeilenErgebnis ergebnis = ZeileGebaut(record, kopf, listen, heute, decimalSeparator);
    if (!record.Offen && !record.Uebervoll)
        for (TTabellenProblem& hinweis : ZellenHinweise(record, kopf))
            ergebnis.Probleme.push_back(std::move(hinweis));
    return ergebnis;
}

// ---- The whole file ----

TTabelle Abgelehnt(TTabelle tabelle, TTabellenProblem problem) {
    tabelle.Lesbar = false;
    tabelle.Datenzeilen = 0;
    tabelle.Zeilen.clear();
    tabelle.Probleme.assign(1, std::move(problem));
    return tabelle;
}

// The header and the rows from a source, into tabelle (its encoding and "sep=" line known).
// ohneUnicode: the file was written in Windows-1252 or ASCII, where characters beyond them are
// lost as "?".
TTabelle TabelleAus(TTabelle tabelle, TDatensatzQuelle& quelle, bool ohneUnicode,
                    const TDatum& heute, char16_t decimalSeparator) {
    TDatensatz record;
    bool kopfGelesen = false;
    while (!kopfGelesen && quelle.Naechster(record, MaxKopfSpalten))
        kopfGelesen = !record.Leer();
    if (!kopfGelesen)
        return Abgelehnt(std::move(tabelle), DateiProblem(u"Die Datei ist leer."));
    TKopf kopf;
    kopf.SepZeile = tabelle.SepZeile;
    kopf.OhneUnicode = ohneUnicode;
    const std::optional<TTabellenProblem> kopfProblem =
        KopfGelesen(record, kopf, tabelle.NichtVerwendet);
    if (kopfProblem)
        return Abgelehnt(std::move(tabelle), *kopfProblem);
    tabelle.Art = kopf.Art;

    const TListen listen;
    while (quelle.Naechster(record, kopf.Spalten.size())) {
        if (record.Leer())
            continue;
        for (std::u16string& zelle : record.Zellen)
            OhneSchutz(zelle);
        if (++tabelle.Datenzeilen > MaxTabellenZeilen)
            return Abgelehnt(std::move(tabelle),
                             Problem(record.Zeile, kopf.SepZeile, {},
                                     u"Die Tabelle hat mehr als " +
                                         Anzahl(MaxTabellenZeilen, u"Datenzeile", u"Datenzeilen") +
                                         u"; bitte auf mehrere Dateien aufteilen."));
        TZeilenErgebnis ergebnis = ZeileGelesen(record, kopf, listen, heute, decimalSeparator);
        if (ergebnis.Zeile)
            tabelle.Zeilen.push_back(std::move(*ergebnis.Zeile));
        for (TTabellenProblem& problem : ergebnis.Probleme)
            tabelle.Probleme.push_back(std::move(problem));
    }
    if (tabelle.Datenzeilen == 0)
        return Abgelehnt(std::move(tabelle),
                         DateiProblem(u"Die Tabelle hat eine Kopfzeile, aber keine Datenzeilen."));
    tabelle.Lesbar = true;
    return tabelle;
}

// ---- Blank tables ----

// The example value of each column in a blank table, by TSpalte ordinal.
constexpr std::array<std::u16string_view, SpaltenAnzahl> Beispiele = {
    u"Modellflugplatz Am Windberg", // Bezeichnung (the model's name in a model table)
    u"Feldweg 3",
    u"01067",
    u"Dresden",
    u"51,050400",
    u"13,737200",
    u"SFTP",
    u"sftp.kvex-verein.de",
    u"flugbuch",
    u"Geheim-2024",
    u"22",
    u"/flugbuch",
    u"nein",
    u"Motorflugzeug, Segler",
    u"Elektrisch",
    u"bis 2kg",
    u"2.4GHz",
    u"",
    u"Erika Mustermann",
    u"ja",
    u"nein",
    u"Bitte Flugzeiten beachten",
};

} // namespace

TTabelle LeseTabelle(std::string_view bytes, const TDatum& heute, char16_t decimalSeparator) {
    TTabelle tabelle;
    if (bytes.size() > MaxTabellenBytes)
        return Abgelehnt(std::move(tabelle),
                         DateiProblem(u"Die Datei ist größer als " +
                                      Zahl(static_cast<int64_t>(MaxTabellenBytes / (1024 * 1024))) +
                                      u" MB."));
    TDekodiert dekodiert = Dekodiert(bytes);
    tabelle.Kodierung = dekodiert.Kodierung;
    if (!dekodiert.Fehler.empty())
        return Abgelehnt(std::move(tabelle), DateiProblem(dekodiert.Fehler));

    std::u16string_view text = dekodiert.Text;
    if (text.starts_with(u'\uFEFF'))
        text.remove_prefix(1); // a mark the encoding did not take, e.g. written twice
    const TSepZeile sep = SepZeile(text);
    if (!sep.Fehler.empty())
        return Abgelehnt(std::move(tabelle), DateiProblem(sep.Fehler));
    tabelle.SepZeile = sep.Vorhanden;
    tabelle.Trennzeichen = sep.Vorhanden ? sep.Trennzeichen : TrennzeichenErkannt(text);
    const bool ohneUnicode =
        tabelle.Kodierung == TTabellenKodierung::Windows1252 ||
        (tabelle.Kodierung == TTabellenKodierung::Utf8 &&
         std::all_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) == 0; }));
    TDatensatzLeser leser(text, tabelle.Trennzeichen);
    return TabelleAus(std::move(tabelle), leser, ohneUnicode, heute, decimalSeparator);
}

TTabelle LeseTabellenZellen(const std::vector<std::vector<std::u16string>>& zeilen,
                            TTabellenKodierung format, const TDatum& heute,
                            char16_t decimalSeparator) {
    TTabelle tabelle;
    tabelle.Kodierung = format;
    TZellenQuelle quelle(zeilen);
    return TabelleAus(std::move(tabelle), quelle, false, heute, decimalSeparator);
}

std::u16string ZeilenBezeichnung(const TTabelle& tabelle, int32_t zeile) {
    return ZeilenName(zeile, tabelle.SepZeile);
}

std::u16string KodierungText(TTabellenKodierung kodierung) {
    switch (kodierung) {
    case TTabellenKodierung::Utf8:
        return u"UTF-8";
    case TTabellenKodierung::Utf8Bom:
        return u"UTF-8 mit BOM";
    case TTabellenKodierung::Utf16Le:
        return u"UTF-16";
    case TTabellenKodierung::Utf16Be:
        return u"UTF-16 (Big Endian)";
    case TTabellenKodierung::Windows1252:
        return u"Windows-1252";
    case TTabellenKodierung::Xlsx:
        return u"Excel-Arbeitsmappe (.xlsx)";
    case TTabellenKodierung::Ods:
        return u"OpenDocument-Tabelle (.ods)";
    }
    return {};
}

std::u16string TrennzeichenText(char16_t trennzeichen) {
    switch (trennzeichen) {
    case u';':
        return u"Semikolon";
    case u',':
        return u"Komma";
    case u'\t':
        return u"Tabulator";
    default:
        return Zitat(std::u16string_view(&trennzeichen, 1));
    }
}

std::vector<TLeereSpalte> LeereTabellenSpalten(TPayloadArt art) {
    const TListen listen;
    std::vector<TLeereSpalte> spalten;
    for (const TSpalte spalte : SpaltenDer(art)) {
        TLeereSpalte leer;
        leer.Name = Name(spalte);
        leer.Beispiel = art == TPayloadArt::paModell && spalte == TSpalte::Bezeichnung
                            ? u"Easy Glider 4"
                            : Beispiele[static_cast<std::size_t>(spalte)];
        switch (spalte) {
        case TSpalte::Modus:
            leer.Auswahl = {u"SFTP", u"FTPS"};
            break;
        case TSpalte::ModellTypen:
            leer.Auswahl = listen.ModellTypen;
            break;
        case TSpalte::MotorTypen:
            leer.Auswahl = listen.MotorTypen;
            break;
        case TSpalte::Gewichtsklasse:
            leer.Auswahl = listen.Gewichtsklassen;
            break;
        case TSpalte::Frequenz:
            leer.Auswahl = listen.Frequenzen;
            break;
        case TSpalte::Gastzugang:
        case TSpalte::Schulungsnachweis:
        case TSpalte::Einzelflugerfassung:
            leer.JaNein = true;
            break;
        default:
            break;
        }
        spalten.push_back(std::move(leer));
    }
    return spalten;
}

std::string LeereTabelle(TPayloadArt art) {
    std::u16string kopf, beispiel;
    for (const TSpalte spalte : SpaltenDer(art)) {
        if (!kopf.empty()) {
            kopf += u';';
            beispiel += u';';
        }
        kopf += Name(spalte);
        beispiel += art == TPayloadArt::paModell && spalte == TSpalte::Bezeichnung
                        ? u"Easy Glider 4"
                        : Beispiele[static_cast<std::size_t>(spalte)];
    }
    std::string bytes = "\xEF\xBB\xBF";
    utf16::AppendUtf8(bytes, kopf + u"\r\n" + beispiel + u"\r\n");
    return bytes;
}

namespace {

// A cell as a spreadsheet writes it, never a formula to one (BrauchtSchutz): quoted where a
// delimiter, a quote or outer blanks would otherwise be lost, and where a spreadsheet whose
// import also splits at "," or tab would cut a guarded text into an unguarded piece.
std::u16string Zelle(std::u16string_view text) {
    const std::u16string geschuetzt =
        BrauchtSchutz(text) ? Schutzzeichen + std::u16string(text) : std::u16string(text);
    const bool quoted = geschuetzt.find_first_of(u";,\t\"\r\n") != std::u16string::npos ||
                        (!text.empty() && (text.front() == u' ' || text.back() == u' '));
    if (!quoted)
        return geschuetzt;
    std::u16string cell = u"\"";
    for (const char16_t c : geschuetzt) {
        cell += c;
        if (c == u'"')
            cell += u'"';
    }
    return cell + u"\"";
}

template <class TSet, class TEnum> TSet Single(int32_t ordinal) {
    TSet set;
    set.Include(static_cast<TEnum>(ordinal));
    return set;
}

std::u16string ZellenText(const TGelesenerPayload& payload, TSpalte spalte) {
    const TGelaendeFelder& g = payload.Gelaende;
    const TFtpFelder& f = payload.Ftp;
    const TModellFelder& m = payload.Modell;
    const auto janein = [](bool value) { return std::u16string(value ? u"ja" : u"nein"); };
    switch (spalte) {
    case TSpalte::Bezeichnung:
        return payload.Art == TPayloadArt::paModell ? m.ModellBezeichnung : g.Ortsbezeichnung;
    case TSpalte::Strasse:
        return g.OrtStrasse;
    case TSpalte::Plz:
        return g.OrtPlz;
    case TSpalte::Ort:
        return g.OrtOrt;
    case TSpalte::Latitude:
        return g.Latitude;
    case TSpalte::Longitude:
        return g.Longitude;
    case TSpalte::Modus:
        return f.FtpsMode ? u"FTPS" : u"SFTP";
    case TSpalte::Server:
        return f.FtpServer;
    case TSpalte::Benutzer:
        return f.FtpBenutzer;
    case TSpalte::Passwort:
        return f.FtpPasswort;
    case TSpalte::Port:
        return f.FtpPort;
    case TSpalte::Verzeichnis:
        return f.FtpVerzeichnis;
    case TSpalte::Gastzugang:
        return janein(payload.GastDatum.has_value());
    case TSpalte::ModellTypen:
        return FlugModellTypenToText(m.ModellTypen, false, false, u", ");
    case TSpalte::MotorTypen:
        return ModellMotorTypenToText(m.MotorTypen, false, false, u", ");
    case TSpalte::Gewichtsklasse:
        return GewichtsKlassenToText(Single<TGewichtsKlassen, TGewichtsKlasse>(m.Gewichtsklasse),
                                     false, false);
    case TSpalte::Frequenz:
        return FrequenzenToText(Single<TFrequenzen, TFrequenz>(m.Frequenz), false, false, true);
    case TSpalte::Kanal:
        return m.Kanal;
    case TSpalte::Pilotenname:
        return m.Pilotenname;
    case TSpalte::Schulungsnachweis:
        return janein(m.SchulungsnachweisVorhanden);
    case TSpalte::Einzelflugerfassung:
        return janein(m.Einzelflugerfassung);
    case TSpalte::Zusatz:
        break;
    }
    return {};
}

} // namespace

std::u16string TabellenKopf(TPayloadArt art) {
    std::u16string kopf;
    for (const TSpalte spalte : SpaltenDer(art)) {
        if (!kopf.empty())
            kopf += u';';
        kopf += Name(spalte);
    }
    return kopf;
}

std::u16string TabellenZeileVon(const TGelesenerPayload& payload) {
    std::u16string zeile;
    bool first = true;
    for (const TSpalte spalte : SpaltenDer(payload.Art)) {
        if (!first)
            zeile += u';';
        first = false;
        zeile += Zelle(ZellenText(payload, spalte));
    }
    return zeile;
}
