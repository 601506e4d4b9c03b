/*
 * Reads a scanned text back into the records the builders take, or refuses it with a German
 * message that names the first problem found. ParsePayload checks the text as a whole, sets Art
 * from the tag and hands the rest to one reader. Each reader splits its part at ";", checks the
 * fields in order and fills the shared TGelesenerPayload, including the guest date and the decimal
 * mark the text carries. Only when every check passes does BuiltAgain give that payload to the
 * builders. The text is accepted only if they write it back unit for unit.
 */
#include "PayloadParser.h"

#include "Utf16Helpers.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// BuiltAgain writes the builders' own copies of these literals, so both sets must stay equal.
constexpr std::u16string_view TagFtp = u"KTX_FtpQR#";
constexpr std::u16string_view TagGelaende = u"Gelaende#";
constexpr std::u16string_view TagModell = u"Modell#";
constexpr std::u16string_view TagTimer = u"Timer#";

using Fields = std::vector<std::u16string_view>;

// A refusal travels up as this message; empty means the step succeeded.
using Fehler = std::u16string;

// Cuts after 40 code units and marks the cut with "…", so a field of 45 units shows only its first
// 40.
std::u16string Quoted(std::u16string_view text) {
    // Long field texts would make the message unreadable.
    constexpr std::size_t kMax = 40;
    std::u16string shown(text.substr(0, kMax));
    if (text.size() > kMax)
        shown += u"…";
    return u"\"" + shown + u"\"";
}

// A text with n semicolons gives n + 1 views: "a;;b" gives "a", "" and "b", a trailing ";" adds a
// last empty field, and the empty text gives one empty field. The views borrow the text, which is
// why ReadFtp keeps its unscrambled `plain` alive while it uses them.
Fields Split(std::u16string_view text) {
    Fields fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u';', start);
        if (end == std::u16string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A high surrogate followed by a low one is skipped as a pair; any other surrogate unit counts as
// unpaired. ScrambleQrText keeps each surrogate a surrogate of its kind, so passing this test also
// holds for the unscrambled server part.
bool HasUnpairedSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]))
            ++i;
        else if (IsHigh(text[i]) || IsLow(text[i]))
            return true;
    }
    return false;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view asciiPrefix) {
    if (text.size() < asciiPrefix.size())
        return false;
    for (std::size_t i = 0; i < asciiPrefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        char16_t p = asciiPrefix[i];
        if (p >= u'a' && p <= u'z')
            p = static_cast<char16_t>(p - u'a' + u'A');
        if (c != p)
            return false;
    }
    return true;
}

// The refusal of a text with none of our tags; names what other tools' codes commonly hold.
std::u16string FremderCode(std::u16string_view text) {
    struct Kind {
        std::u16string_view Prefix, Holds;
    };
    static constexpr std::array<Kind, 10> kKinds = {{
        {u"http://", u"eine Internetadresse"},
        {u"https://", u"eine Internetadresse"},
        {u"www.", u"eine Internetadresse"},
        {u"WIFI:", u"WLAN-Zugangsdaten"},
        {u"BEGIN:VCARD", u"eine Visitenkarte"},
        {u"MECARD:", u"eine Visitenkarte"},
        {u"mailto:", u"eine E-Mail-Adresse"},
        {u"tel:", u"eine Telefonnummer"},
        {u"geo:", u"einen Ort"},
        {u"BEGIN:VEVENT", u"einen Termin"},
    }};
    for (const Kind& kind : kKinds)
        if (StartsWithNoCase(text, kind.Prefix))
            return u"Das ist kein Code von KVEX QR-Rozazivazudur: er enthält " +
                   std::u16string(kind.Holds) + u".";
    return u"Das ist kein Code von KVEX QR-Rozazivazudur: er beginnt nicht mit \"KTX_FtpQR#\", "
           u"\"Gelaende#\", \"Modell#\" oder \"Timer#\".";
}

// ---- Single fields ----

// A text the builders carry trimmed: nothing of code 32 or below at either end.
Fehler CheckTrimmed(std::u16string_view text, std::u16string_view label) {
    // An empty text passes, because only the first and last code units are tested.
    if (!text.empty() && (text.front() <= u' ' || text.back() <= u' '))
        return u"Das Feld \"" + std::u16string(label) +
               u"\" beginnt oder endet mit einem Leer- oder Steuerzeichen.";
    return {};
}

