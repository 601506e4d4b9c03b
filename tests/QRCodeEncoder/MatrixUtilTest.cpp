/*
 * Tests the QR matrix builder by building whole symbols from chosen bit sequences and comparing
 * the results, so placement is checked without relying on the builder's internals. Build wraps
 * TMatrixUtil::BuildMatrix at level L and returns the matrix together with that util's error flag.
 * DifferingCells diffs two builds, and CellOfBit uses that diff to find the one cell a single data
 * bit lands in. Fixed-coordinate readers pull out the finder, alignment, format and version areas
 * for comparison with expected values. The remaining tests call BitLength, BchRemainder and
 * TMaskUtil::GetDataMaskBit directly, and check that invalid arguments set the error flag.
 */
#include "MatrixUtil.h"
#include "SymbolText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using symboltext::LevelL;
using symboltext::Size;

using symboltext::MatrixText;
using symboltext::UniformBits;

// Carries the flag out of Build, because the flag belongs to the TMatrixUtil, which is destroyed
// when Build returns.
struct TBuilt {
    TByteMatrix Matrix;
    bool Error;
};

// A new util for each call keeps a flag raised by an earlier build from showing up here; the mask
// defaults to 0.
TBuilt Build(int32_t version, const TBitArray& bits, int32_t mask = 0) {
    TByteMatrix matrix(Size(version), Size(version));
    TMatrixUtil util;
    util.BuildMatrix(bits, LevelL(), version, mask, matrix);
    return {std::move(matrix), util.MatrixUtilError()};
}

// The cells where two builds differ, as (x, y).
std::vector<std::pair<int32_t, int32_t>> DifferingCells(const TByteMatrix& a,
                                                        const TByteMatrix& b) {
    // Loops over a's size only, so b must be at least as large; every caller passes two builds of
    // the same version. Results come ordered by row, then by column.
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = 0; y < a.Height(); ++y) {
        for (int32_t x = 0; x < a.Width(); ++x) {
            if (a.Get(x, y) != b.Get(x, y)) {
                cells.emplace_back(x, y);
            }
        }
    }
    return cells;
}

// Where bit k of a sequence of numBits codewords bits lands: the only cell that changes when
// that bit alone is set.
std::pair<int32_t, int32_t> CellOfBit(int32_t version, int32_t numBits, int32_t k) {
    // Both builds use the same mask, so the mask cancels out and only the cell that holds bit k
    // can differ.
    const auto cells = DifferingCells(Build(version, UniformBits(numBits, false)).Matrix,
                                      Build(version, UniformBits(numBits, false, k)).Matrix);
    // (-1, -1) stands for zero or several differing cells, so a failed expectation prints an
    // impossible position rather than an arbitrary real one.
    return cells.size() == 1 ? cells.front() : std::pair<int32_t, int32_t>{-1, -1};
}

// The 15 bits around the top-left finder, most significant (bit 14) first.
std::string FormatBitsTopLeft(const TByteMatrix& m) {
    // Cells are (x, y): column 8 goes down rows 0 to 8 but skips the timing row 6, then row 8 runs
    // left from column 7 and skips the timing column 6.
    const std::pair<int32_t, int32_t> cells[15] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4},
                                                   {8, 5}, {8, 7}, {8, 8}, {7, 8}, {5, 8},
                                                   {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    std::string bits;
    for (const auto& [x, y] : cells) {
        // Inserting at the front reverses the order, so the last cell (0, 8) becomes the first
        // character, bit 14.
        bits.insert(bits.begin(), m.Get(x, y) == 1 ? '1' : '0');
    }
    return bits;
}

// The second copy: bits 0 to 7 along row 8 from the right, 8 to 14 down column 8.
std::string FormatBitsSecondCopy(const TByteMatrix& m) {
    const int32_t n = m.Width();
    std::string bits;
    for (int32_t i = 0; i < 15; ++i) {
        // For i of 8 or more, y = n - 15 + i; with n = 21, bits 8 to 14 sit in rows 14 to 20, just
        // below the dark module at row n - 8.
        const int32_t v = i < 8 ? m.Get(n - 1 - i, 8) : m.Get(8, n - 15 + i);
        bits.insert(bits.begin(), v == 1 ? '1' : '0');
    }
    return bits;
}

// Version block above the bottom-left finder (mirrored = left of the top-right one), bit 17
// first.
std::string VersionBits(const TByteMatrix& m, bool mirrored) {
    const int32_t n = m.Width();
    std::string bits;
    for (int32_t k = 0; k < 18; ++k) {
        // k / 3 picks one of six lines and k % 3 one of three cells; with n = 45 (version 7), b
        // covers rows or columns 34 to 36.
        const int32_t a = k / 3;
        const int32_t b = n - 11 + k % 3;
        bits.insert(bits.begin(), (mirrored ? m.Get(b, a) : m.Get(a, b)) == 1 ? '1' : '0');
    }
    return bits;
}

