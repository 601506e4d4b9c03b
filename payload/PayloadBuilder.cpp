/*
 * Turns the form's records into payload texts and reads the coordinates typed into them. Each
 * Make…QrText builder checks its required fields first, then gathers every text field it will
 * carry as TCarriedField entries in payload order and refuses the first one that holds a ";". Only
 * after that does it join the fields. Coordinates go in through StrToKoordinate, which maps any
 * accepted notation to ASCII for from_chars, and come out through KoordinateText, so every value
 * is rewritten in one fixed form. No function keeps state between calls.
 */
#include "PayloadBuilder.h"

#include "Utf16Helpers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// ParsePayload matches its own copies of these literals and compares the scanned text with what
// these builders write, so a change on one side alone makes every such payload unreadable.
constexpr std::u16string_view TagFtp = u"KTX_FtpQR#";
constexpr std::u16string_view TagGelaende = u"Gelaende#";
constexpr std::u16string_view TagModell = u"Modell#";
constexpr std::u16string_view TagTimer = u"Timer#";

// Code units of 32 or below all count, so tabs and line breaks go as well as blanks: " Ost\t"
// gives "Ost", and a text of blanks only gives the empty text.
std::u16string Trimmed(std::u16string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    return std::u16string(text.substr(first, last - first));
}

TPayloadResult Refused(std::u16string_view message) {
    return {{}, std::u16string(message)};
}

// ---- Coordinates ----

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Checks `text` against the accepted notation (mark = the one decimal mark left after
// normalising) and rewrites it as plain ASCII for from_chars; empty when unreadable.
std::string CanonicalNumber(std::u16string_view text, char16_t mark) {
    // Only a "-" sign is copied, the mark becomes ".", and a second mark ends the mantissa, which
    // then fails the end check below. With mark ",", "-,5" becomes "-0.5", "3," becomes "3.0" and
    // "1,2,3" gives the empty text.
    std::string mantissa, exponent;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        if (text[pos] == u'-')
            mantissa += '-';
        ++pos;
    }
    bool seenMark = false;
    bool seenDigit = false;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos];
        if (IsDigit(c)) {
            mantissa += static_cast<char>(c);
            seenDigit = true;
        } else if (c == mark && !seenMark) {
            mantissa += '.';
            seenMark = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return {};
    // The optional exponent sign must be followed by at least one digit: "1e5" stays "1e5", while
    // "1e" and "1e+" give the empty text.
    if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        exponent += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
            exponent += static_cast<char>(text[pos++]);
        const std::size_t firstDigit = pos;
        while (pos < text.size() && IsDigit(text[pos]))
            exponent += static_cast<char>(text[pos++]);
        if (pos == firstDigit)
            return {};
    }
    // Anything left over, such as a blank or a thousands separator, makes the whole text
    // unreadable instead of reading only its start.
    if (pos != text.size())
        return {};
    // from_chars wants a digit on each side of the point.
    if (mantissa.ends_with('.'))
        mantissa += '0';
    const std::size_t point = mantissa.find('.');
    std::string number;
    if (point != std::string::npos && (point == 0 || mantissa[point - 1] == '-')) {
        // Built piecewise: gcc 12 warns falsely (-Wrestrict) on an in-place insert here.
        number.append(mantissa, 0, point).append(1, '0').append(mantissa, point);
    } else {
        number = mantissa;
    }
    return number + exponent;
}

// A non-finite value is written "0.000000". to_chars ignores the process locale, and the "." it
// writes is then replaced, so 52.5 with "," gives "52,500000".
std::u16string KoordinateText(double value, char16_t decimalSeparator) {
    if (!std::isfinite(value))
        value = 0.0;
    // Largest finite double: 309 integer digits, sign, point, six decimals.
    char buffer[330];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string ascii(buffer, result.ptr);
    // Tiny negatives round to zero; write that zero without a sign.
    if (ascii.find_first_of("123456789") == std::string::npos && ascii.starts_with('-'))
        ascii.erase(0, 1);
    std::u16string text = utf16::FromAscii(ascii);
    for (char16_t& c : text)
        if (c == u'.')
            c = decimalSeparator;
    return text;
}

// ---- Fields checked for ";" ----

struct TCarriedField {
    std::u16string_view Label;
    std::u16string Text; // exactly as the payload carries it
};