// A whole number of one to three digits without leading zeros, at most `last`.
Fehler ReadOrdinal(std::u16string_view text, std::u16string_view label, int last, int& value) {
    // The three-digit limit caps the value at 999, so the sum cannot overflow. "0" is accepted but
    // "07" is not. A number above `last`, such as 12 with last 7, is named in its own message;
    // value already holds it then, but every caller returns on the message.
    const bool digits = !text.empty() && text.size() <= 3 &&
                        std::all_of(text.begin(), text.end(), IsDigit) &&
                        (text.size() == 1 || text[0] != u'0');
    if (!digits)
        return u"Im Modell-Code ist " + Quoted(text) + u" als " + std::u16string(label) +
               u" keine Zahl.";
    value = 0;
    for (const char16_t c : text)
        value = value * 10 + (c - u'0');
    if (value > last)
        return u"Im Modell-Code gibt es " + std::u16string(label) + u" " +
               utf16::Decimal(static_cast<uint32_t>(value)) + u" nicht (erlaubt: 0 bis " +
               utf16::Decimal(static_cast<uint32_t>(last)) + u").";
    return {};
}

// Ordinals joined by ",", ascending, each once, at least one.
Fehler ReadOrdinalList(std::u16string_view text, std::u16string_view label,
                       std::u16string_view itemLabel, int last, uint8_t& bits) {
    // Each item must be larger than the one before, which both orders the list and forbids
    // repeats. "0,2,5" sets bits 0, 2 and 5 (bits = 37), while "2,2" and "2,1" are refused. "1,"
    // ends in an empty item that ReadOrdinal refuses as no number. bits is reset first, so a
    // caller may pass the same variable for both lists.
    if (text.empty())
        return u"Im Modell-Code fehlen die " + std::u16string(label) + u".";
    bits = 0;
    int previous = -1;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u',', start);
        const std::u16string_view item =
            text.substr(start, end == std::u16string_view::npos ? end : end - start);
        int value = 0;
        if (Fehler fehler = ReadOrdinal(item, itemLabel, last, value); !fehler.empty())
            return fehler;
        if (value <= previous)
            return u"Im Modell-Code stehen die " + std::u16string(label) + u" " + Quoted(text) +
                   u" nicht aufsteigend und je einmal.";
        previous = value;
        bits = static_cast<uint8_t>(bits | (1u << value));
        if (end == std::u16string_view::npos)
            return {};
        start = end + 1;
    }
}

// [-] digits mark six digits, with the mark "." or "," or a non-ASCII character.
Fehler CheckKoordinate(std::u16string_view text, std::u16string_view label, char16_t& mark) {
    // Accepts the shape KoordinateText writes: an optional "-", at least one digit, the mark, then
    // exactly six digits, as in "-7.250000" or "52,500000". "52.5", "+1.000000" and "1e5" are
    // refused. Any non-ASCII mark that is not a surrogate passes, because a builder's
    // decimalSeparator may be such a character.
    const std::u16string refusal = u"Die " + std::u16string(label) + u" " + Quoted(text) +
                                   u" ist keine Koordinate wie 52.500000.";
    std::size_t pos = text.starts_with(u'-') ? 1 : 0;
    const std::size_t firstDigit = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    // Requiring pos + 7 to equal the size leaves room for the mark and six digits, and guarantees
    // that text[pos] exists.
    if (pos == firstDigit || pos + 7 != text.size())
        return refusal;
    const char16_t c = text[pos];
    if (!(c == u'.' || c == u',' || (c >= 0x80 && !IsHigh(c) && !IsLow(c))))
        return refusal;
    if (!std::all_of(text.begin() + static_cast<std::ptrdiff_t>(pos) + 1, text.end(), IsDigit))
        return refusal;
    mark = c;
    return {};
}