// Checks a 5 x 5 block: a dark outer ring, a light ring and a dark centre. Callers keep the centre
// at least two cells from every edge.
bool HasAlignmentPatternAt(const TByteMatrix& m, int32_t cx, int32_t cy) {
    for (int32_t dy = -2; dy <= 2; ++dy) {
        for (int32_t dx = -2; dx <= 2; ++dx) {
            const bool ring = dx == -2 || dx == 2 || dy == -2 || dy == 2;
            const int32_t expected = ring || (dx == 0 && dy == 0) ? 1 : 0;
            if (m.Get(cx + dx, cy + dy) != expected) {
                return false;
            }
        }
    }
    return true;
}

// Checks a 7 x 7 block with its top-left corner at (left, top): a dark ring, a light ring and a
// dark 3 x 3 core. The separator around it is not checked.
bool HasFinderAt(const TByteMatrix& m, int32_t left, int32_t top) {
    for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            const bool ring = x == 0 || x == 6 || y == 0 || y == 6;
            const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            if (m.Get(left + x, top + y) != (ring || core ? 1 : 0)) {
                return false;
            }
        }
    }
    return true;
}

// The expected layout of one version. DataCells can exceed CodewordBits (version 2: 359 against
// 352), so a build fills all its cells only when it is given DataCells bits.
struct TLayoutCase {
    int32_t Version;
    int32_t DataCells;
    int32_t CodewordBits; // total codewords * 8
    std::vector<std::pair<int32_t, int32_t>> AlignmentCentres;
    std::pair<int32_t, int32_t> LastDataCell;
};

// Centres are (x, y). Version 7 lists six centres, none of them overlapping a finder. Each
// LastDataCell lies in column 0, where placement ends.
const std::vector<TLayoutCase> kLayouts = {
    {1, 208, 208, {}, {0, 12}},
    {2, 359, 352, {{18, 18}}, {0, 16}},
    {7, 1568, 1568, {{22, 6}, {6, 22}, {22, 22}, {38, 22}, {22, 38}, {38, 38}}, {0, 33}},
};

// Each version is built from all-zero codewords and must show its fixed patterns, leave no cell
// unset and hold exactly DataCells bits, starting at the bottom-right corner.
TEST(MatrixUtilTest, LayoutOfVersions1_2And7) {
    for (const TLayoutCase& c : kLayouts) {
        SCOPED_TRACE("version " + std::to_string(c.Version));
        const int32_t n = Size(c.Version);
        const TBuilt built = Build(c.Version, UniformBits(c.CodewordBits, false));
        const TByteMatrix& m = built.Matrix;
        EXPECT_FALSE(built.Error);

        EXPECT_TRUE(HasFinderAt(m, 0, 0));
        EXPECT_TRUE(HasFinderAt(m, n - 7, 0));
        EXPECT_TRUE(HasFinderAt(m, 0, n - 7));
        // The dark module sits right of the bottom-left separator: (8, 13) for version 1.
        EXPECT_EQ(m.Get(8, n - 8), 1) << "dark module";
        // The timing patterns run between the separators, dark on even indices; for version 1 that
        // is positions 8 to 12.
        for (int32_t i = 8; i <= n - 9; ++i) {
            EXPECT_EQ(m.Get(i, 6), i % 2 == 0 ? 1 : 0) << "timing row, column " << i;
            EXPECT_EQ(m.Get(6, i), i % 2 == 0 ? 1 : 0) << "timing column, row " << i;
        }
        for (const auto& [x, y] : c.AlignmentCentres) {
            EXPECT_TRUE(HasAlignmentPatternAt(m, x, y)) << x << "," << y << MatrixText(m);
        }
        // -1 marks a cell BuildMatrix never wrote. ASSERT stops at the first gap instead of
        // reporting hundreds.
        for (int32_t y = 0; y < n; ++y) {
            for (int32_t x = 0; x < n; ++x) {
                ASSERT_NE(m.Get(x, y), -1) << "unset cell " << x << "," << y;
            }
        }

        // Exactly DataCells cells take data: that many bits fit, one more is left over.
        EXPECT_FALSE(Build(c.Version, UniformBits(c.DataCells, true)).Error);
        // One bit beyond capacity is reported as an error, not dropped without a word.
        EXPECT_TRUE(Build(c.Version, UniformBits(c.DataCells + 1, true)).Error);
        // All-zero against all-one data must differ in exactly DataCells cells, so every bit has
        // its own cell and no fixed-pattern cell takes data.
        EXPECT_EQ(DifferingCells(Build(c.Version, UniformBits(c.DataCells, false)).Matrix,
                                 Build(c.Version, UniformBits(c.DataCells, true)).Matrix)
                      .size(),
                  static_cast<size_t>(c.DataCells));

        using TCellPos = std::pair<int32_t, int32_t>;
        // Placement starts at the bottom-right corner and fills the right cell of a column pair,
        // then the left one, then moves up a row: bits 0, 1 and 2 sit at (n-1, n-1), (n-2, n-1)
        // and (n-1, n-2).
        EXPECT_EQ(CellOfBit(c.Version, c.DataCells, 0), TCellPos(n - 1, n - 1));
        EXPECT_EQ(CellOfBit(c.Version, c.DataCells, 1), TCellPos(n - 2, n - 1));
        EXPECT_EQ(CellOfBit(c.Version, c.DataCells, 2), TCellPos(n - 1, n - 2));
        EXPECT_EQ(CellOfBit(c.Version, c.DataCells, c.DataCells - 1), c.LastDataCell);
    }
}

