/*
 * Recognises, cell by cell, what a spreadsheet leaves in exported text: error values, entries
 * rewritten in scientific notation, malformed or out-of-range coordinates, digit-only cells and
 * "?" placeholders for lost characters. Each public test except FragezeichenVorBuchstabe first
 * trims the cell with Getrimmt. The tests share no state and can be called in any order.
 */
#include "TabellenSchaden.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Drops every code unit up to and including the blank, so tabs, CR and LF at either end go too; an
// all-blank cell becomes empty.
std::u16string_view Getrimmt(std::u16string_view text) {
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ')
        text.remove_suffix(1);
    return text;
}

bool IstZiffer(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Folds only ASCII letters, so GleichOhneGross matches "#wert!" to "#WERT!", but "#ÜBERLAUF!" only
// with the capital Ü as listed.
char16_t Gross(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool GleichOhneGross(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Gross(a[i]) != Gross(b[i]))
            return false;
    return true;
}

// Skips digits from pos; returns how many.
std::size_t Ziffern(std::u16string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && IstZiffer(text[pos]))
        ++pos;
    return pos - start;
}

// Excel (English and German, older and newer) and LibreOffice, as their CSV export writes them.
constexpr std::u16string_view Fehlerwerte[] = {
    u"#NULL!",      u"#DIV/0!",       u"#VALUE!",     u"#REF!",       u"#NAME?",  u"#NUM!",
    u"#N/A",        u"#GETTING_DATA", u"#SPILL!",     u"#CALC!",      u"#FIELD!", u"#BLOCKED!",
    u"#CONNECT!",   u"#BUSY!",        u"#UNKNOWN!",   u"#WERT!",      u"#BEZUG!", u"#ZAHL!",
    u"#NV",         u"#LEER!",        u"#ÜBERLAUF!",  u"#BERECHNEN!", u"#FELD!",  u"#BLOCKIERT!",
    u"#VERBINDEN!", u"#AUSGELASTET!", u"#UNBEKANNT!",
};

} // namespace

bool IstFehlerwert(std::u16string_view zelle) {
    const std::u16string_view text = Getrimmt(zelle);
    if (text.empty())
        return false;
    // A cell of nothing but "#", e.g. "###", is a column too narrow for its number; an empty cell
    // was already rejected above.
    if (text.find_first_not_of(u'#') == std::u16string_view::npos)
        return true;
    for (const std::u16string_view wert : Fehlerwerte)
        if (GleichOhneGross(text, wert))
            return true;
    // The prefix matches without regard to case and must be followed by at least one digit and
    // nothing else: "Err:502" counts, "Err:" and "Err:5x" do not.
    for (const std::u16string_view praefix : {u"Err:", u"Fehler:"}) {
        if (text.size() <= praefix.size() ||
            !GleichOhneGross(text.substr(0, praefix.size()), praefix))
            continue;
        std::size_t pos = praefix.size();
        if (Ziffern(text, pos) > 0 && pos == text.size())
            return true;
    }
    return false;
}

bool IstWissenschaftlicheZahl(std::u16string_view zelle) {
    const std::u16string_view text = Getrimmt(zelle);
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        ++pos;
    if (Ziffern(text, pos) == 0)
        return false;
    // Digits after the mark may be absent, so "1.E+10" still reaches the exponent check.
    if (pos < text.size() && (text[pos] == u'.' || text[pos] == u',')) {
        ++pos;
        Ziffern(text, pos);
    }
    // Spreadsheets write "E", a sign and two digits or more; a user's own "1e5" in a text cell
    // is what was typed and must stay possible.
    if (pos >= text.size() || text[pos] != u'E')
        return false;
    ++pos;
    if (pos >= text.size() || (text[pos] != u'-' && text[pos] != u'+'))
        return false;
    ++pos;
    // "1,00E+05" passes; "1E+5" fails on its single exponent digit and "1E+05x" on the trailing
    // text.
    return Ziffern(text, pos) >= 2 && pos == text.size();
}

TKoordinatenBefund KoordinateGeprueft(std::u16string_view zelle, double grenze) {
    const std::u16string_view text = Getrimmt(zelle);
    if (text.empty())
        return TKoordinatenBefund::Gut;
    // The cell is copied into an ASCII form for from_chars: a leading "+" is dropped and ","
    // becomes ".", so ",5" and "+0,5" both parse as 0.5.
    std::string ascii;
    std::size_t pos = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        if (text[0] == u'-')
            ascii += '-';
        ++pos;
    }
    std::size_t ziffern = 0;
    bool marke = false;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos];
        if (IstZiffer(c)) {
            ascii += static_cast<char>(c);
            ++ziffern;
        } else if ((c == u'.' || c == u',') && !marke) {
            ascii += '.';
            marke = true;
        } else {
            // A second decimal mark, an inner blank, "°" or "E" all end here, so "1.234,5" is
            // KeineZahl rather than a misread value.
            return TKoordinatenBefund::KeineZahl;
        }
    }
    if (ziffern == 0)
        return TKoordinatenBefund::KeineZahl;
    if (ascii.starts_with('.') || ascii.starts_with("-."))
        ascii.insert(ascii.find('.'), 1, '0'); // from_chars wants a digit before the point
    double wert = 0.0;
    const auto ergebnis = std::from_chars(ascii.data(), ascii.data() + ascii.size(), wert);
    // A value from_chars cannot represent counts as out of range, like one beyond grenze: "52123"
    // with grenze 90 gives AusserhalbBereich.
    if (ergebnis.ec != std::errc() || !std::isfinite(wert) || std::fabs(wert) > grenze)
        return TKoordinatenBefund::AusserhalbBereich;
    return TKoordinatenBefund::Gut;
}

bool NurZiffern(std::u16string_view zelle) {
    const std::u16string_view text = Getrimmt(zelle);
    std::size_t pos = 0;
    return Ziffern(text, pos) > 0 && pos == text.size();
}

bool FragezeichenVorBuchstabe(std::u16string_view zelle) {
    // Letters are ASCII and U+00C0–U+024F without × and ÷.
    const auto istBuchstabe = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
               (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7);
    };
    // The last character is never tested as a "?", so a question mark ending the cell never
    // counts.
    for (std::size_t i = 0; i + 1 < zelle.size(); ++i)
        if (zelle[i] == u'?' && istBuchstabe(zelle[i + 1]))
            return true;
    return false;
}
