/*
 * Checks the version table against counts written out independently of it: data codewords at level
 * L, blocks and error-correction codewords per block at each of the four levels, and the total
 * that the block groups must add up to. It also pins a few rows and alignment centre lists by
 * hand, looks at the lookup of version numbers outside 1 to 40, and checks which version
 * ChooseVersion picks for bit counts at each border. Level L is built through the shared helper,
 * and the other levels are reached by their column index 0 to 3.
 */
#include "Version.h"
#include "SymbolText.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using symboltext::LevelL;

// Independent of the version table: the data codewords at level L of versions 1 to 40, and the
// block counts and error-correction codewords per block at each level.
constexpr std::array<int32_t, 41> kDataCodewordsL = {
    0,    19,   34,   55,   80,   108,  136,  156,  194,  232,  274,  324,  370,  428,
    461,  523,  589,  647,  721,  795,  861,  932,  1006, 1094, 1174, 1276, 1370, 1468,
    1531, 1631, 1735, 1843, 1955, 2071, 2191, 2306, 2434, 2566, 2702, 2812, 2956};

// clang-format off
constexpr int32_t kECPerBlock[4][41] = {
    {0,  7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28, 28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26, 26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30, 28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28, 30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
// Both arrays above are indexed as [column][version], the column order being that of
// GetECBlocksForColumn; entry 0 of each row is a placeholder so the version number indexes
// directly.
constexpr int32_t kNumBlocks[4][41] = {
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8, 8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16, 17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20, 23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25, 25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};
// clang-format on

TEST(VersionTest, AllFortyVersionsAddUpAtEveryLevel) {
    for (int32_t v = 1; v <= 40; ++v) {
        const auto version = TVersion::GetVersionForNumber(v);
        ASSERT_NE(version, nullptr) << v;
        EXPECT_EQ(version->VersionNumber, v);
        // Every version is 4 modules wider than the one before, from 21 for version 1 to 177 for
        // version 40.
        EXPECT_EQ(version->GetDimensionForVersion(), 17 + 4 * v);
        const TErrorCorrectionLevel level = LevelL();
        const TECBlocks& l = version->GetECBlocksForLevel(level);
        EXPECT_EQ(version->GetTotalCodewords() - l.GetTotalECCodewords(), kDataCodewordsL[v])
            << "version " << v;
        // The version's own error-correction count is the per-block count at level L.
        EXPECT_EQ(version->GetECCodewords(), l.GetECCodewordsPerBlock());
    }
}

// All four structures of every version against the independent counts above.
TEST(VersionTest, BlockStructuresMatchTheStandardTable) {
    for (int32_t v = 1; v <= 40; ++v) {
        const auto version = TVersion::GetVersionForNumber(v);
        for (int32_t level = 0; level < 4; ++level) {
            const TECBlocks& blocks = version->GetECBlocksForColumn(level);
            int32_t sum = 0;
            for (const TECB& group : blocks.GetECBlocks()) {
                // Each group adds count times (data + error-correction codewords per block);
                // version 5 column 2: 2 * (15 + 18) + 2 * (16 + 18) = 134, its total.
                sum +=
                    group.GetCount() * (group.GetDataCodewords() + blocks.GetECCodewordsPerBlock());
            }
            EXPECT_EQ(sum, version->GetTotalCodewords()) << "version " << v << " level " << level;
            EXPECT_EQ(blocks.GetNumBlocks(), kNumBlocks[level][v]) << v << "/" << level;
            EXPECT_EQ(blocks.GetECCodewordsPerBlock(), kECPerBlock[level][v]) << v << "/" << level;
            const TECBArray& groups = blocks.GetECBlocks();
            // At most two groups, and the second one's blocks carry exactly one data codeword
            // more.
            ASSERT_TRUE(groups.size() == 1 || groups.size() == 2);
            if (groups.size() == 2) {
                EXPECT_EQ(groups[1].GetDataCodewords(), groups[0].GetDataCodewords() + 1);
            }
        }
    }
}

TEST(VersionTest, SampleRows) {
    const auto v1 = TVersion::GetVersionForNumber(1);
    EXPECT_EQ(v1->GetTotalCodewords(), 26);
    const TECBlocks& l1 = v1->GetECBlocksForLevel(LevelL());
    EXPECT_EQ(l1.GetNumBlocks(), 1);
    EXPECT_EQ(l1.GetECCodewordsPerBlock(), 7);
    EXPECT_EQ(l1.GetECBlocks()[0].GetDataCodewords(), 19);

    const auto v5 = TVersion::GetVersionForNumber(5);
    const TECBlocks& q5 = v5->GetECBlocksForColumn(2);
    ASSERT_EQ(q5.GetECBlocks().size(), 2u);
    EXPECT_EQ(q5.GetECBlocks()[0].GetCount(), 2);
    EXPECT_EQ(q5.GetECBlocks()[0].GetDataCodewords(), 15);
    EXPECT_EQ(q5.GetECBlocks()[1].GetCount(), 2);
    EXPECT_EQ(q5.GetECBlocks()[1].GetDataCodewords(), 16);
    EXPECT_EQ(q5.GetECCodewordsPerBlock(), 18);
    EXPECT_EQ(q5.GetNumBlocks(), 4);
    // Four blocks times 18 error-correction codewords give 72.
    EXPECT_EQ(q5.GetTotalECCodewords(), 72);
    EXPECT_EQ(v5->GetTotalCodewords(), 134);

    const auto v40 = TVersion::GetVersionForNumber(40);
    EXPECT_EQ(v40->GetTotalCodewords(), 3706);
    const TECBlocks& h40 = v40->GetECBlocksForColumn(3);
    // 20 + 61 = 81 blocks, the count the table lists for version 40 at column 3.
    EXPECT_EQ(h40.GetECBlocks()[0].GetCount(), 20);
    EXPECT_EQ(h40.GetECBlocks()[1].GetCount(), 61);
}

TEST(VersionTest, AlignmentCentres) {
    // The lists start at 6 and end 7 modules before the far edge: version 2 is 25 wide and ends at
    // 18, version 40 is 177 wide and ends at 170.
    EXPECT_TRUE(TVersion::GetVersionForNumber(1)->AlignmentPatternCenters.empty());
    EXPECT_EQ(TVersion::GetVersionForNumber(2)->AlignmentPatternCenters, (TIntegerArray{6, 18}));
    EXPECT_EQ(TVersion::GetVersionForNumber(7)->AlignmentPatternCenters,
              (TIntegerArray{6, 22, 38}));
    EXPECT_EQ(TVersion::GetVersionForNumber(32)->AlignmentPatternCenters,
              (TIntegerArray{6, 34, 60, 86, 112, 138}));
    EXPECT_EQ(TVersion::GetVersionForNumber(40)->AlignmentPatternCenters,
              (TIntegerArray{6, 30, 58, 86, 114, 142, 170}));
}

TEST(VersionTest, NumbersOutsideOneToFortyGiveNoVersion) {
    EXPECT_EQ(TVersion::GetVersionForNumber(0), nullptr);
    EXPECT_EQ(TVersion::GetVersionForNumber(41), nullptr);
    EXPECT_EQ(TVersion::GetVersionForNumber(-7), nullptr);
    // Each call gives an object of its own, so releasing one leaves the other usable.
    auto a = TVersion::GetVersionForNumber(3);
    const auto b = TVersion::GetVersionForNumber(3);
    EXPECT_NE(a.get(), b.get());
    a.reset();
    EXPECT_EQ(b->GetTotalCodewords(), 70);
}

TEST(VersionTest, ChooseVersionAtTheBorders) {
    const TErrorCorrectionLevel level = LevelL();
    struct TCase {
        int32_t Bits;
        int32_t Version; // 0: none
    };
    // A count fits a version while it is at most 8 times its data codewords: 152 = 8 * 19 is
    // version 1 and 153 is version 2, and 23648 = 8 * 2956 is the last count that fits at all;
    // zero and negative counts, INT32_MIN included, give version 1, and INT32_MAX gives none.
    const TCase cases[] = {
        {0, 1},   {-5, 1},     {152, 1},    {153, 2},    {272, 2},   {273, 3},       {864, 5},
        {865, 6}, {10960, 26}, {10961, 27}, {23648, 40}, {23649, 0}, {INT32_MAX, 0}, {INT32_MIN, 1},
    };
    for (const auto& c : cases) {
        const auto version = TVersion::ChooseVersion(c.Bits, level);
        EXPECT_EQ(version ? version->VersionNumber : 0, c.Version) << c.Bits << " bits";
    }
    // Every border: the last bit count of version v still fits v, one more needs v + 1.
    for (int32_t v = 1; v < 40; ++v) {
        EXPECT_EQ(TVersion::ChooseVersion(8 * kDataCodewordsL[v], level)->VersionNumber, v);
        EXPECT_EQ(TVersion::ChooseVersion(8 * kDataCodewordsL[v] + 1, level)->VersionNumber, v + 1);
    }
}

TEST(VersionTest, LevelObject) {
    TErrorCorrectionLevel fresh;
    // A default-constructed level has bits 0, which is not level L's 1; Assign copies the bits
    // over.
    EXPECT_EQ(fresh.Bits(), 0);
    const TErrorCorrectionLevel l = LevelL();
    EXPECT_EQ(l.Bits(), 1);
    EXPECT_EQ(l.Ordinal(), 0);
    fresh.Assign(l);
    EXPECT_EQ(fresh.Bits(), 1);
}

} // namespace