// "dd.mm.yyyy", a day of the Gregorian calendar from the year 1 on.
std::optional<TDatum> ReadDatum(std::u16string_view text) {
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return std::nullopt;
    // A non-digit makes its part -1, which the range test below refuses because every part must be
    // at least 1.
    const auto number = [&text](std::size_t from, std::size_t count) -> int32_t {
        int32_t value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (!IsDigit(text[i]))
                return -1;
            value = value * 10 + (text[i] - u'0');
        }
        return value;
    };
    // The text runs day, month, year while TDatum lists the year first, hence the offsets 6, 3 and
    // 0.
    const TDatum datum{number(6, 4), number(3, 2), number(0, 2)};
    if (datum.Jahr < 1 || datum.Monat < 1 || datum.Monat > 12 || datum.Tag < 1)
        return std::nullopt;
    static constexpr std::array<int32_t, 12> kDays = {31, 28, 31, 30, 31, 30,
                                                      31, 31, 30, 31, 30, 31};
    // Under the Gregorian rule, years divisible by 100 but not by 400 are not leap years, so day
    // 29 of month 2 is refused for them.
    const bool leap = (datum.Jahr % 4 == 0 && datum.Jahr % 100 != 0) || datum.Jahr % 400 == 0;
    const int32_t days =
        kDays[static_cast<std::size_t>(datum.Monat - 1)] + (datum.Monat == 2 && leap ? 1 : 0);
    if (datum.Tag > days)
        return std::nullopt;
    return datum;
}

// ---- Site part ----

// The six fields of a site part whose name is not blank.
Fehler ReadGelaende(const Fields& fields, std::size_t first, TGelesenerPayload& payload) {
    // fields must hold at least first + 6 entries, which both callers check first. All field tests
    // run before anything is written to payload; the rebuild test runs after, and on refusal
    // ParsePayload discards the payload anyway.
    static constexpr std::array<std::u16string_view, 4> kLabels = {u"Bezeichnung", u"Straße",
                                                                   u"Plz", u"Ort"};
    for (std::size_t i = 0; i < kLabels.size(); ++i)
        if (Fehler fehler = CheckTrimmed(fields[first + i], kLabels[i]); !fehler.empty())
            return fehler;
    // This runs after the trimming test, so a name made of blanks gets the trimming message
    // instead of this one.
    if (fields[first].empty())
        return u"Im Code fehlt die Geländebezeichnung.";
    char16_t latitudeMark = 0;
    char16_t longitudeMark = 0;
    if (Fehler fehler = CheckKoordinate(fields[first + 4], u"Latitude", latitudeMark);
        !fehler.empty())
        return fehler;
    if (Fehler fehler = CheckKoordinate(fields[first + 5], u"Longitude", longitudeMark);
        !fehler.empty())
        return fehler;
    // Both coordinates must share one mark because the rebuild writes both with the single
    // DecimalSeparator.
    if (latitudeMark != longitudeMark)
        return u"Latitude und Longitude tragen verschiedene Dezimalzeichen.";

    TGelaendeFelder& gelaende = payload.Gelaende;
    gelaende.Ortsbezeichnung = fields[first];
    gelaende.OrtStrasse = fields[first + 1];
    gelaende.OrtPlz = fields[first + 2];
    gelaende.OrtOrt = fields[first + 3];
    gelaende.Latitude = fields[first + 4];
    gelaende.Longitude = fields[first + 5];
    payload.GelaendeVorhanden = true;
    // The mark found becomes the separator that BuiltAgain passes to the builders, so a text
    // written with "," is rebuilt with ",".
    payload.DecimalSeparator = latitudeMark;

    // Only numbers the builder writes itself come back out unchanged (no leading zeros, no
    // "-0.000000", no digits beyond a double's precision).
    std::u16string carried(fields[first]);
    for (std::size_t i = first + 1; i < first + 6; ++i)
        carried += u";" + std::u16string(fields[i]);
    // MakeGelaendeText parses the coordinates with latitudeMark as separator and writes them
    // again. "052.500000" or "-0.000000" therefore comes back as "52.500000" or "0.000000" and no
    // longer matches.
    if (MakeGelaendeText(gelaende, latitudeMark) != carried)
        return u"Die Koordinaten " + Quoted(fields[first + 4]) + u" und " +
               Quoted(fields[first + 5]) +
               u" sind nicht so geschrieben, wie KVEX "
               u"QR-Rozazivazudur sie schreibt.";
    return {};
}

// ---- The three payloads ----

