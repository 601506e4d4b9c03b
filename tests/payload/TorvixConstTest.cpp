/*
 * Checks the enum ordinals and one-byte sets of the model payload, how the ToText functions render
 * those sets, and how Translate looks texts up in the global SprachTabelle. Each set holds ordinal
 * i as bit i and drops bits past its last ordinal. Most text checks are tables of SetTextCase run
 * through ExpectAll, with each label attached to any failure. The translation tests depend on
 * SprachTabelle being null except inside the WithTranslationTable fixture, which installs a table
 * in SetUp and resets it in TearDown.
 */
#include "TorvixConst.h"
#include "SprachenLib.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The ordinals travel in the model payload.
static_assert(static_cast<int>(TFlugModellTyp::fmt_Rakete) == 7);
// Raketenantrieb is the fifth and last motor type, so motor sets keep only bits 0 to 4.
static_assert(static_cast<int>(TModellMotorTyp::mt_Raketenantrieb) == 4);
static_assert(static_cast<int>(TGewichtsKlasse::gk_bis_2kg) == 1);
static_assert(static_cast<int>(TGewichtsKlasse::kg_bis_12kg) == 2);
static_assert(static_cast<int>(TFrequenz::f_Sonstige) == 7);
// Each set fits in a single byte.
static_assert(sizeof(TFlugModellTypen) == 1 && sizeof(TFrequenzen) == 1);

// Elektrisch is ordinal 1 and Turbine ordinal 3, so the set's bits are 2 + 8 = 0b01010.
TEST(TSetTest, BitIHoldsOrdinalI) {
    TModellMotorTypen set;
    EXPECT_TRUE(set.Empty());
    set.Include(TModellMotorTyp::mt_Elektrisch);
    set.Include(TModellMotorTyp::mt_Turbine);
    EXPECT_EQ(set.Bits(), 0b01010);
    EXPECT_TRUE(set.Contains(TModellMotorTyp::mt_Turbine));
    EXPECT_FALSE(set.Contains(TModellMotorTyp::mt_Ohne));
    EXPECT_FALSE(set.Empty());
    // A set built from the raw bits compares equal to one built with Include.
    EXPECT_EQ(set, TModellMotorTypen(0b01010));
}

