/*
 * Checks the encoder's mask-penalty rules and its mask choice on small matrices built from strings
 * of '0' and '1' rows. Most rule tests score a pattern along a row and then again down a column,
 * so both scan directions must give the same penalty. The last test builds a version 1 symbol
 * under each of the eight masks and scores each one. It then checks that SelectMaskPattern returns
 * the first lowest score and leaves the mask 7 trial in its scratch matrix.
 */
#include "Encoder.h"
#include "MatrixUtil.h"
#include "SymbolText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using symboltext::LevelL;

using symboltext::MatrixFromRows;
using symboltext::MatrixText;

// With every module alike, each line is one full-length run and every 2 x 2 window is a block.
TByteMatrix Uniform(int32_t size, bool dark) {
    return MatrixFromRows(std::vector<std::string>(
        static_cast<size_t>(size), std::string(static_cast<size_t>(size), dark ? '1' : '0')));
}

// An otherwise light 21 x 21 matrix whose top row is given.
TByteMatrix LightWithTopRow(const std::string& top) {
    std::vector<std::string> rows(21, std::string(21, '0'));
    rows[0] = top;
    return MatrixFromRows(rows);
}

// A matrix with the first count cells (row by row) dark.
TByteMatrix WithDarkCells(int32_t size, int32_t count) {
    TByteMatrix matrix(size, size);
    for (int32_t i = 0; i < count; ++i) {
        matrix.SetBoolean(i % size, i / size, true);
    }
    return matrix;
}

TEST(MaskPenaltyTest, UniformAndCheckerboardMatrices) {
    for (const bool dark : {false, true}) {
        const TByteMatrix m = Uniform(21, dark);
        // A run of 21 scores 3 + (21 - 5) = 19, and 21 rows give 21 x 19 = 399.
        EXPECT_EQ(TEncoder::ScoreLineRuns(m, true), 399);
        EXPECT_EQ(TEncoder::ScoreLineRuns(m, false), 399);
        EXPECT_EQ(TEncoder::ScoreRuns(m), 798);
        // A 21 x 21 matrix has 20 x 20 = 400 overlapping 2 x 2 windows, each scoring 3.
        EXPECT_EQ(TEncoder::ScoreBlocks(m), 1200);
        EXPECT_EQ(TEncoder::ScoreFinderLikePatterns(m), 0);
        // All dark or all light lies far outside the 25 to 75 percent band, yet the rule adds only
        // 1, so the total is 399 + 399 + 1200 + 0 + 1 = 1999.
        EXPECT_EQ(TEncoder::ScoreDarkBalance(m), 1);
        EXPECT_EQ(TEncoder::ScoreMatrix(m), 1999) << (dark ? "dark" : "light");
    }
    std::vector<std::string> rows;
    for (int32_t y = 0; y < 21; ++y) {
        rows.push_back(y % 2 == 0 ? "101010101010101010101" : "010101010101010101010");
    }
    const TByteMatrix checkerboard = MatrixFromRows(rows);
    // Alternating modules form no run of five, no 2 x 2 block and no finder-like pattern, and
    // about half are dark, so every rule scores 0.
    EXPECT_EQ(TEncoder::ScoreMatrix(checkerboard), 0);
}

struct TRunCase {
    const char* Line;
    int32_t Penalty;
};

// The cases show that a run of five scores 3 and each further module adds 1, so 6 scores 4 and two
// separate runs of five score 6.
TEST(MaskPenaltyTest, RunsWithinOneLine) {
    const TRunCase cases[] = {
        {"000010101010101010101", 0}, // 4
        {"000001010101010101010", 3}, // 5
        {"000000101010101010101", 4}, // 6
        {"000001000001010101010", 6}, // 5, one dark, 5
        {"010101010101010111111", 4}, // 6 at the end of the line
        {"111111111111111111111", 19},
    };
    for (const TRunCase& c : cases) {
        const std::string line = c.Line;
        // Passing true scans rows and false scans columns; the one-column copy below must give the
        // same penalty.
        EXPECT_EQ(TEncoder::ScoreLineRuns(MatrixFromRows({line}), true), c.Penalty) << line;
        // The same line as a column.
        std::vector<std::string> column;
        for (const char cell : line) {
            column.emplace_back(1, cell);
        }
        EXPECT_EQ(TEncoder::ScoreLineRuns(MatrixFromRows(column), false), c.Penalty) << line;
    }
    // Three light cells at the end of one row and three at the start of the next: no run.
    EXPECT_EQ(TEncoder::ScoreLineRuns(MatrixFromRows({"0101000", "0001010"}), true), 0);
}

TEST(MaskPenaltyTest, TwoByTwoBlocksOverlap) {
    EXPECT_EQ(TEncoder::ScoreBlocks(MatrixFromRows({"110", "110", "001"})), 3);
    // Both top windows are dark and share a column, and each one counts: 2 x 3 = 6.
    EXPECT_EQ(TEncoder::ScoreBlocks(MatrixFromRows({"111", "111", "101"})), 6);
    EXPECT_EQ(TEncoder::ScoreBlocks(MatrixFromRows({"10", "01"})), 0);
}

struct TFinderCase {
    const char* What;
    std::string TopRow;
    int32_t Penalty;
};