Fehler ReadFtp(std::u16string_view scrambled, TGelesenerPayload& payload) {
    // Scrambling again with the same key undoes the builder's XOR, and only then do the ";"
    // separators appear.
    const std::u16string plain = ScrambleQrText(std::u16string(scrambled), PayloadScrambleKey);
    const Fields fields = Split(plain);
    // Thirteen fields are five server fields, guest date, mode and six site fields. Eleven replace
    // the six site fields with the four empty fields of ";;;".
    if (fields.size() != 13 && fields.size() != 11)
        return u"Der Server-Code ist abgeschnitten oder zu lang: " +
               utf16::Decimal(static_cast<uint32_t>(fields.size())) +
               u" statt 13 Felder (ohne Gelände 11).";

    static constexpr std::array<std::u16string_view, 5> kLabels = {
        u"SFTP Server", u"SFTP Benutzer", u"SFTP Passwort", u"SFTP Port", u"SFTP Verzeichnis"};
    // Server fields are tested only for being empty, not for blanks, because the builder carries
    // them untrimmed.
    for (std::size_t i = 0; i < kLabels.size(); ++i)
        if (fields[i].empty())
            return u"Im Server-Code ist das Feld \"" + std::u16string(kLabels[i]) + u"\" leer.";
    TFtpFelder& ftp = payload.Ftp;
    ftp.FtpServer = fields[0];
    ftp.FtpBenutzer = fields[1];
    ftp.FtpPasswort = fields[2];
    ftp.FtpPort = fields[3];
    ftp.FtpVerzeichnis = fields[4];

    // "0" means no guest access and leaves GastDatum as it is. Anything else must be a date
    // ReadDatum accepts, and FtpGastZugang then follows whether one was read.
    if (fields[5] != u"0") {
        payload.GastDatum = ReadDatum(fields[5]);
        if (!payload.GastDatum)
            return u"Das Feld des Gastzugangs " + Quoted(fields[5]) +
                   u" ist weder 0 noch ein Datum TT.MM.JJJJ.";
    }
    ftp.FtpGastZugang = payload.GastDatum.has_value();

    if (fields[6] != u"T" && fields[6] != u"F")
        return u"Der Modus " + Quoted(fields[6]) + u" ist weder T (FTPS) noch F (SFTP).";
    ftp.FtpsMode = fields[6] == u"T";

    if (fields.size() == 11) {
        // ";;;": the site name was blank, and nothing else of the site travels.
        for (std::size_t i = 7; i < 11; ++i)
            if (!fields[i].empty())
                return u"Ohne Geländebezeichnung trägt der Server-Code keine weiteren "
                       u"Geländefelder.";
        return {};
    }
    return ReadGelaende(fields, 7, payload);
}

Fehler ReadGelaendePayload(std::u16string_view text, TGelesenerPayload& payload) {
    const Fields fields = Split(text);
    if (fields.size() != 6)
        return u"Der Gelände-Code ist abgeschnitten oder zu lang: " +
               utf16::Decimal(static_cast<uint32_t>(fields.size())) + u" statt 6 Felder.";
    return ReadGelaende(fields, 0, payload);
}

Fehler ReadModell(std::u16string_view text, TGelesenerPayload& payload) {
    // Each builder field ends with ";", so the last one is cut off before splitting;
    // "M0;E1;G2;F0;K;S;B;N0;" then gives exactly eight fields.
    if (!text.ends_with(u';'))
        return u"Der Modell-Code ist abgeschnitten: er endet nicht mit \";\".";
    Fields fields = Split(text.substr(0, text.size() - 1));
    if (fields.size() != 8)
        return u"Der Modell-Code ist abgeschnitten oder zu lang: " +
               utf16::Decimal(static_cast<uint32_t>(fields.size())) + u" statt 8 Felder.";
    static constexpr std::u16string_view kLetters = u"MEGFKSBN";
    // Each field must start with its letter in the order M, E, G, F, K, S, B, N. The letter is
    // then removed from the view, which is why `fields` is not const.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].empty() || fields[i][0] != kLetters[i])
            return u"Im Modell-Code steht an Stelle " +
                   utf16::Decimal(static_cast<uint32_t>(i + 1)) + u" " + Quoted(fields[i]) +
                   u", erwartet wird das Feld \"" + std::u16string(1, kLetters[i]) + u"\".";
        fields[i].remove_prefix(1);
    }

    TModellFelder& modell = payload.Modell;
    // This variable is reused for both lists; ReadOrdinalList resets it before filling it.
    uint8_t bits = 0;
    if (Fehler fehler = ReadOrdinalList(fields[0], u"Modelltypen", u"Modelltyp",
                                        MemberCount<TFlugModellTyp> - 1, bits);
        !fehler.empty())
        return fehler;
    modell.ModellTypen = TFlugModellTypen(bits);
    if (Fehler fehler = ReadOrdinalList(fields[1], u"Motortypen", u"Motortyp",
                                        MemberCount<TModellMotorTyp> - 1, bits);
        !fehler.empty())
        return fehler;
    modell.MotorTypen = TModellMotorTypen(bits);
    if (Fehler fehler = ReadOrdinal(fields[2], u"Gewichtsklasse", MemberCount<TGewichtsKlasse> - 1,
                                    modell.Gewichtsklasse);
        !fehler.empty())
        return fehler;
    if (Fehler fehler =
            ReadOrdinal(fields[3], u"Frequenz", MemberCount<TFrequenz> - 1, modell.Frequenz);
        !fehler.empty())
        return fehler;

    static constexpr std::array<std::u16string_view, 3> kLabels = {u"Kanal", u"Pilotenname",
                                                                   u"Bezeichnung"};
    // Kanal, Pilotenname and Bezeichnung may be empty but must be trimmed, as the builder carries
    // them.
    for (std::size_t i = 0; i < kLabels.size(); ++i)
        if (Fehler fehler = CheckTrimmed(fields[4 + i], kLabels[i]); !fehler.empty())
            return fehler;
    modell.Kanal = fields[4];
    modell.Pilotenname = fields[5];
    modell.ModellBezeichnung = fields[6];

    // Only "0" or "1" is accepted, matching the builder's "N0;" and "N1;".
    if (fields[7] != u"0" && fields[7] != u"1")
        return u"Der Schulungsnachweis " + Quoted(fields[7]) + u" ist weder 0 noch 1.";
    modell.SchulungsnachweisVorhanden = fields[7] == u"1";
    return {};
}

