/*
 * Describes each of the forty versions by block structure and alignment pattern centres, all kept
 * in one constant table indexed by version number. Compile-time checks test every row against the
 * module count of its symbol and the centre-spacing rule. TVersion objects are built from a row
 * only when asked for. ChooseVersion reads capacities straight from the table to find the smallest
 * version that holds the input. Levels map to table columns through LevelColumn, which sends any
 * unknown level to column 0.
 */
#include "Version.h"

#include <cstddef>
#include <utility>

namespace {

// Block structure of one version at one level: error-correction codewords per block, then up to
// two groups of (blocks, data codewords per block). Count2 is 0 where there is one group.
struct TBlockRow {
    int32_t ECPerBlock;
    int32_t Count1;
    int32_t Data1;
    int32_t Count2;
    int32_t Data2;
};

// One row per version: the version number, its total codewords, the block rows for L, M, Q and H
// in that column order, and up to seven alignment centres.
struct TVersionRow {
    int32_t Version;
    int32_t TotalCodewords;
    TBlockRow Levels[4]; // L, M, Q, H
    int32_t Centers[7];  // alignment pattern centres, ascending, 0 where unused
};

// The error correction characteristics of the forty versions and their alignment pattern
// centres. Index 0 is padding so that the index is the version number.
// clang-format off
constexpr TVersionRow kVersions[41] = {
    //  v   total   L                      M                       Q                       H                       centres
    { 0,     0, {{ 0, 0,  0, 0,  0}, { 0,  0,  0,  0,  0}, { 0,  0,  0,  0,  0}, { 0,  0,  0,  0,  0}}, {}},
    { 1,    26, {{ 7, 1, 19, 0,  0}, {10,  1, 16,  0,  0}, {13,  1, 13,  0,  0}, {17,  1,  9,  0,  0}}, {}},
    { 2,    44, {{10, 1, 34, 0,  0}, {16,  1, 28,  0,  0}, {22,  1, 22,  0,  0}, {28,  1, 16,  0,  0}}, {6, 18}},
    { 3,    70, {{15, 1, 55, 0,  0}, {26,  1, 44,  0,  0}, {18,  2, 17,  0,  0}, {22,  2, 13,  0,  0}}, {6, 22}},
    { 4,   100, {{20, 1, 80, 0,  0}, {18,  2, 32,  0,  0}, {26,  2, 24,  0,  0}, {16,  4,  9,  0,  0}}, {6, 26}},
    { 5,   134, {{26, 1,108, 0,  0}, {24,  2, 43,  0,  0}, {18,  2, 15,  2, 16}, {22,  2, 11,  2, 12}}, {6, 30}},
    { 6,   172, {{18, 2, 68, 0,  0}, {16,  4, 27,  0,  0}, {24,  4, 19,  0,  0}, {28,  4, 15,  0,  0}}, {6, 34}},
    { 7,   196, {{20, 2, 78, 0,  0}, {18,  4, 31,  0,  0}, {18,  2, 14,  4, 15}, {26,  4, 13,  1, 14}}, {6, 22, 38}},
    { 8,   242, {{24, 2, 97, 0,  0}, {22,  2, 38,  2, 39}, {22,  4, 18,  2, 19}, {26,  4, 14,  2, 15}}, {6, 24, 42}},
    { 9,   292, {{30, 2,116, 0,  0}, {22,  3, 36,  2, 37}, {20,  4, 16,  4, 17}, {24,  4, 12,  4, 13}}, {6, 26, 46}},
    {10,   346, {{18, 2, 68, 2, 69}, {26,  4, 43,  1, 44}, {24,  6, 19,  2, 20}, {28,  6, 15,  2, 16}}, {6, 28, 50}},
    {11,   404, {{20, 4, 81, 0,  0}, {30,  1, 50,  4, 51}, {28,  4, 22,  4, 23}, {24,  3, 12,  8, 13}}, {6, 30, 54}},
    {12,   466, {{24, 2, 92, 2, 93}, {22,  6, 36,  2, 37}, {26,  4, 20,  6, 21}, {28,  7, 14,  4, 15}}, {6, 32, 58}},
    {13,   532, {{26, 4,107, 0,  0}, {22,  8, 37,  1, 38}, {24,  8, 20,  4, 21}, {22, 12, 11,  4, 12}}, {6, 34, 62}},
    {14,   581, {{30, 3,115, 1,116}, {24,  4, 40,  5, 41}, {20, 11, 16,  5, 17}, {24, 11, 12,  5, 13}}, {6, 26, 46, 66}},
    {15,   655, {{22, 5, 87, 1, 88}, {24,  5, 41,  5, 42}, {30,  5, 24,  7, 25}, {24, 11, 12,  7, 13}}, {6, 26, 48, 70}},
    {16,   733, {{24, 5, 98, 1, 99}, {28,  7, 45,  3, 46}, {24, 15, 19,  2, 20}, {30,  3, 15, 13, 16}}, {6, 26, 50, 74}},
    {17,   815, {{28, 1,107, 5,108}, {28, 10, 46,  1, 47}, {28,  1, 22, 15, 23}, {28,  2, 14, 17, 15}}, {6, 30, 54, 78}},
    {18,   901, {{30, 5,120, 1,121}, {26,  9, 43,  4, 44}, {28, 17, 22,  1, 23}, {28,  2, 14, 19, 15}}, {6, 30, 56, 82}},
    {19,   991, {{28, 3,113, 4,114}, {26,  3, 44, 11, 45}, {26, 17, 21,  4, 22}, {26,  9, 13, 16, 14}}, {6, 30, 58, 86}},
    {20,  1085, {{28, 3,107, 5,108}, {26,  3, 41, 13, 42}, {30, 15, 24,  5, 25}, {28, 15, 15, 10, 16}}, {6, 34, 62, 90}},
    {21,  1156, {{28, 4,116, 4,117}, {26, 17, 42,  0,  0}, {28, 17, 22,  6, 23}, {30, 19, 16,  6, 17}}, {6, 28, 50, 72, 94}},
    {22,  1258, {{28, 2,111, 7,112}, {28, 17, 46,  0,  0}, {30,  7, 24, 16, 25}, {24, 34, 13,  0,  0}}, {6, 26, 50, 74, 98}},
    {23,  1364, {{30, 4,121, 5,122}, {28,  4, 47, 14, 48}, {30, 11, 24, 14, 25}, {30, 16, 15, 14, 16}}, {6, 30, 54, 78, 102}},
    {24,  1474, {{30, 6,117, 4,118}, {28,  6, 45, 14, 46}, {30, 11, 24, 16, 25}, {30, 30, 16,  2, 17}}, {6, 28, 54, 80, 106}},
    {25,  1588, {{26, 8,106, 4,107}, {28,  8, 47, 13, 48}, {30,  7, 24, 22, 25}, {30, 22, 15, 13, 16}}, {6, 32, 58, 84, 110}},
    {26,  1706, {{28,10,114, 2,115}, {28, 19, 46,  4, 47}, {28, 28, 22,  6, 23}, {30, 33, 16,  4, 17}}, {6, 30, 58, 86, 114}},
    {27,  1828, {{30, 8,122, 4,123}, {28, 22, 45,  3, 46}, {30,  8, 23, 26, 24}, {30, 12, 15, 28, 16}}, {6, 34, 62, 90, 118}},
    {28,  1921, {{30, 3,117,10,118}, {28,  3, 45, 23, 46}, {30,  4, 24, 31, 25}, {30, 11, 15, 31, 16}}, {6, 26, 50, 74, 98, 122}},
    {29,  2051, {{30, 7,116, 7,117}, {28, 21, 45,  7, 46}, {30,  1, 23, 37, 24}, {30, 19, 15, 26, 16}}, {6, 30, 54, 78, 102, 126}},
    {30,  2185, {{30, 5,115,10,116}, {28, 19, 47, 10, 48}, {30, 15, 24, 25, 25}, {30, 23, 15, 25, 16}}, {6, 26, 52, 78, 104, 130}},
    {31,  2323, {{30,13,115, 3,116}, {28,  2, 46, 29, 47}, {30, 42, 24,  1, 25}, {30, 23, 15, 28, 16}}, {6, 30, 56, 82, 108, 134}},
    {32,  2465, {{30,17,115, 0,  0}, {28, 10, 46, 23, 47}, {30, 10, 24, 35, 25}, {30, 19, 15, 35, 16}}, {6, 34, 60, 86, 112, 138}},
    {33,  2611, {{30,17,115, 1,116}, {28, 14, 46, 21, 47}, {30, 29, 24, 19, 25}, {30, 11, 15, 46, 16}}, {6, 30, 58, 86, 114, 142}},
    {34,  2761, {{30,13,115, 6,116}, {28, 14, 46, 23, 47}, {30, 44, 24,  7, 25}, {30, 59, 16,  1, 17}}, {6, 34, 62, 90, 118, 146}},
    {35,  2876, {{30,12,121, 7,122}, {28, 12, 47, 26, 48}, {30, 39, 24, 14, 25}, {30, 22, 15, 41, 16}}, {6, 30, 54, 78, 102, 126, 150}},
    {36,  3034, {{30, 6,121,14,122}, {28,  6, 47, 34, 48}, {30, 46, 24, 10, 25}, {30,  2, 15, 64, 16}}, {6, 24, 50, 76, 102, 128, 154}},
    {37,  3196, {{30,17,122, 4,123}, {28, 29, 46, 14, 47}, {30, 49, 24, 10, 25}, {30, 24, 15, 46, 16}}, {6, 28, 54, 80, 106, 132, 158}},
    {38,  3362, {{30, 4,122,18,123}, {28, 13, 46, 32, 47}, {30, 48, 24, 14, 25}, {30, 42, 15, 32, 16}}, {6, 32, 58, 84, 110, 136, 162}},
    {39,  3532, {{30,20,117, 4,118}, {28, 40, 47,  7, 48}, {30, 43, 24, 22, 25}, {30, 10, 15, 67, 16}}, {6, 26, 54, 82, 110, 138, 166}},
    {40,  3706, {{30,19,118, 6,119}, {28, 18, 47, 31, 48}, {30, 34, 24, 34, 25}, {30, 20, 15, 61, 16}}, {6, 30, 58, 86, 114, 142, 170}},
};
// clang-format on

constexpr int32_t kMaxVersion = 40;
// Index 0 is padding, so 41 entries let kVersions[v] be version v for every v from 1 to 40.
static_assert(std::size(kVersions) == kMaxVersion + 1);

// Data capacity at one level, e.g. version 5 at Q: 2 * 15 + 2 * 16 = 62 codewords.
constexpr int32_t DataCodewords(const TBlockRow& row) {
    return row.Count1 * row.Data1 + row.Count2 * row.Data2;
}

// Data plus error-correction codewords of all blocks, e.g. version 5 at Q: 2 * (15 + 18) + 2 * (16
// + 18) = 134, the version's total.
constexpr int32_t BlockCodewords(const TBlockRow& row) {
    return row.Count1 * (row.Data1 + row.ECPerBlock) + row.Count2 * (row.Data2 + row.ECPerBlock);
}

// Codewords of a symbol from its module count: all modules less the function patterns, format
// and version information, in whole bytes.
constexpr int32_t RawCodewords(int32_t v) {
    // Expands to 16v² + 128v + 64, e.g. 208 modules for version 1, giving 208 / 8 = 26 codewords.
    int32_t modules = (16 * v + 128) * v + 64;
    if (v >= 2) {
        // One alignment centre per axis more than v / 7 + 1, e.g. 2 for versions 2 to 6 and 3 for
        // versions 7 to 13.
        const int32_t numAlign = v / 7 + 2;
        // Removes the alignment pattern modules. For version 2, n = 2 takes off (50 - 10) * 2 - 55
        // = 25, so 384 becomes 359.
        modules -= (25 * numAlign - 10) * numAlign - 55;
        if (v >= 7) {
            // From version 7 on, the two 6 x 3 version-information blocks take 36 modules. Version
            // 7 goes 1744 - 140 - 36 = 1568, which is 196 codewords.
            modules -= 36;
        }
    }
    // Integer division drops the leftover remainder bits, e.g. version 2's 359 modules give 44
    // codewords with 7 modules to spare.
    return modules / 8;
}

// Counts centres up to the first 0, so the centres must fill the front of the array with no gaps.
constexpr int32_t CenterCount(const TVersionRow& row) {
    int32_t n = 0;
    while (n < 7 && row.Centers[n] != 0) {
        ++n;
    }
    return n;
}

// A row passes if its index matches, its total agrees with RawCodewords, and every level's blocks
// use up that total. It also needs a second group to hold exactly one more data codeword than the
// first, and its centres to follow the spacing rule.
constexpr bool RowIsConsistent(int32_t v) {
    const TVersionRow& row = kVersions[v];
    if (row.Version != v || row.TotalCodewords != RawCodewords(v)) {
        return false;
    }
    for (const TBlockRow& level : row.Levels) {
        // Count1 must be positive, so no level can end up with zero blocks.
        if (BlockCodewords(level) != row.TotalCodewords || level.Count1 <= 0) {
            return false;
        }
        if (level.Count2 != 0 && level.Data2 != level.Data1 + 1) {
            return false;
        }
    }
    // Centres: none for version 1, else v / 7 + 2 of them from 6 up to the last at size - 7.
    const int32_t n = CenterCount(row);
    if (v == 1) {
        return n == 0;
    }
    if (n != v / 7 + 2 || row.Centers[0] != 6) {
        return false;
    }
    // After the first, the centres are evenly spaced and end at size - 7.
    const int32_t step = (v == 32) ? 26 : (4 * v + 2 * n + 1) / (2 * n - 2) * 2;
    for (int32_t i = 1; i < n; ++i) {
        // 4v + 10 is size - 7, since the size is 4v + 17, so the last centre sits 7 modules in
        // from the far edge.
        if (row.Centers[i] != 4 * v + 10 - (n - 1 - i) * step) {
            return false;
        }
    }
    return true;
}

constexpr bool TableIsConsistent() {
    for (int32_t v = 1; v <= kMaxVersion; ++v) {
        if (!RowIsConsistent(v)) {
            return false;
        }
    }
    return true;
}
// A wrong entry anywhere in the table stops the build instead of giving a symbol of the wrong
// capacity.
static_assert(TableIsConsistent(), "version table rows must add up to their total codewords");

// A row with Count2 0 takes the one-group constructor, so no empty group is stored.
TECBlocks MakeBlocks(const TBlockRow& row) {
    if (row.Count2 == 0) {
        return TECBlocks(row.ECPerBlock, TECB(row.Count1, row.Data1));
    }
    return TECBlocks(row.ECPerBlock, TECB(row.Count1, row.Data1), TECB(row.Count2, row.Data2));
}

// Ordinals 0 to 3 pick the L, M, Q, H columns of the table. Any other ordinal falls back to column
// 0 rather than indexing out of range.
int32_t LevelColumn(const TErrorCorrectionLevel& ecLevel) {
    const int32_t ordinal = ecLevel.Ordinal();
    return (ordinal >= 0 && ordinal < 4) ? ordinal : 0;
}

} // namespace

