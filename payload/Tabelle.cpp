#include "Tabelle.h"

#include "Utf16Helpers.h"

#include <array>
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

// "Zeile 7, Spalte „Kanal“: reason"; line 0 (the file as a whole) gives the reason alone.
TTabellenProblem Problem(int32_t zeile, std::u16string_view spalte, std::u16string_view grund) {
    TTabellenProblem problem;
    problem.Zeile = zeile;
    problem.Spalte = spalte;
    if (zeile > 0) {
        problem.Text = u"Zeile " + Zahl(zeile);
        if (!spalte.empty())
            problem.Text += u", Spalte „" + std::u16string(spalte) + u"“";
        problem.Text += u": ";
    }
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

// A heading or a list value reduced for comparison: case folded, umlauts and ß spelled out, and
// blanks and the punctuation people put in or leave out (- _ . , : parentheses) dropped.
std::u16string Schluessel(std::u16string_view text) {
    std::u16string key;
    for (const char16_t c : text) {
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

// Little-endian code units after the mark; an odd length or a lone surrogate is refused.
std::optional<std::u16string> Utf16Gelesen(std::string_view bytes) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                      (static_cast<uint8_t>(bytes[i + 1]) << 8));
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
    if (bytes.starts_with("\xFF\xFE")) {
        result.Kodierung = TTabellenKodierung::Utf16Le;
        std::optional<std::u16string> text = Utf16Gelesen(bytes.substr(2));
        if (!text)
            return fail(u"Die Datei ist als UTF-16 gekennzeichnet, aber kein gültiges UTF-16.");
        result.Text = std::move(*text);
    } else if (bytes.starts_with("\xFE\xFF")) {
        return fail(u"Die Datei ist UTF-16 in der Byte-Reihenfolge Big Endian; bitte als "
                    u"„CSV UTF-8“ oder „Unicode-Text“ speichern.");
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

// One record as a spreadsheet shows one row.
struct TDatensatz {
    int32_t Zeile = 0;
    std::vector<std::u16string> Zellen; // without the trailing empty cells
    bool Uebervoll = false;             // a non-empty cell beyond the cells kept was dropped
    int32_t UmbruchZelle = -1;          // the first cell with a line break inside quotes
    bool Offen = false;                 // the text ended inside quotes

    bool Leer() const { return Zellen.empty() && !Uebervoll; }
};

// Splits the text into records by RFC 4180: a field opening with a quote runs to the quote not
// doubled; text after the closing quote and quotes inside an unquoted field are kept as they
// stand, as spreadsheets do. A record with a quoted line break stays one record and one row.
class TDatensatzLeser {
  public:
    TDatensatzLeser(std::u16string_view text, char16_t trennzeichen)
        : FText(text), FTrenn(trennzeichen) {}

    // The next record, keeping at most maxZellen cells; false at the end of the text.
    bool Naechster(TDatensatz& record, std::size_t maxZellen) {
        if (FPos >= FText.size())
            return false;
        record = TDatensatz{};
        record.Zeile = ++FZeile;
        std::size_t zellen = 0;
        for (;;) {
            std::u16string zelle = Zelle(record, zellen);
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
    std::u16string Zelle(TDatensatz& record, std::size_t index) {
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
                } else if (IstZeilenende(c) && record.UmbruchZelle < 0) {
                    record.UmbruchZelle = static_cast<int32_t>(index);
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

// A first line "sep=X" (any case; X repeated or followed by blanks), as Excel reads it and does
// not show it as a row. Found, the line is removed from text.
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
    const std::u16string_view zeile = text.substr(0, ende);
    if (zeile.size() < 4 || Schluessel(zeile.substr(0, 3)) != u"sep" || zeile[3] != u'=')
        return sep;
    const std::u16string_view rest = zeile.substr(4);
    if (rest.empty())
        return sep;
    const char16_t zeichen = rest.front();
    for (const char16_t c : rest)
        if (c != zeichen && c != u' ')
            return sep;
    sep.Vorhanden = true;
    sep.Trennzeichen = zeichen;
    if (zeichen != u';' && zeichen != u',' && zeichen != u'\t')
        sep.Fehler = u"Die erste Zeile nennt das Trennzeichen " + Zitat(rest.substr(0, 1)) +
                     u"; lesbar sind Semikolon, Komma und Tabulator.";
    if (ende < text.size() && text[ende] == u'\r' && ende + 1 < text.size() &&
        text[ende + 1] == u'\n')
        ++ende;
    text.remove_prefix(ende < text.size() ? ende + 1 : ende);
    return sep;
}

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
    std::vector<std::optional<TSpalte>> Spalten;     // by cell; empty heading: ignored column
    std::array<int32_t, SpaltenAnzahl> Index{};      // cell of each column, -1 when missing
    std::array<std::u16string, SpaltenAnzahl> Namen; // as the header writes them

    bool Hat(TSpalte spalte) const { return Index[static_cast<std::size_t>(spalte)] >= 0; }
    const std::u16string& NameVon(TSpalte spalte) const {
        return Namen[static_cast<std::size_t>(spalte)];
    }
};

std::optional<TTabellenProblem> KopfGelesen(const TDatensatz& record, TKopf& kopf) {
    const int32_t zeile = record.Zeile;
    if (record.Uebervoll)
        return Problem(zeile, {},
                       u"Die Kopfzeile hat mehr als " + Zahl(static_cast<int64_t>(MaxKopfSpalten)) +
                           u" Spalten.");
    if (record.UmbruchZelle >= 0 || record.Offen)
        return Problem(zeile, {},
                       u"Die Kopfzeile enthält einen Zeilenumbruch in Anführungszeichen.");

    bool bekannt = false;
    bool modell = false;
    bool server = false;
    for (const std::u16string& zelle : record.Zellen) {
        const std::u16string_view name = Trimmed(zelle);
        const std::optional<TSpalte> spalte = name.empty() ? std::nullopt : SpalteZu(name);
        kopf.Spalten.push_back(spalte);
        bekannt = bekannt || spalte.has_value();
        modell = modell || spalte == TSpalte::Pilotenname || spalte == TSpalte::ModellTypen;
        server = server || spalte == TSpalte::Server;
    }
    if (!bekannt)
        return Problem(zeile, {},
                       u"Keine Kopfzeile: die erste Zeile muss die Spalten benennen, z. B. "
                       u"„Bezeichnung“, „Modell Typen“ oder „Server“.");
    kopf.Art =
        modell ? TPayloadArt::paModell : (server ? TPayloadArt::paFtp : TPayloadArt::paGelaende);

    const std::span<const TSpalte> erlaubt = SpaltenDer(kopf.Art);
    kopf.Index.fill(-1);
    for (std::size_t i = 0; i < record.Zellen.size(); ++i) {
        const std::u16string_view name = Trimmed(record.Zellen[i]);
        if (name.empty())
            continue;
        const std::optional<TSpalte> spalte = kopf.Spalten[i];
        bool passt = false;
        for (const TSpalte s : erlaubt)
            passt = passt || spalte == s;
        if (!passt) {
            std::vector<std::u16string> namen;
            for (const TSpalte s : erlaubt)
                namen.emplace_back(Name(s));
            return Problem(zeile, Gekuerzt(name),
                           u"Unbekannte Spalte in einer Tabelle für " +
                               std::u16string(ArtName(kopf.Art)) + u"; erlaubt sind " +
                               Joined(namen, u", ") + u".");
        }
        const auto k = static_cast<std::size_t>(*spalte);
        if (kopf.Index[k] >= 0)
            return Problem(zeile, Gekuerzt(name), u"Die Spalte steht zweimal in der Kopfzeile.");
        kopf.Index[k] = static_cast<int32_t>(i);
        kopf.Namen[k] = Gekuerzt(name);
    }
    for (const TSpalte s : erlaubt)
        if (!kopf.Hat(s))
            kopf.Namen[static_cast<std::size_t>(s)] = Name(s);
    for (const TSpalte s : PflichtDer(kopf.Art))
        if (!kopf.Hat(s))
            return Problem(zeile, Name(s),
                           u"Die Spalte fehlt; eine Tabelle für " +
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
        Probleme.push_back(Problem(FRecord.Zeile, FKopf.NameVon(spalte), grund));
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
            Melde(spalte, u"Der Text hat " + Zahl(static_cast<int64_t>(zeichen)) +
                              u" Zeichen, das Feld fasst höchstens " + Zahl(hoechstens) + u".");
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

// The cell-level faults every kind shares: quotes, stray values, control characters.
std::vector<TTabellenProblem> ZellenProbleme(const TDatensatz& record, const TKopf& kopf) {
    std::vector<TTabellenProblem> probleme;
    const auto spalteVon = [&kopf](std::size_t index) -> std::u16string {
        if (index < kopf.Spalten.size() && kopf.Spalten[index])
            return kopf.NameVon(*kopf.Spalten[index]);
        return {};
    };
    if (record.Offen)
        probleme.push_back(
            Problem(record.Zeile, {},
                    u"Ein Anführungszeichen wird bis zum Ende der Datei nicht geschlossen."));
    else if (record.UmbruchZelle >= 0)
        probleme.push_back(Problem(record.Zeile,
                                   spalteVon(static_cast<std::size_t>(record.UmbruchZelle)),
                                   u"Ein Zeilenumbruch im Feld ist nicht erlaubt."));
    if (record.Uebervoll)
        probleme.push_back(
            Problem(record.Zeile, {}, u"Die Zeile hat mehr Werte als die Kopfzeile Spalten."));
    if (!probleme.empty())
        return probleme;
    for (std::size_t i = 0; i < record.Zellen.size(); ++i) {
        const std::u16string& zelle = record.Zellen[i];
        if (zelle.empty())
            continue;
        if (i >= kopf.Spalten.size() || !kopf.Spalten[i]) {
            probleme.push_back(Problem(record.Zeile, {},
                                       u"Die Spalte " + Spaltenbuchstabe(i) +
                                           u" hat keine Überschrift, aber einen Wert."));
            continue;
        }
        // A tab is harmless in a payload; the other control characters no field can hold.
        for (const char16_t c : zelle) {
            if ((c < 0x20 && c != u'\t') || c == 0x7F) {
                probleme.push_back(Problem(record.Zeile, spalteVon(i),
                                           u"Steuerzeichen sind im Feld nicht erlaubt."));
                break;
            }
        }
    }
    return probleme;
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
            return Problem(zeile, name, MsgZeichenNichtErlaubt(name));
        }
    }
    if (fehlend)
        return Problem(zeile, kopf.NameVon(*fehlend), message);
    return Problem(zeile, {}, message);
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

TZeilenErgebnis ZeileGelesen(const TDatensatz& record, const TKopf& kopf, const TListen& listen,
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

// ---- The whole file ----

TTabelle Abgelehnt(TTabelle tabelle, TTabellenProblem problem) {
    tabelle.Lesbar = false;
    tabelle.Datenzeilen = 0;
    tabelle.Zeilen.clear();
    tabelle.Probleme.assign(1, std::move(problem));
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
                         Problem(0, {},
                                 u"Die Datei ist größer als " +
                                     Zahl(static_cast<int64_t>(MaxTabellenBytes / (1024 * 1024))) +
                                     u" MB."));
    TDekodiert dekodiert = Dekodiert(bytes);
    tabelle.Kodierung = dekodiert.Kodierung;
    if (!dekodiert.Fehler.empty())
        return Abgelehnt(std::move(tabelle), Problem(0, {}, dekodiert.Fehler));

    std::u16string_view text = dekodiert.Text;
    const TSepZeile sep = SepZeile(text);
    if (!sep.Fehler.empty())
        return Abgelehnt(std::move(tabelle), Problem(0, {}, sep.Fehler));
    tabelle.Trennzeichen = sep.Vorhanden ? sep.Trennzeichen : TrennzeichenErkannt(text);

    TDatensatzLeser leser(text, tabelle.Trennzeichen);
    TDatensatz record;
    bool kopfGelesen = false;
    while (!kopfGelesen && leser.Naechster(record, MaxKopfSpalten))
        kopfGelesen = !record.Leer();
    if (!kopfGelesen)
        return Abgelehnt(std::move(tabelle), Problem(0, {}, u"Die Datei ist leer."));
    TKopf kopf;
    if (std::optional<TTabellenProblem> problem = KopfGelesen(record, kopf))
        return Abgelehnt(std::move(tabelle), std::move(*problem));
    tabelle.Art = kopf.Art;

    const TListen listen;
    while (leser.Naechster(record, kopf.Spalten.size())) {
        if (record.Leer())
            continue;
        if (++tabelle.Datenzeilen > MaxTabellenZeilen)
            return Abgelehnt(std::move(tabelle),
                             Problem(record.Zeile, {},
                                     u"Die Tabelle hat mehr als " + Zahl(MaxTabellenZeilen) +
                                         u" Datenzeilen; bitte auf mehrere Dateien aufteilen."));
        TZeilenErgebnis ergebnis = ZeileGelesen(record, kopf, listen, heute, decimalSeparator);
        if (ergebnis.Zeile)
            tabelle.Zeilen.push_back(std::move(*ergebnis.Zeile));
        for (TTabellenProblem& problem : ergebnis.Probleme)
            tabelle.Probleme.push_back(std::move(problem));
    }
    if (tabelle.Datenzeilen == 0)
        return Abgelehnt(
            std::move(tabelle),
            Problem(0, {}, u"Die Tabelle hat eine Kopfzeile, aber keine Datenzeilen."));
    tabelle.Lesbar = true;
    return tabelle;
}

TTabelle LeseTabellenZellen(const std::vector<std::vector<std::u16string>>& zeilen,
                            TTabellenKodierung format, const TDatum& heute,
                            char16_t decimalSeparator) {
    // Placeholder until the grid reader lands: the rows as a ";" table.
    std::u16string text;
    for (const std::vector<std::u16string>& zeile : zeilen) {
        for (std::size_t i = 0; i < zeile.size(); ++i) {
            if (i > 0)
                text += u';';
            text += zeile[i];
        }
        text += u"\r\n";
    }
    std::string bytes;
    utf16::AppendUtf8(bytes, text);
    TTabelle tabelle = LeseTabelle(bytes, heute, decimalSeparator);
    tabelle.Kodierung = format;
    return tabelle;
}

std::u16string ZeilenBezeichnung(const TTabelle& tabelle, int32_t zeile) {
    std::u16string text = u"Zeile " + Zahl(zeile);
    if (tabelle.SepZeile)
        text += u" (in LibreOffice " + Zahl(zeile + 1) + u")";
    return text;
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

// A cell as a spreadsheet writes it: quoted where a delimiter, a quote or outer blanks would
// otherwise be lost.
std::u16string Zelle(std::u16string_view text) {
    const bool quoted = text.find_first_of(u";\"\r\n") != std::u16string_view::npos ||
                        (!text.empty() && (text.front() == u' ' || text.back() == u' '));
    if (!quoted)
        return std::u16string(text);
    std::u16string cell = u"\"";
    for (const char16_t c : text) {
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