TEST(TSetTest, BitsAboveTheLastOrdinalAreNoMembers) {
    // Five motor types: bits 5 to 7 name nothing, so such a set is empty.
    const TModellMotorTypen stray(0b1110'0000);
    EXPECT_TRUE(stray.Empty());
    EXPECT_EQ(stray.Bits(), 0);
    // For five members 0xFF is masked to 0b11111 = 31, while the eight frequencies keep every bit
    // of 0xFF.
    EXPECT_EQ(TModellMotorTypen(0xFF).Bits(), 0b1'1111);
    EXPECT_EQ(TFrequenzen(0xFF).Bits(), 0xFF);

    TGewichtsKlassen set;
    // Ordinals 5 and 200 lie outside the five weight classes, so Include sets no bit and Contains
    // stays false.
    set.Include(static_cast<TGewichtsKlasse>(5));
    set.Include(static_cast<TGewichtsKlasse>(200));
    EXPECT_TRUE(set.Empty());
    EXPECT_FALSE(set.Contains(static_cast<TGewichtsKlasse>(200)));
}

// A label for the failure trace, a deferred call producing the text, and the text it must equal.
struct SetTextCase {
    const char* Label;
    std::function<std::u16string()> Call;
    std::u16string Expected;
};

// EXPECT_EQ rather than ASSERT lets every case run after a failure, and SCOPED_TRACE names the
// failing one.
void ExpectAll(const std::vector<SetTextCase>& cases) {
    for (const SetTextCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(c.Call(), c.Expected);
    }
}

// The arguments are the set, numbers instead of names, the full list whatever the set, and a
// separator (weights always use ", ", frequencies take a GHz flag instead). For example, 0b0110
// has bits 1 and 2, giving "Segler / Hubschrauber".
TEST(SetToTextTest, Cases) {
    const TFlugModellTypen noTypes;
    const TModellMotorTypen noMotors;
    // With GHz false, 0b0111'0001 selects ordinals 0, 4, 5 and 6, whose GHz names become 2400,
    // 1900, 5000 and 5800 MHz. Numbers ignore the flag: 0b1001'0001 gives "0, 4, 7".
    ExpectAll({
        {"empty model types", [&] { return FlugModellTypenToText(noTypes, false, false, u", "); },
         u""},
        {"empty model types as numbers",
         [&] { return FlugModellTypenToText(noTypes, true, false, u","); }, u""},
        {"empty motor types", [&] { return ModellMotorTypenToText(noMotors, true, false, u","); },
         u""},
        {"empty weight classes", [] { return GewichtsKlassenToText({}, false, false); }, u""},
        {"empty frequencies", [] { return FrequenzenToText({}, true, false, true); }, u""},

        {"separator only between entries",
         [] { return ModellMotorTypenToText(TModellMotorTypen(0b01010), true, false, u","); },
         u"1,3"},
        {"model types as numbers",
         [] { return FlugModellTypenToText(TFlugModellTypen(0b1001), true, false, u","); }, u"0,3"},
        {"all model types as numbers",
         [] { return FlugModellTypenToText(TFlugModellTypen(0xFF), true, false, u","); },
         u"0,1,2,3,4,5,6,7"},
        {"readable list with a long separator",
         [] { return FlugModellTypenToText(TFlugModellTypen(0b0110), false, false, u" / "); },
         u"Segler / Hubschrauber"},
        {"empty separator",
         [] { return ModellMotorTypenToText(TModellMotorTypen(0b11), true, false, u""); }, u"01"},
        {"weight class {2}",
         [] { return GewichtsKlassenToText(TGewichtsKlassen(0b100), false, false); }, u"bis 12kg"},
        {"frequency {0} GHz", [] { return FrequenzenToText(TFrequenzen(1), false, false, true); },
         u"2.4GHz"},
        {"frequency {0} MHz", [] { return FrequenzenToText(TFrequenzen(1), false, false, false); },
         u"2400MHz"},
        {"GHz frequencies in MHz",
         [] { return FrequenzenToText(TFrequenzen(0b0111'0001), false, false, false); },
         u"2400MHz, 1900MHz, 5000MHz, 5800MHz"},
        {"frequencies as numbers ignore GHz",
         [] { return FrequenzenToText(TFrequenzen(0b1001'0001), true, false, true); }, u"0, 4, 7"},

        {"full motor list", [&] { return ModellMotorTypenToText(noMotors, false, true, u", "); },
         u"0-Ohne, 1-Elektrisch, 2-Verbrenner, 3-Turbine, 4-Raketenantrieb"},
        {"full weight list whatever the set",
         [] { return GewichtsKlassenToText(TGewichtsKlassen(0b10), false, true); },
         u"0->bis 250g, 1->bis 2kg, 2->bis 12kg, 3->bis 25kg, 4->bis 150kg"},
        {"full list as numbers", [] { return GewichtsKlassenToText({}, true, true); },
         u"0, 1, 2, 3, 4"},
        {"full model type list", [&] { return FlugModellTypenToText(noTypes, false, true, u"|"); },
         u"0->Motorflugzeug|1->Segler|2->Hubschrauber|3->Multikopter|4->Luftschiff|5->Ballon|"
         u"6->Gleitschirm|7->Rakete"},
        {"full frequency list GHz", [] { return FrequenzenToText({}, false, true, true); },
         u"0->2.4GHz, 1->35MHz, 2->40MHz, 3->868MHz, 4->1.9GHz, 5->5.0GHz, 6->5.8GHz, "
         u"7->Sonstige"},
    });
}

// The pick lists: one call per member with the one-member set.
TEST(SetToTextTest, PickListEntries) {
    // Display names in ordinal order; index i is the expected text for the set holding only bit i.
    const std::u16string modelTypes[] = {u"Motorflugzeug", u"Segler",     u"Hubschrauber",
                                         u"Multikopter",   u"Luftschiff", u"Ballon",
                                         u"Gleitschirm",   u"Rakete"};
    const std::u16string motorTypes[] = {u"Ohne", u"Elektrisch", u"Verbrenner", u"Turbine",
                                         u"Raketenantrieb"};
    const std::u16string weights[] = {u"bis 250g", u"bis 2kg", u"bis 12kg", u"bis 25kg",
                                      u"bis 150kg"};
    const std::u16string frequencies[] = {u"2.4GHz", u"35MHz",  u"40MHz",  u"868MHz",
                                          u"1.9GHz", u"5.0GHz", u"5.8GHz", u"Sonstige"};
    // Every set type is tried over eight ordinals, but motor types and weight classes stop at
    // five, hence the guard below.
    for (unsigned i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // 1 << i is the one-member set for ordinal i, e.g. i = 3 gives 0b1000.
        const auto single = static_cast<uint8_t>(1u << i);
        EXPECT_EQ(FlugModellTypenToText(TFlugModellTypen(single), false, false, u", "),
                  modelTypes[i]);
        // With GHz true, ordinal 0 reads "2.4GHz" rather than "2400MHz".
        EXPECT_EQ(FrequenzenToText(TFrequenzen(single), false, false, true), frequencies[i]);
        if (i < 5) {
            EXPECT_EQ(ModellMotorTypenToText(TModellMotorTypen(single), false, false, u", "),
                      motorTypes[i]);
            EXPECT_EQ(GewichtsKlassenToText(TGewichtsKlassen(single), false, false), weights[i]);
        }
    }
}

TEST(TranslateTest, IdentityWithoutTable) {
    // ASSERT stops this test when a table is still installed, because then Translate would not be
    // the identity.
    ASSERT_EQ(SprachTabelle, nullptr);
    // Texts with an umlaut, an equals sign or surrounding blanks must come back unchanged.
    for (const std::u16string text : {u"", u"bis", u"Sonstige", u"Geländebezeichnung", u" a=b "})
        EXPECT_EQ(Translate(text), text);
}

// A table installed for one test shows where the family translates and where it does not.
class WithTranslationTable : public testing::Test {
  protected:
    void SetUp() override {
        // Each entry is "key=value": one has no '=', Segler appears twice, Motorflugzeug has an
        // empty value, Kanal's value contains '=', and several keys match no whole display text.
        SprachTabelle = std::make_unique<TSprachTabelle>(std::vector<std::u16string>{
            u"Kommentar ohne Gleichheitszeichen", u"Segler=Glider", u"Segler=zweiter Eintrag",
            u"Ohne=None", u"bis=bis zu", u"Sonstige=Other", u"Motorflugzeug=", u"1=eins",
            u"2.4GHz=GHz!", u"2400MHz=MHz!", u"250g=Gramm", u"Kanal=Channel=7"});
    }
    // Resetting the table keeps it from leaking into IdentityWithoutTable or later tests.
    void TearDown() override { SprachTabelle.reset(); }
};

TEST_F(WithTranslationTable, LookupTakesTheFirstNonEmptyValue) {
    // The first Segler entry wins over the second.
    EXPECT_EQ(Translate(u"Segler"), u"Glider");
    // The lookup is case-sensitive.
    EXPECT_EQ(Translate(u"segler"), u"segler");
    // An empty value does not count, so the key is returned as it is.
    EXPECT_EQ(Translate(u"Motorflugzeug"), u"Motorflugzeug");
    // Only the first '=' separates key from value.
    EXPECT_EQ(Translate(u"Kanal"), u"Channel=7");
    EXPECT_EQ(Translate(u"Kommentar ohne Gleichheitszeichen"),
              u"Kommentar ohne Gleichheitszeichen");
}

// Only name texts are looked up: numbers and ordinals never are, a weight class translates just
// its "bis" and not "250g", and the entries for "2.4GHz", "2400MHz" and "1" never apply.
TEST_F(WithTranslationTable, OnlyDisplayTextsAreTranslated) {
    ExpectAll({
        {"model type, whole text",
         [] { return FlugModellTypenToText(TFlugModellTypen(0b11), false, false, u", "); },
         u"Motorflugzeug, Glider"},
        {"numbers never",
         [] { return FlugModellTypenToText(TFlugModellTypen(0b10), true, false, u","); }, u"1"},
        {"full list: text only, not the ordinal",
         [] { return ModellMotorTypenToText(TModellMotorTypen(0b1), false, true, u", "); },
         u"0-None, 1-Elektrisch, 2-Verbrenner, 3-Turbine, 4-Raketenantrieb"},
        {"weight class: each bis, nothing else",
         [] { return GewichtsKlassenToText(TGewichtsKlassen(0b11), false, false); },
         u"bis zu 250g, bis zu 2kg"},
        {"frequency GHz display untranslated",
         [] { return FrequenzenToText(TFrequenzen(0b1000'0001), false, false, true); },
         u"2.4GHz, Other"},
        {"frequency MHz name untranslated",
         [] { return FrequenzenToText(TFrequenzen(0b1000'0001), false, false, false); },
         u"2400MHz, Other"},
    });
}

} // namespace