// The payload the builders write for what was read, with the guest date and decimal mark the
// text carries; empty when a builder refuses the records.
std::u16string BuiltAgain(const TGelesenerPayload& payload) {
    // A builder's refusal yields the empty text, which never equals a scanned text because
    // ParsePayload refuses the empty text first. An Art outside the three cases also gives the
    // empty text.
    switch (payload.Art) {
    case TPayloadArt::paFtp:
        // Without a guest access no date is written, so any day will do.
        return MakeFtpQrText(payload.Ftp, payload.Gelaende, payload.GastDatum.value_or(TDatum{}),
                             payload.DecimalSeparator)
            .Text;
    case TPayloadArt::paGelaende:
        return MakeGelaendeQrText(payload.Gelaende, payload.DecimalSeparator).Text;
    case TPayloadArt::paModell:
        return MakeModellQrText(payload.Modell).Text;
    }
    return {};
}

} // namespace

// The empty text and unpaired surrogates are refused before any tag is looked at.
TPayloadLesung ParsePayload(std::u16string_view text) {
    if (text.empty())
        return {std::nullopt, u"Der QR-Code enthält keinen Text."};
    if (HasUnpairedSurrogate(text))
        return {std::nullopt, u"Der QR-Code enthält ungültige Zeichen."};

    TGelesenerPayload payload;
    Fehler fehler;
    // Tags are matched case-sensitively, unlike FremderCode's prefixes. "Timer#" sets
    // Einzelflugerfassung, which makes the rebuild write "Timer#" again.
    if (text.starts_with(TagFtp)) {
        payload.Art = TPayloadArt::paFtp;
        fehler = ReadFtp(text.substr(TagFtp.size()), payload);
    } else if (text.starts_with(TagGelaende)) {
        payload.Art = TPayloadArt::paGelaende;
        fehler = ReadGelaendePayload(text.substr(TagGelaende.size()), payload);
    } else if (text.starts_with(TagModell) || text.starts_with(TagTimer)) {
        payload.Art = TPayloadArt::paModell;
        payload.Modell.Einzelflugerfassung = text.starts_with(TagTimer);
        fehler = ReadModell(
            text.substr(payload.Modell.Einzelflugerfassung ? TagTimer.size() : TagModell.size()),
            payload);
    } else {
        fehler = FremderCode(text);
    }
    // A field message returns before the rebuild runs, so the more specific reason is the one
    // shown.
    if (!fehler.empty())
        return {std::nullopt, fehler};
    // The field checks above name what is wrong; this is what guarantees that only texts the
    // builders write come through, whatever a field check might let pass.
    if (BuiltAgain(payload) != text)
        return {std::nullopt,
                u"Der QR-Code stammt nicht in dieser Form von KVEX QR-Rozazivazudur."};
    return {payload, {}};
}