// Adds the four site text fields trimmed, exactly as MakeGelaendeText writes them. The coordinates
// are left out because KoordinateText writes them anew from a number.
void AppendCarriedSiteFields(const TGelaendeFelder& gelaende, std::vector<TCarriedField>& fields) {
    if (Trimmed(gelaende.Ortsbezeichnung).empty())
        return; // the site part is ";;;" and carries none of them
    fields.push_back({u"Bezeichnung", Trimmed(gelaende.Ortsbezeichnung)});
    fields.push_back({u"Straße", Trimmed(gelaende.OrtStrasse)});
    fields.push_back({u"Plz", Trimmed(gelaende.OrtPlz)});
    fields.push_back({u"Ort", Trimmed(gelaende.OrtOrt)});
}

// The message naming the first field (in payload order) that holds a ";", or empty.
std::u16string SemicolonMessage(const std::vector<TCarriedField>& fields) {
    for (const TCarriedField& field : fields)
        if (field.Text.find(u';') != std::u16string::npos)
            return MsgZeichenNichtErlaubt(field.Label);
    return {};
}

// value zero-padded to at least `width` digits.
std::u16string Padded(int32_t value, std::size_t width) {
    // The magnitude is taken in 64 bits so that INT32_MIN cannot overflow std::abs. Longer numbers
    // are never cut, and the sign goes before the zeros: 7 at width 2 gives "07", -5 gives "-05"
    // and 123 gives "123".
    std::u16string digits = utf16::Decimal(static_cast<uint32_t>(std::abs(int64_t{value})));
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), u'0');
    return value < 0 ? u"-" + digits : digits;
}

std::u16string DatumText(const TDatum& datum) {
    // Writes the exact 2.2.4 shape that ReadDatum accepts: Tag 3 and Monat 9 give "03.09.", and
    // the year 987 gives "0987".
    return Padded(datum.Tag, 2) + u"." + Padded(datum.Monat, 2) + u"." + Padded(datum.Jahr, 4);
}

} // namespace

std::u16string MsgZeichenNichtErlaubt(std::u16string_view feldName) {
    return u"Das Zeichen \";\" ist im Feld \"" + std::u16string(feldName) + u"\" nicht erlaubt!";
}

double StrToKoordinate(const std::u16string& text, char16_t decimalSeparator) {
    if (text.empty())
        return 0.0;
    // Both marks are accepted whatever the regional settings say, also where their separator is
    // neither (e.g. U+066B): normalise each to theirs.
    std::u16string normalised = text;
    for (char16_t& c : normalised) {
        if (c == u'.' || c == u',')
            c = decimalSeparator;
    }
    const std::string ascii = CanonicalNumber(normalised, decimalSeparator);
    if (ascii.empty())
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size() ||
        !std::isfinite(value))
        return 0.0;
    return value;
}

// Coordinates are parsed and written again, so any accepted notation comes out in the fixed form
// and an unreadable one as "0.000000"; " 52,5 " with separator "." gives "52.500000". A blank name
// gives ";;;", four empty fields, and drops every other site field.
std::u16string MakeGelaendeText(const TGelaendeFelder& gelaende, char16_t decimalSeparator) {
    const std::u16string name = Trimmed(gelaende.Ortsbezeichnung);
    if (name.empty())
        return u";;;";
    const double latitude = StrToKoordinate(Trimmed(gelaende.Latitude), decimalSeparator);
    const double longitude = StrToKoordinate(Trimmed(gelaende.Longitude), decimalSeparator);
    return name + u";" + Trimmed(gelaende.OrtStrasse) + u";" + Trimmed(gelaende.OrtPlz) + u";" +
           Trimmed(gelaende.OrtOrt) + u";" + KoordinateText(latitude, decimalSeparator) + u";" +
           KoordinateText(longitude, decimalSeparator);
}