TEST(MatrixUtilTest, DataSkipsColumnSixAndTurnsAtTheEdges) {
    // Version 1: after column pair 8/7 come columns 5 and 4; bits 0..11 fill the bottom-right
    // 2 x 6 area below the format information, upwards.
    const int32_t n = Size(1);
    EXPECT_EQ(CellOfBit(1, 208, 11), std::make_pair(n - 2, n - 6));
    EXPECT_EQ(CellOfBit(1, 208, 12), std::make_pair(n - 1, n - 7)) << "still upwards";
    // The upward run of columns 20/19 has 12 data rows (9..20), then downwards in 18/17.
    EXPECT_EQ(CellOfBit(1, 208, 24), std::make_pair(n - 3, 9));
    // No data bit may land in the vertical timing column.
    for (int32_t k = 0; k < 208; ++k) {
        EXPECT_NE(CellOfBit(1, 208, k).first, 6) << "bit " << k;
    }
    // Column pair 5/4 directly follows 8/7: 184 bits fill the pairs from 20/19 to 8/7.
    EXPECT_EQ(CellOfBit(1, 208, 183), std::make_pair(7, 9));
    // Pair 5/4 runs downwards, so bit 184 starts in its right cell at the top.
    EXPECT_EQ(CellOfBit(1, 208, 184), std::make_pair(5, 9));
}

TEST(MatrixUtilTest, VersionInformationOnlyFromVersion7) {
    // Empty data is enough, because the version block does not depend on the data.
    const TBuilt v7 = Build(7, TBitArray());
    EXPECT_EQ(VersionBits(v7.Matrix, false), "000111110010010100");
    EXPECT_EQ(VersionBits(v7.Matrix, true), "000111110010010100");
    const TBuilt v40 = Build(40, TBitArray());
    EXPECT_EQ(VersionBits(v40.Matrix, false), "101000110001101001");
    EXPECT_EQ(VersionBits(v40.Matrix, true), "101000110001101001");
    // Below version 7 those areas carry data: bits set to one change them.
    for (const int32_t version : {1, 6}) {
        // Each capacity is that version's data-cell count, so every data cell changes between the
        // two builds.
        const int32_t capacity = version == 1 ? 208 : 1383;
        const auto changed = DifferingCells(Build(version, UniformBits(capacity, false)).Matrix,
                                            Build(version, UniformBits(capacity, true)).Matrix);
        const int32_t n = Size(version);
        // (0, n - 11) is the first cell of the version block from version 7 on; in smaller
        // versions it must be a data cell.
        EXPECT_NE(std::find(changed.begin(), changed.end(), std::make_pair(0, n - 11)),
                  changed.end())
            << "version " << version;
    }
}

