/*
 * Turns the bit sets of the flight model, motor, weight class and frequency enums into display
 * texts. Each enum has an array of member names indexed by ordinal. SetToText walks those
 * ordinals, and a per-kind lambda makes a name readable by cutting its prefix and passing the rest
 * through Translate.
 */
#include "TorvixConst.h"

#include "SprachenLib.h"
#include "Utf16Helpers.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// Member names in ordinal order; display texts are derived from them.
constexpr std::array<std::u16string_view, MemberCount<TFlugModellTyp>> FlugModellTypNamen = {
    u"fmt_Motorflugzeug", u"fmt_Segler", u"fmt_Hubschrauber", u"fmt_Multikopter",
    u"fmt_Luftschiff",    u"fmt_Ballon", u"fmt_Gleitschirm",  u"fmt_Rakete"};
constexpr std::array<std::u16string_view, MemberCount<TModellMotorTyp>> ModellMotorTypNamen = {
    u"mt_Ohne", u"mt_Elektrisch", u"mt_Verbrenner", u"mt_Turbine", u"mt_Raketenantrieb"};
constexpr std::array<std::u16string_view, MemberCount<TGewichtsKlasse>> GewichtsKlasseNamen = {
    u"gk_bis_250g", u"gk_bis_2kg", u"kg_bis_12kg", u"kg_bis_25kg", u"kg_bis_150kg"};
constexpr std::array<std::u16string_view, MemberCount<TFrequenz>> FrequenzNamen = {
    u"f_2400MHz", u"f_35MHz",   u"f_40MHz",   u"f_868MHz",
    u"f_1900MHz", u"f_5000MHz", u"f_5800MHz", u"f_Sonstige"};

// GHz display of a frequency, or empty where the MHz name is shown instead.
constexpr std::array<std::u16string_view, MemberCount<TFrequenz>> FrequenzGHz = {
    u"2.4GHz", u"", u"", u"", u"1.9GHz", u"5.0GHz", u"5.8GHz", u""};

// Used by the weight and frequency texts; the model and motor texts take the caller's separator
// instead.
constexpr std::u16string_view ListSeparator = u", ";

// The shared algorithm of the family. displayText(i) gives the readable text of member i.
template <std::size_t Count, class DisplayText>
std::u16string SetToText(uint8_t bits, bool asNumbers, bool fullList, std::u16string_view separator,
                         std::u16string_view mark, DisplayText displayText) {
    // Bit i stands for member i; bits at or above Count are never read.
    std::u16string result;
    for (std::size_t i = 0; i < Count; ++i) {
        if (!fullList && ((bits >> i) & 1u) == 0)
            continue;
        if (!result.empty())
            result += separator;
        // With asNumbers only ordinals appear, e.g. bits 0b101 with ", " give "0, 2", and
        // asNumbers takes precedence over fullList. fullList ignores the bits and lists every
        // member as its number, the mark and its text, e.g. "0->" followed by the translated first
        // name.
        if (asNumbers || fullList)
            result += utf16::Decimal(static_cast<uint32_t>(i));
        if (asNumbers)
            continue;
        if (fullList)
            result += mark;
        result += displayText(i);
    }
    return result;
}

// The name without its prefix, "_" as blanks, and each `word` replaced by its translation.
std::u16string NameWithTranslatedWord(std::u16string_view name, std::size_t prefixLength,
                                      const std::u16string& word) {
    // E.g. "gk_bis_250g" with prefix length 3 becomes "bis 250g", and each "bis" in it is then
    // replaced by Translate("bis").
    std::u16string text(name.substr(prefixLength));
    utf16::ReplaceAll(text, u"_", u" ");
    utf16::ReplaceAll(text, word, Translate(word));
    return text;
}

} // namespace

std::u16string FlugModellTypenToText(TFlugModellTypen set, bool asNumbers, bool fullList,
                                     const std::u16string& separator) {
    // substr(4) cuts "fmt_", so "fmt_Segler" is translated as "Segler".
    return SetToText<FlugModellTypNamen.size()>(
        set.Bits(), asNumbers, fullList, separator, u"->",
        [](std::size_t i) { return Translate(std::u16string(FlugModellTypNamen[i].substr(4))); });
}

std::u16string ModellMotorTypenToText(TModellMotorTypen set, bool asNumbers, bool fullList,
                                      const std::u16string& separator) {
    // The motor list marks entries with "-" rather than "->"; substr(3) cuts "mt_".
    return SetToText<ModellMotorTypNamen.size()>(
        set.Bits(), asNumbers, fullList, separator, u"-",
        [](std::size_t i) { return Translate(std::u16string(ModellMotorTypNamen[i].substr(3))); });
}

std::u16string GewichtsKlassenToText(TGewichtsKlassen set, bool asNumbers, bool fullList) {
    return SetToText<GewichtsKlasseNamen.size()>(
        set.Bits(), asNumbers, fullList, ListSeparator, u"->",
        [](std::size_t i) { return NameWithTranslatedWord(GewichtsKlasseNamen[i], 3, u"bis"); });
}

std::u16string FrequenzenToText(TFrequenzen set, bool asNumbers, bool fullList, bool showGHz) {
    return SetToText<FrequenzNamen.size()>(
        set.Bits(), asNumbers, fullList, ListSeparator, u"->", [showGHz](std::size_t i) {
            // Members with a GHz text show it untranslated, e.g. "2.4GHz"; the others show their
            // MHz name, such as "35MHz", or the translated "Sonstige".
            if (showGHz && !FrequenzGHz[i].empty())
                return std::u16string(FrequenzGHz[i]);
            return NameWithTranslatedWord(FrequenzNamen[i], 2, u"Sonstige");
        });
}