// The emptiness test runs before the ";" test, so an empty field wins over a ";". The plain text
// has 13 fields with a site name (five server fields, guest date, mode and six site fields) and 11
// without it. ReadFtp accepts only these two counts.
TPayloadResult MakeFtpQrText(const TFtpFelder& ftp, const TGelaendeFelder& gelaende,
                             const TDatum& heute, char16_t decimalSeparator) {
    std::vector<TCarriedField> fields = {{u"SFTP Server", ftp.FtpServer},
                                         {u"SFTP Benutzer", ftp.FtpBenutzer},
                                         {u"SFTP Passwort", ftp.FtpPasswort},
                                         {u"SFTP Port", ftp.FtpPort},
                                         {u"SFTP Verzeichnis", ftp.FtpVerzeichnis}};
    for (const TCarriedField& field : fields)
        if (field.Text.empty())
            return Refused(MsgFtpFelderFehlen);
    AppendCarriedSiteFields(gelaende, fields);
    if (std::u16string message = SemicolonMessage(fields); !message.empty())
        return Refused(message);

    std::u16string plain = ftp.FtpServer + u";" + ftp.FtpBenutzer + u";" + ftp.FtpPasswort + u";" +
                           ftp.FtpPort + u";" + ftp.FtpVerzeichnis + u";";
    // "0" stands for no guest access; ReadFtp reads a date here back with ReadDatum.
    plain += ftp.FtpGastZugang ? DatumText(heute) : u"0";
    plain += ftp.FtpsMode ? u";T;" : u";F;";
    plain += MakeGelaendeText(gelaende, decimalSeparator);
    // The tag stays unscrambled so that ParsePayload can recognise it first. Every ";" is above
    // 31, so the separators are scrambled along with the fields.
    return {std::u16string(TagFtp) + ScrambleQrText(plain, PayloadScrambleKey), {}};
}

TPayloadResult MakeGelaendeQrText(const TGelaendeFelder& gelaende, char16_t decimalSeparator) {
    if (Trimmed(gelaende.Ortsbezeichnung).empty())
        return Refused(MsgKeineGelaendebezeichnung);
    std::vector<TCarriedField> fields;
    AppendCarriedSiteFields(gelaende, fields);
    if (std::u16string message = SemicolonMessage(fields); !message.empty())
        return Refused(message);
    return {std::u16string(TagGelaende) + MakeGelaendeText(gelaende, decimalSeparator), {}};
}

TPayloadResult MakeModellQrText(const TModellFelder& modell) {
    if (modell.ModellTypen.Empty() || modell.MotorTypen.Empty())
        return Refused(MsgKeineModelldaten);
    // The same trimmed texts are checked here and later written from this vector, so the text
    // checked is exactly the text carried.
    const std::vector<TCarriedField> fields = {{u"Kanal", Trimmed(modell.Kanal)},
                                               {u"Pilotenname", Trimmed(modell.Pilotenname)},
                                               {u"Bezeichnung", Trimmed(modell.ModellBezeichnung)}};
    if (std::u16string message = SemicolonMessage(fields); !message.empty())
        return Refused(message);

    std::u16string text(modell.Einzelflugerfassung ? TagTimer : TagModell);
    // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on `u"M" + temporary + u";"`.
    const auto append = [&text](char16_t tag, const std::u16string& value) {
        text += tag;
        text += value;
        text += u';';
    };
    append(u'M', FlugModellTypenToText(modell.ModellTypen, true, false, u","));
    append(u'E', ModellMotorTypenToText(modell.MotorTypen, true, false, u","));
    // Only the low eight bits are written, so 256 gives "0"; ReadOrdinal later refuses any value
    // above the enumeration's last ordinal.
    append(u'G', utf16::Decimal(static_cast<uint8_t>(modell.Gewichtsklasse)));
    append(u'F', utf16::Decimal(static_cast<uint8_t>(modell.Frequenz)));
    append(u'K', fields[0].Text);
    append(u'S', fields[1].Text);
    append(u'B', fields[2].Text);
    text += modell.SchulungsnachweisVorhanden ? u"N1;" : u"N0;";
    return {text, {}};
}

// With PayloadScrambleKey 31, each unit above 31 has its five lowest bits flipped: "A" (0x41)
// becomes "^" (0x5E) and ";" (0x3B) becomes "$" (0x24). A negative key is cast to unsigned first,
// so -1 also gives mask 31. XOR with the same mask undoes itself, which is how ReadFtp
// unscrambles.
std::u16string ScrambleQrText(const std::u16string& text, int32_t key) {
    // Only the five lowest bits: code units above 31 stay above 31, surrogates stay surrogates.
    const auto mask = static_cast<char16_t>(static_cast<uint32_t>(key) & 31u);
    std::u16string result = text;
    for (char16_t& unit : result)
        if (unit > 31)
            unit = static_cast<char16_t>(unit ^ mask);
    return result;
}
