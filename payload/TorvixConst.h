#pragma once

// The four enumerations that describe a flight model, their one-byte set types, and the
// functions that write a set as a readable list (pick lists) or as ordinals (model payload).
// The ordinals travel in the model payload, so members are never reordered.

#include <cstdint>
#include <string>

enum class TFlugModellTyp : uint8_t {
    fmt_Motorflugzeug,
    fmt_Segler,
    fmt_Hubschrauber,
    fmt_Multikopter,
    fmt_Luftschiff,
    fmt_Ballon,
    fmt_Gleitschirm,
    fmt_Rakete
};

enum class TModellMotorTyp : uint8_t {
    mt_Ohne,
    mt_Elektrisch,
    mt_Verbrenner,
    mt_Turbine,
    mt_Raketenantrieb
};

// The heavier classes carry a different prefix; their display texts come out alike all the same.
enum class TGewichtsKlasse : uint8_t {
    gk_bis_250g,
    gk_bis_2kg,
    kg_bis_12kg,
    kg_bis_25kg,
    kg_bis_150kg
};

enum class TFrequenz : uint8_t {
    f_2400MHz,
    f_35MHz,
    f_40MHz,
    f_868MHz,
    f_1900MHz,
    f_5000MHz,
    f_5800MHz,
    f_Sonstige
};

// Number of members of an enumeration; a set never holds a bit at or above it.
template <class E> inline constexpr int MemberCount = 0;
template <> inline constexpr int MemberCount<TFlugModellTyp> = 8;
template <> inline constexpr int MemberCount<TModellMotorTyp> = 5;
template <> inline constexpr int MemberCount<TGewichtsKlasse> = 5;
template <> inline constexpr int MemberCount<TFrequenz> = 8;

// A set of members of E in one byte: bit i set <=> the member with ordinal i is in the set.
// Bits above E's last ordinal are dropped on construction, so Empty() and Bits() speak only
// of real members; Include and Contains ignore ordinals outside E.
template <class E> class TSet {
    static_assert(MemberCount<E> > 0 && MemberCount<E> <= 8, "a one-byte set of E");

  public:
    constexpr TSet() = default;
    constexpr explicit TSet(uint8_t bits) : FBits(static_cast<uint8_t>(bits & Mask)) {}

    constexpr void Include(E member) {
        if (IsMember(member))
            FBits = static_cast<uint8_t>(FBits | BitOf(member));
    }
    constexpr bool Contains(E member) const {
        return IsMember(member) && (FBits & BitOf(member)) != 0;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr uint8_t Bits() const { return FBits; }

    friend constexpr bool operator==(TSet, TSet) = default;

  private:
    static constexpr uint8_t Mask = static_cast<uint8_t>((1u << MemberCount<E>)-1u);

    static constexpr bool IsMember(E member) {
        return static_cast<unsigned>(member) < static_cast<unsigned>(MemberCount<E>);
    }
    static constexpr uint8_t BitOf(E member) {
        return static_cast<uint8_t>(1u << static_cast<unsigned>(member));
    }

    uint8_t FBits = 0;
};

using TFlugModellTypen = TSet<TFlugModellTyp>;
using TModellMotorTypen = TSet<TModellMotorTyp>;
using TGewichtsKlassen = TSet<TGewichtsKlasse>;
using TFrequenzen = TSet<TFrequenz>;

// The set-to-text family. Entries come in ascending ordinal order, the separator only between
// two entries. asNumbers writes bare ordinals (never translated); fullList lists every member,
// whatever the set holds, as ordinal, mark and display text ("0->Motorflugzeug"); with both,
// only the ordinals. Readable texts pass through Translate.

// Separator between entries: the argument. Mark in a full list: "->".
std::u16string FlugModellTypenToText(TFlugModellTypen set, bool asNumbers, bool fullList,
                                     const std::u16string& separator);

// Separator between entries: the argument. Mark in a full list: "-".
std::u16string ModellMotorTypenToText(TModellMotorTypen set, bool asNumbers, bool fullList,
                                      const std::u16string& separator);

// Entries "bis 250g" … "bis 150kg" joined by ", "; each "bis" is translated on its own.
std::u16string GewichtsKlassenToText(TGewichtsKlassen set, bool asNumbers, bool fullList);

// Entries "2400MHz" … "Sonstige" joined by ", "; only "Sonstige" is translated. showGHz writes
// ordinals 0, 4, 5 and 6 as "2.4GHz", "1.9GHz", "5.0GHz" and "5.8GHz", untranslated.
std::u16string FrequenzenToText(TFrequenzen set, bool asNumbers, bool fullList, bool showGHz);