TECBlocks::TECBlocks(int32_t ecCodewordsPerBlock, TECB ecBlocks)
    : FECCodewordsPerBlock(ecCodewordsPerBlock), FECBlocks{ecBlocks} {}

TECBlocks::TECBlocks(int32_t ecCodewordsPerBlock, TECB ecBlocks1, TECB ecBlocks2)
    : FECCodewordsPerBlock(ecCodewordsPerBlock), FECBlocks{ecBlocks1, ecBlocks2} {}

// Sums the block counts of both groups, e.g. version 5 at Q has 2 + 2 = 4 blocks.
int32_t TECBlocks::GetNumBlocks() const {
    int32_t total = 0;
    for (const TECB& group : FECBlocks) {
        total += group.GetCount();
    }
    return total;
}

// Total and error-correction counts are taken from the first level's blocks. The static_assert
// ensures every level adds up to the same total.
TVersion::TVersion(int32_t versionNumber, TIntegerArray alignmentPatternCenters,
                   TECBlocks ecBlocks1, TECBlocks ecBlocks2, TECBlocks ecBlocks3,
                   TECBlocks ecBlocks4)
    : VersionNumber(versionNumber),
      AlignmentPatternCenters(std::move(alignmentPatternCenters)), FECBlocks{std::move(ecBlocks1),
                                                                             std::move(ecBlocks2),
                                                                             std::move(ecBlocks3),
                                                                             std::move(ecBlocks4)},
      FTotalCodewords(0), FECCodewords(FECBlocks[0].GetECCodewordsPerBlock()) {
    for (const TECB& group : FECBlocks[0].GetECBlocks()) {
        FTotalCodewords += group.GetCount() * (group.GetDataCodewords() + FECCodewords);
    }
}