TEST(MatrixUtilTest, FormatInformationForLevelLAndEveryMask) {
    // ISO/IEC 18004 format values for level L, masks 0 to 7.
    const char* const kExpected[8] = {"111011111000100", "111001011110011", "111110110101010",
                                      "111100010011101", "110011000101111", "110001100011000",
                                      "110110001000001", "110100101110110"};
    for (int32_t mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE("mask " + std::to_string(mask));
        TMatrixUtil util;
        TBitArray bits;
        // Index 0 of the composed array is bit 14, so the string is built most significant first,
        // just as the readers return it.
        util.ComposeFormatInfo(LevelL(), mask, bits);
        std::string composed;
        for (int32_t i = 0; i < bits.GetSize(); ++i) {
            composed += bits.Get(i) ? '1' : '0';
        }
        EXPECT_EQ(composed, kExpected[mask]);
        EXPECT_FALSE(util.MatrixUtilError());

        // Versions 1 and 7 cover symbols without and with a version block; both copies must carry
        // the same word.
        for (const int32_t version : {1, 7}) {
            const TBuilt built = Build(version, TBitArray(), mask);
            EXPECT_EQ(FormatBitsTopLeft(built.Matrix), kExpected[mask]);
            EXPECT_EQ(FormatBitsSecondCopy(built.Matrix), kExpected[mask]);
        }
    }
    // Level L, mask 0: bit 0 (a 0) at (8, 0) and (N - 1, 8); bit 14 (a 1) at (0, 8), (8, N - 1).
    const TBuilt v1 = Build(1, TBitArray(), 0);
    // For mask 0 the last character, bit 0, is 0 and the first, bit 14, is 1; (20, 8) and (8, 20)
    // are the N - 1 positions for N = 21.
    EXPECT_EQ(v1.Matrix.Get(8, 0), 0);
    EXPECT_EQ(v1.Matrix.Get(20, 8), 0);
    EXPECT_EQ(v1.Matrix.Get(0, 8), 1);
    EXPECT_EQ(v1.Matrix.Get(8, 20), 1);
}

TEST(MatrixUtilTest, BitLengthAndBchRemainder) {
    const std::pair<uint32_t, int32_t> lengths[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 2}, {0x537, 11}, {0x1F25, 13}, {0x80000000U, 32}};
    for (const auto& [value, length] : lengths) {
        // BitLength is the position of the highest set bit plus one, and 0 for 0; for example,
        // 0x537 needs 11 bits.
        EXPECT_EQ(TMatrixUtil::BitLength(value), length) << value;
    }
    // Format: level L mask 0 is 01000, BCH part 1111010110 before the mask.
    EXPECT_EQ(TMatrixUtil::BchRemainder(0x08, 0x537), 0x3D6U);
    EXPECT_EQ(TMatrixUtil::BchRemainder(0, 0x537), 0U);
    // Version 7: 000111 110010010100.
    EXPECT_EQ(TMatrixUtil::BchRemainder(7, 0x1F25), 0xC94U);
    EXPECT_EQ(TMatrixUtil::BchRemainder(40, 0x1F25), 0xC69U);
    // The remainder makes the whole word divisible by the generator.
    for (uint32_t v = 1; v < 64; ++v) {
        const uint32_t word = (v << 12) | TMatrixUtil::BchRemainder(v, 0x1F25);
        EXPECT_EQ(TMatrixUtil::BchRemainder(word, 0x1F25), 0U) << v;
    }
    // A zero generator yields 0 rather than dividing by nothing.
    EXPECT_EQ(TMatrixUtil::BchRemainder(123, 0), 0U) << "no generator";
}

TEST(MatrixUtilTest, VersionInformationValues) {
    const std::pair<int32_t, const char*> cases[] = {{7, "000111110010010100"},
                                                     {8, "001000010110111100"},
                                                     {21, "010101011010000011"},
                                                     {40, "101000110001101001"}};
    for (const auto& [version, expected] : cases) {
        TMatrixUtil util;
        TBitArray bits;
        // As with the format word, index 0 of the 18 bits is read as the leftmost character.
        util.ComposeVersionInfo(version, bits);
        std::string composed;
        for (int32_t i = 0; i < bits.GetSize(); ++i) {
            composed += bits.Get(i) ? '1' : '0';
        }
        EXPECT_EQ(composed, expected) << version;
        EXPECT_FALSE(util.MatrixUtilError());
    }
}

// Inverts is the expected result of GetDataMaskBit at column X and row Y.
struct TMaskCase {
    int32_t Mask;
    int32_t X;
    int32_t Y;
    bool Inverts;
};