// The cases show that a 1:1:3:1:1 pattern scores 40 when four light modules lie on one side inside
// the matrix. The matrix edge does not count as light, and light on both sides still scores only
// once.
TEST(MaskPenaltyTest, FinderLikePatternsNeedFourLightModulesInside) {
    const TFinderCase cases[] = {
        {"pattern at the left edge, light after it", "101110100000000000000", 40},
        {"pattern at the right edge, light before it", "000000000000001011101", 40},
        {"nothing before, dark module in column 9", "101110100100000000000", 0},
        {"light on both sides scores once", "000010111010000000000", 40},
        {"only three light modules after", "000000000001011101000", 40},
        {"three light modules on either side", "000001001011101000100", 0},
        {"double-width pattern does not count", "110011111100110000000", 0},
    };
    for (const TFinderCase& c : cases) {
        const TByteMatrix m = LightWithTopRow(c.TopRow);
        EXPECT_EQ(TEncoder::ScoreFinderLikePatterns(m), c.Penalty) << c.What;
        // The same modules down the left column.
        std::vector<std::string> rows(21, std::string(21, '0'));
        for (size_t y = 0; y < 21; ++y) {
            // Each TopRow needs at least 21 characters, as every case here has.
            rows[y][0] = c.TopRow[y];
        }
        EXPECT_EQ(TEncoder::ScoreFinderLikePatterns(MatrixFromRows(rows)), c.Penalty)
            << c.What << " (vertical)";
    }
}

TEST(MaskPenaltyTest, DarkBalanceScoresAtMostOne) {
    // On 441 cells, 110 dark (24.9 percent) scores 1 while 111 dark (25.2 percent) scores 0; 330
    // and 331 test the upper bound the same way.
    const std::array<std::pair<int32_t, int32_t>, 7> cases = {
        {{0, 1}, {110, 1}, {111, 0}, {220, 0}, {330, 0}, {331, 1}, {441, 1}}};
    for (const auto& [dark, score] : cases) {
        EXPECT_EQ(TEncoder::ScoreDarkBalance(WithDarkCells(21, dark)), score) << dark;
    }
    // A matrix with no modules scores 0 instead of counting as outside the band.
    EXPECT_EQ(TEncoder::ScoreDarkBalance(TByteMatrix(0, 0)), 0) << "no modules";
    // Only an even cell count can sit exactly on a bound: 25 % and 75 % are still inside.
    const std::array<std::pair<int32_t, int32_t>, 4> even = {{{3, 1}, {4, 0}, {12, 0}, {13, 1}}};
    for (const auto& [dark, score] : even) {
        // On 16 cells, 4 dark is exactly 25 percent and 12 is exactly 75 percent; both score 0, so
        // the bounds are inclusive.
        EXPECT_EQ(TEncoder::ScoreDarkBalance(WithDarkCells(4, dark)), score) << dark << " of 16";
    }
}

// The data codewords of the digits text, interleaved for version 1.
TBitArray FinalBits(const std::u16string& digits) {
    TEncoder encoder;
    // Short digit texts at level L fit version 1, which the 21 x 21 matrices below assume.
    TDataStage data = encoder.EncodeData(digits, TQRCodeEncoding::qrAuto, LevelL());
    TBitArray finalBits;
    // Interleaving spreads the data across the version's blocks and adds their error-correction
    // codewords, giving the bit stream that BuildMatrix places.
    encoder.InterleaveBlocks(data.Bits, data.Version->GetTotalCodewords(), data.NumDataBytes,
                             data.Version->GetECBlocksForLevel(LevelL()).GetNumBlocks(), finalBits);
    return finalBits;
}

TEST(MaskPenaltyTest, LowestPenaltyWinsAndTiesGoToTheLowerMask) {
    // "31" ties masks 0 and 3; "294" ties masks 1 and 7 at the lowest score.
    const std::pair<std::u16string, int32_t> cases[] = {{u"31", 0}, {u"294", 1}, {u"7", -1}};
    for (const auto& [text, expectedMask] : cases) {
        const TBitArray bits = FinalBits(text);
        std::array<int32_t, 8> scores{};
        for (int32_t mask = 0; mask < 8; ++mask) {
            TByteMatrix m(21, 21);
            TMatrixUtil util;
            util.BuildMatrix(bits, LevelL(), 1, mask, m);
            scores[static_cast<size_t>(mask)] = TEncoder::ScoreMatrix(m);
        }
        // min_element returns the first of equal minima, so on a tie the lower mask wins, and
        // SelectMaskPattern must agree with that.
        const auto lowest = std::min_element(scores.begin(), scores.end());
        const auto firstLowest = static_cast<int32_t>(lowest - scores.begin());
        // The "7" case has no known tie, so it only checks that the selection matches the trial
        // scores.
        if (expectedMask >= 0) {
            ASSERT_EQ(firstLowest, expectedMask);
            EXPECT_GT(std::count(scores.begin(), scores.end(), *lowest), 1) << "a tie";
        }

        TByteMatrix scratch(21, 21);
        TEncoder encoder;
        // Every trial overwrites scratch, so scratch holds the chosen symbol only when mask 7
        // wins.
        EXPECT_EQ(encoder.SelectMaskPattern(bits, LevelL(), 1, scratch), firstLowest);

        // The scratch matrix holds the symbol of the last trial, mask 7.
        TByteMatrix mask7(21, 21);
        TMatrixUtil util;
        util.BuildMatrix(bits, LevelL(), 1, 7, mask7);
        EXPECT_EQ(scratch.GetArray(), mask7.GetArray()) << MatrixText(scratch);
    }
}

} // namespace