// Builds a new TVersion on every call from the table row. Versions outside 1 to 40 give nullptr.
std::unique_ptr<TVersion> TVersion::GetVersionForNumber(int32_t versionNumber) {
    if (versionNumber < 1 || versionNumber > kMaxVersion) {
        return nullptr;
    }
    const TVersionRow& row = kVersions[versionNumber];
    // Copies only the used centres, so version 1 gets an empty array and version 40 gets seven.
    const TIntegerArray centers(row.Centers, row.Centers + CenterCount(row));
    return std::make_unique<TVersion>(versionNumber, centers, MakeBlocks(row.Levels[0]),
                                      MakeBlocks(row.Levels[1]), MakeBlocks(row.Levels[2]),
                                      MakeBlocks(row.Levels[3]));
}

// Out-of-range numbers give 0 codewords rather than reading past the table.
int32_t TVersion::GetTotalCodewordsForNumber(int32_t versionNumber) {
    if (versionNumber < 1 || versionNumber > kMaxVersion) {
        return 0;
    }
    return kVersions[versionNumber].TotalCodewords;
}

std::unique_ptr<TVersion> TVersion::ChooseVersion(int32_t numInputBits,
                                                  const TErrorCorrectionLevel& ecLevel) {
    // Rounds the bits up to whole codewords in 64-bit arithmetic so that adding 7 cannot overflow,
    // e.g. 100 bits need 13 codewords. A zero or negative count needs none and picks version 1.
    const int64_t needed = (int64_t{numInputBits} + 7) / 8;
    const int32_t column = LevelColumn(ecLevel);
    // Capacities straight from the table: only the chosen version is built.
    for (int32_t v = 1; v <= kMaxVersion; ++v) {
        // Versions are scanned in ascending order, so the first fit is the smallest version that
        // holds the data at this level.
        if (DataCodewords(kVersions[v].Levels[column]) >= needed) {
            return GetVersionForNumber(v);
        }
    }
    // No version up to 40 holds the data, e.g. more than 2956 codewords at L.
    return nullptr;
}

// An unknown level reads column 0, the L blocks, as LevelColumn maps it.
const TECBlocks& TVersion::GetECBlocksForLevel(const TErrorCorrectionLevel& ecLevel) const {
    return FECBlocks[static_cast<std::size_t>(LevelColumn(ecLevel))];
}

// Indexes outside 0 to 3 are clamped to column 0 instead of reading past the four stored levels.
const TECBlocks& TVersion::GetECBlocksForColumn(int32_t index) const {
    return FECBlocks[(index >= 0 && index < 4) ? static_cast<std::size_t>(index) : 0];
}