TEST(MatrixUtilTest, DataMaskConditions) {
    // The cells fall on both sides of each mask's condition; for example, mask 0 inverts (1, 1)
    // but not (1, 0) or (3, 2), which fits inverting only where x + y is even.
    const TMaskCase cases[] = {
        {0, 1, 0, false}, {0, 1, 1, true},  {0, 3, 2, false}, {1, 1, 0, true},  {1, 0, 1, false},
        {1, 5, 4, true},  {2, 3, 1, true},  {2, 1, 3, false}, {2, 6, 5, true},  {3, 1, 2, true},
        {3, 1, 1, false}, {3, 4, 5, true},  {4, 2, 1, true},  {4, 1, 2, false}, {4, 3, 0, false},
        {4, 3, 2, true},  {5, 2, 3, true},  {5, 1, 1, false}, {5, 3, 1, false}, {6, 1, 1, true},
        {6, 2, 1, true},  {6, 4, 1, false}, {6, 5, 1, false}, {7, 1, 0, false}, {7, 1, 1, false},
        {7, 3, 1, true},  {7, 2, 2, false}, {7, 4, 2, true},
    };
    for (const TMaskCase& c : cases) {
        EXPECT_EQ(TMaskUtil::GetDataMaskBit(c.Mask, c.X, c.Y), c.Inverts)
            << "mask " << c.Mask << " at " << c.X << "," << c.Y;
    }
    // (0, 0) is inverted by every mask, so out-of-range masks cannot be told apart from valid ones
    // here.
    for (int32_t mask = -1; mask <= 8; ++mask) {
        EXPECT_TRUE(TMaskUtil::GetDataMaskBit(mask, 0, 0)) << mask;
    }
    // (1, 0) separates them: mask 0 leaves it alone, but masks 8 and -1 invert it.
    EXPECT_TRUE(TMaskUtil::GetDataMaskBit(8, 1, 0)) << "unknown masks invert everything";
    EXPECT_TRUE(TMaskUtil::GetDataMaskBit(-1, 1, 0));
}

TEST(MatrixUtilTest, EmptyDataShowsTheMaskAlone) {
    for (int32_t mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE("mask " + std::to_string(mask));
        // With no data bits, every data cell should hold just the mask.
        const TBuilt empty = Build(2, TBitArray(), mask);
        EXPECT_FALSE(empty.Error);
        // The data cells are those that full data changes.
        const auto dataCells =
            DifferingCells(empty.Matrix, Build(2, UniformBits(359, true), mask).Matrix);
        ASSERT_EQ(dataCells.size(), 359U);
        for (const auto& [x, y] : dataCells) {
            // Empty data counts as zeros, so each data cell shows 1 exactly where the mask
            // inverts.
            EXPECT_EQ(empty.Matrix.Get(x, y), TMaskUtil::GetDataMaskBit(mask, x, y) ? 1 : 0)
                << x << "," << y;
        }
    }
}

TEST(MatrixUtilTest, ReusedMatrixEqualsAFreshOne) {
    // Setting bit 17 puts a one among the data, so stale data would show.
    const TBitArray bits = UniformBits(352, false, 17);
    TByteMatrix reused(Size(2), Size(2));
    TMatrixUtil first;
    // Mask 3 first, then mask 6 into the same matrix. The result must match a fresh mask-6 build,
    // so BuildMatrix has to rewrite every cell and leave nothing from the first build behind.
    first.BuildMatrix(bits, LevelL(), 2, 3, reused);
    TMatrixUtil second;
    second.BuildMatrix(bits, LevelL(), 2, 6, reused);
    EXPECT_FALSE(second.MatrixUtilError());
    const TBuilt fresh = Build(2, bits, 6);
    EXPECT_TRUE(DifferingCells(reused, fresh.Matrix).empty()) << MatrixText(reused);
}

// Arguments no caller of the encoder passes: nothing is written outside the matrix, the flag
// reports the fault, and nothing crashes.
TEST(MatrixUtilTest, MisuseSetsTheFlagAndStaysInsideTheMatrix) {
    struct TMisuse {
        const char* What;
        int32_t Width;
        int32_t Version;
        int32_t Mask;
    };
    // Each case breaks one argument: the mask, the version, or a matrix width too small for
    // version 1.
    const TMisuse cases[] = {
        {"mask above 7", 21, 1, 8}, {"negative mask", 21, 1, -1},   {"version 0", 21, 0, 0},
        {"version 41", 181, 41, 0}, {"too small matrix", 10, 1, 0}, {"empty matrix", 0, 1, 0},
        {"1 x 1 matrix", 1, 1, 0},
    };
    for (const TMisuse& c : cases) {
        TByteMatrix matrix(c.Width, c.Width);
        TMatrixUtil util;
        util.BuildMatrix(UniformBits(8, true), LevelL(), c.Version, c.Mask, matrix);
        EXPECT_TRUE(util.MatrixUtilError()) << c.What;
    }
    // A matrix of the wrong version's size is still laid out from its own size.
    TByteMatrix larger(Size(3), Size(3));
    TMatrixUtil util;
    util.BuildMatrix(UniformBits(100, true), LevelL(), 2, 0, larger);
    EXPECT_TRUE(HasFinderAt(larger, Size(3) - 7, 0));
}

} // namespace
