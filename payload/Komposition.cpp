/*
 * Merges a letter followed by a combining mark into the single precomposed letter of
 * U+00C0–U+017F, when the pair has a row in the table. Text is walked one UTF-16 unit at a time.
 * Each mark is tried against the last unit already written, and a mark without a row is kept as it
 * stands.
 */
#include "Komposition.h"

#include <algorithm>
#include <iterator>

namespace {

// One row: Basis followed directly by Zeichen composes to Ergebnis.
struct TKomposition {
    char16_t Basis;
    char16_t Zeichen; // the combining mark
    char16_t Ergebnis;
};

// Every letter of U+00C0–U+017F whose canonical decomposition is an ASCII letter and one
// combining mark, grouped by mark.
// clang-format off
constexpr TKomposition Kompositionen[] = {
    // U+0300 combining grave accent
    {u'A', 0x0300, u'À'}, {u'E', 0x0300, u'È'}, {u'I', 0x0300, u'Ì'}, {u'O', 0x0300, u'Ò'},
    {u'U', 0x0300, u'Ù'}, {u'a', 0x0300, u'à'}, {u'e', 0x0300, u'è'}, {u'i', 0x0300, u'ì'},
    {u'o', 0x0300, u'ò'}, {u'u', 0x0300, u'ù'},
    // U+0301 combining acute accent
    {u'A', 0x0301, u'Á'}, {u'C', 0x0301, u'Ć'}, {u'E', 0x0301, u'É'}, {u'I', 0x0301, u'Í'},
    {u'L', 0x0301, u'Ĺ'}, {u'N', 0x0301, u'Ń'}, {u'O', 0x0301, u'Ó'}, {u'R', 0x0301, u'Ŕ'},
    {u'S', 0x0301, u'Ś'}, {u'U', 0x0301, u'Ú'}, {u'Y', 0x0301, u'Ý'}, {u'Z', 0x0301, u'Ź'},
    {u'a', 0x0301, u'á'}, {u'c', 0x0301, u'ć'}, {u'e', 0x0301, u'é'}, {u'i', 0x0301, u'í'},
    {u'l', 0x0301, u'ĺ'}, {u'n', 0x0301, u'ń'}, {u'o', 0x0301, u'ó'}, {u'r', 0x0301, u'ŕ'},
    {u's', 0x0301, u'ś'}, {u'u', 0x0301, u'ú'}, {u'y', 0x0301, u'ý'}, {u'z', 0x0301, u'ź'},
    // U+0302 combining circumflex accent
    {u'A', 0x0302, u'Â'}, {u'C', 0x0302, u'Ĉ'}, {u'E', 0x0302, u'Ê'}, {u'G', 0x0302, u'Ĝ'},
    {u'H', 0x0302, u'Ĥ'}, {u'I', 0x0302, u'Î'}, {u'J', 0x0302, u'Ĵ'}, {u'O', 0x0302, u'Ô'},
    {u'S', 0x0302, u'Ŝ'}, {u'U', 0x0302, u'Û'}, {u'W', 0x0302, u'Ŵ'}, {u'Y', 0x0302, u'Ŷ'},
    {u'a', 0x0302, u'â'}, {u'c', 0x0302, u'ĉ'}, {u'e', 0x0302, u'ê'}, {u'g', 0x0302, u'ĝ'},
    {u'h', 0x0302, u'ĥ'}, {u'i', 0x0302, u'î'}, {u'j', 0x0302, u'ĵ'}, {u'o', 0x0302, u'ô'},
    {u's', 0x0302, u'ŝ'}, {u'u', 0x0302, u'û'}, {u'w', 0x0302, u'ŵ'}, {u'y', 0x0302, u'ŷ'},
    // U+0303 combining tilde
    {u'A', 0x0303, u'Ã'}, {u'I', 0x0303, u'Ĩ'}, {u'N', 0x0303, u'Ñ'}, {u'O', 0x0303, u'Õ'},
    {u'U', 0x0303, u'Ũ'}, {u'a', 0x0303, u'ã'}, {u'i', 0x0303, u'ĩ'}, {u'n', 0x0303, u'ñ'},
    {u'o', 0x0303, u'õ'}, {u'u', 0x0303, u'ũ'},
    // U+0304 combining macron
    {u'A', 0x0304, u'Ā'}, {u'E', 0x0304, u'Ē'}, {u'I', 0x0304, u'Ī'}, {u'O', 0x0304, u'Ō'},
    {u'U', 0x0304, u'Ū'}, {u'a', 0x0304, u'ā'}, {u'e', 0x0304, u'ē'}, {u'i', 0x0304, u'ī'},
    {u'o', 0x0304, u'ō'}, {u'u', 0x0304, u'ū'},
    // U+0306 combining breve
    {u'A', 0x0306, u'Ă'}, {u'E', 0x0306, u'Ĕ'}, {u'G', 0x0306, u'Ğ'}, {u'I', 0x0306, u'Ĭ'},
    {u'O', 0x0306, u'Ŏ'}, {u'U', 0x0306, u'Ŭ'}, {u'a', 0x0306, u'ă'}, {u'e', 0x0306, u'ĕ'},
    {u'g', 0x0306, u'ğ'}, {u'i', 0x0306, u'ĭ'}, {u'o', 0x0306, u'ŏ'}, {u'u', 0x0306, u'ŭ'},
    // U+0307 combining dot above
    {u'C', 0x0307, u'Ċ'}, {u'E', 0x0307, u'Ė'}, {u'G', 0x0307, u'Ġ'}, {u'I', 0x0307, u'İ'},
    {u'Z', 0x0307, u'Ż'}, {u'c', 0x0307, u'ċ'}, {u'e', 0x0307, u'ė'}, {u'g', 0x0307, u'ġ'},
    {u'z', 0x0307, u'ż'},
    // U+0308 combining diaeresis
    {u'A', 0x0308, u'Ä'}, {u'E', 0x0308, u'Ë'}, {u'I', 0x0308, u'Ï'}, {u'O', 0x0308, u'Ö'},
    {u'U', 0x0308, u'Ü'}, {u'Y', 0x0308, u'Ÿ'}, {u'a', 0x0308, u'ä'}, {u'e', 0x0308, u'ë'},
    {u'i', 0x0308, u'ï'}, {u'o', 0x0308, u'ö'}, {u'u', 0x0308, u'ü'}, {u'y', 0x0308, u'ÿ'},
    // U+030A combining ring above
    {u'A', 0x030A, u'Å'}, {u'U', 0x030A, u'Ů'}, {u'a', 0x030A, u'å'}, {u'u', 0x030A, u'ů'},
    // U+030B combining double acute accent
    {u'O', 0x030B, u'Ő'}, {u'U', 0x030B, u'Ű'}, {u'o', 0x030B, u'ő'}, {u'u', 0x030B, u'ű'},
    // U+030C combining caron
    {u'C', 0x030C, u'Č'}, {u'D', 0x030C, u'Ď'}, {u'E', 0x030C, u'Ě'}, {u'L', 0x030C, u'Ľ'},
    {u'N', 0x030C, u'Ň'}, {u'R', 0x030C, u'Ř'}, {u'S', 0x030C, u'Š'}, {u'T', 0x030C, u'Ť'},
    {u'Z', 0x030C, u'Ž'}, {u'c', 0x030C, u'č'}, {u'd', 0x030C, u'ď'}, {u'e', 0x030C, u'ě'},
    {u'l', 0x030C, u'ľ'}, {u'n', 0x030C, u'ň'}, {u'r', 0x030C, u'ř'}, {u's', 0x030C, u'š'},
    {u't', 0x030C, u'ť'}, {u'z', 0x030C, u'ž'},
    // U+0327 combining cedilla
    {u'C', 0x0327, u'Ç'}, {u'G', 0x0327, u'Ģ'}, {u'K', 0x0327, u'Ķ'}, {u'L', 0x0327, u'Ļ'},
    {u'N', 0x0327, u'Ņ'}, {u'R', 0x0327, u'Ŗ'}, {u'S', 0x0327, u'Ş'}, {u'T', 0x0327, u'Ţ'},
    {u'c', 0x0327, u'ç'}, {u'g', 0x0327, u'ģ'}, {u'k', 0x0327, u'ķ'}, {u'l', 0x0327, u'ļ'},
    {u'n', 0x0327, u'ņ'}, {u'r', 0x0327, u'ŗ'}, {u's', 0x0327, u'ş'}, {u't', 0x0327, u'ţ'},
    // U+0328 combining ogonek
    {u'A', 0x0328, u'Ą'}, {u'E', 0x0328, u'Ę'}, {u'I', 0x0328, u'Į'}, {u'U', 0x0328, u'Ų'},
    {u'a', 0x0328, u'ą'}, {u'e', 0x0328, u'ę'}, {u'i', 0x0328, u'į'}, {u'u', 0x0328, u'ų'},
};
// clang-format on
static_assert(std::size(Kompositionen) == 161);

// The Combining Diacritical Marks block. Marks inside it that have no row are copied unchanged.
bool IstKombinierend(char16_t c) {
    return c >= 0x0300 && c <= 0x036F;
}

} // namespace

// The result is built in one pass. A composition replaces the last written unit instead of
// appending, so the result is never longer than the input. Each lookup is a linear search over the
// 161 rows.
std::u16string Komponiert(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (const char16_t c : text) {
        // A mark at the very start has no base and is copied as it is.
        if (IstKombinierend(c) && !result.empty()) {
            // The base is the last unit written, which may already be composed. No Ergebnis is
            // also a Basis, so a second mark stays apart: "a", U+0308, U+0301 gives "ä" followed
            // by U+0301.
            const char16_t basis = result.back();
            const auto* const treffer = std::find_if(
                std::begin(Kompositionen), std::end(Kompositionen),
                [basis, c](const TKomposition& k) { return k.Basis == basis && k.Zeichen == c; });
            if (treffer != std::end(Kompositionen)) {
                // "u" followed by U+0308 becomes the single unit "ü", turning two units into one.
                result.back() = treffer->Ergebnis;
                continue;
            }
        }
        // All other units, surrogates included, are copied unchanged. A mark only composes when it
        // directly follows a base: "c", U+0301, U+0327 gives "ć" followed by U+0327, since the
        // cedilla then follows "ć".
        result += c;
    }
    return result;
}
