// Mask choice: build the symbol with each of the eight masks and keep the one whose penalty is
// lowest. The rules read the raw rows (1 dark, 0 light) rather than the per-cell accessor. The
// encoder itself scores a TSymbolLayout: the same rules over packed lines, 64 modules per word
// operation, giving the same penalties as the byte-wise rules on the same symbol.

#include "Encoder.h"
#include "MatrixUtil.h"
#include "SymbolLayout.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kRunPenalty = 3;   // a run of five equal modules
constexpr int32_t kBlockPenalty = 3; // each 2 x 2 block of one colour
constexpr int32_t kFinderPenalty = 40;

constexpr std::array<uint8_t, 7> kFinderLike = {1, 0, 1, 1, 1, 0, 1};

// The cell at step k along a line that starts at (x, y): along the row when horizontal, down the
// column otherwise.
uint8_t CellAlong(const T2DByteArray& rows, bool horizontal, int32_t x, int32_t y, int32_t k) {
    const int32_t cellX = horizontal ? x + k : x;
    const int32_t cellY = horizontal ? y : y + k;
    return rows[static_cast<std::size_t>(cellY)][static_cast<std::size_t>(cellX)];
}

// True when the cells at steps from to to (inclusive, either order) along the line are light.
bool IsLightAlong(const T2DByteArray& rows, bool horizontal, int32_t x, int32_t y, int32_t from,
                  int32_t to) {
    const int32_t step = from <= to ? 1 : -1;
    for (int32_t k = from;; k += step) {
        if (CellAlong(rows, horizontal, x, y, k) != 0) {
            return false;
        }
        if (k == to) {
            return true;
        }
    }
}

// 40 when a 1:1:3:1:1 pattern starts at (x, y) in the given direction with four light modules
// inside the matrix after it or, failing that, before it.
int32_t FinderLikeAt(const T2DByteArray& rows, bool horizontal, int32_t x, int32_t y,
                     int32_t length) {
    const int32_t start = horizontal ? x : y;
    if (start + 6 >= length) {
        return 0;
    }
    for (int32_t k = 0; k < 7; ++k) {
        if (CellAlong(rows, horizontal, x, y, k) != kFinderLike[static_cast<std::size_t>(k)]) {
            return 0;
        }
    }
    if (start + 10 < length && IsLightAlong(rows, horizontal, x, y, 7, 10)) {
        return kFinderPenalty;
    }
    if (start - 4 >= 0 && IsLightAlong(rows, horizontal, x, y, -1, -4)) {
        return kFinderPenalty;
    }
    return 0;
}

// ---- The same rules over packed lines ----
// Lines of a TSymbolLayout: a rule that runs along a line is evaluated for 64 parallel lines at
// once by running across the perpendicular lines (the column lines for runs along a row). The
// rules are written once over a way of counting bits, TCount, and compiled twice: with the
// processor's popcount instruction where it has one, and without.

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KVEX_POPCOUNT_DISPATCH 1
#define KVEX_INLINE inline __attribute__((always_inline))
#else
#define KVEX_POPCOUNT_DISPATCH 0
#define KVEX_INLINE inline
#endif

// Number of set bits of a, plus twice that of b, plus three times that of c. Written out for
// targets without a popcount instruction, where the library call costs more than the rest of a
// line's rules; the counts share the final multiply (no byte exceeds 8 + 2 * 8 + 3 * 8).
struct TWordCount {
    static KVEX_INLINE int32_t Count(uint64_t a, uint64_t b = 0, uint64_t c = 0) {
        constexpr uint64_t kPairs = 0x5555555555555555ULL;
        constexpr uint64_t kNibbles = 0x3333333333333333ULL;
        constexpr uint64_t kBytes = 0x0F0F0F0F0F0F0F0FULL;
        a = a - ((a >> 1) & kPairs);
        b = b - ((b >> 1) & kPairs);
        c = c - ((c >> 1) & kPairs);
        a = (a & kNibbles) + ((a >> 2) & kNibbles);
        b = (b & kNibbles) + ((b >> 2) & kNibbles);
        c = (c & kNibbles) + ((c >> 2) & kNibbles);
        a = (a + (a >> 4)) & kBytes;
        b = (b + (b >> 4)) & kBytes;
        c = (c + (c >> 4)) & kBytes;
        return static_cast<int32_t>(((a + 2 * b + 3 * c) * 0x0101010101010101ULL) >> 56);
    }
};

// The same with the builtin, which becomes one instruction per word inside a function compiled
// for a processor that has it.
struct TInstructionCount {
    static KVEX_INLINE int32_t Count(uint64_t a, uint64_t b = 0, uint64_t c = 0) {
        return std::popcount(a) + 2 * std::popcount(b) + 3 * std::popcount(c);
    }
};

// The bits of word w that stand for modules 0 to count - 1 of a line.
KVEX_INLINE uint64_t LowBits(int32_t count, int32_t w) {
    const int32_t inWord = count - 64 * w;
    if (inWord >= 64) {
        return ~uint64_t{0};
    }
    return inWord <= 0 ? 0 : (uint64_t{1} << inWord) - 1;
}

// Rules 1 and 3 along the given lines' perpendicular, and over the rows also rule 2 and the dark
// modules of rule 4, in one pass down each word column with the last seven lines in registers.
// Rule 1: a window of five equal modules starting at line i is one point, and each run's first
// window two more, so a run of n >= 5 scores n - 2. Rule 2: module x equal to x + 1 in its line
// and to both in the next line, three points. Rule 3: 1011101 starting at line s, with four light
// modules inside the matrix after it or, failing that, before it.
static_assert(kRunPenalty == 3, "a run of five scores its window and the two points of its start");
static_assert(kBlockPenalty == 3, "blocks are counted three times each");
// The rules over one orientation's lines, in two stages: first whole planes of intermediate
// words, each a simple loop over all words of all lines that the compiler turns into vector
// instructions, then one pass that masks off the bits beyond the lines' ends and counts.
// valid[w] and blockValid[w]: the bits of word w that rules 1 and 3, and rule 2, may count.
// With kRows the rows also give rule 2 and the dark modules (bits from darkShift on).
constexpr std::size_t kMaxPlaneWords = 177 * 3;

template <class TCount, bool kRows>
KVEX_INLINE int32_t PackedLinePenalty(const uint64_t* lines, int32_t size, int32_t words,
                                      const uint64_t* valid, const uint64_t* blockValid,
                                      int32_t darkShift, int64_t& darkModules) {
    const auto w = static_cast<std::size_t>(words);
    const std::size_t n = static_cast<std::size_t>(size) * w;
    // differ[k]: line j differs from line j + 1 (k = j * words + w); apart[k]: j to j + 2.
    std::array<uint64_t, kMaxPlaneWords> differ;
    std::array<uint64_t, kMaxPlaneWords> apart;
    std::array<uint64_t, kMaxPlaneWords> window;
    std::array<uint64_t, kMaxPlaneWords> pattern;
    for (std::size_t k = 0; k + w < n; ++k) {
        differ[k] = lines[k] ^ lines[k + w];
    }
    for (std::size_t k = 0; k + 2 * w < n; ++k) {
        apart[k] = differ[k] | differ[k + w];
    }
    // Rule 1: lines j to j + 4 all equal.
    for (std::size_t k = 0; k + 4 * w < n; ++k) {
        window[k] = ~(apart[k] | apart[k + 2 * w]);
    }
    // Rule 3: 1011101 over lines j to j + 6.
    for (std::size_t k = 0; k + 6 * w < n; ++k) {
        pattern[k] = lines[k] & ~lines[k + w] & lines[k + 2 * w] & lines[k + 3 * w] &
                     lines[k + 4 * w] & ~lines[k + 5 * w] & lines[k + 6 * w];
    }
    // Rule 2: module x equal to x + 1 (across) in line j and in line j + 1, and line j equal to
    // line j + 1. A word's next module comes from the next word; past the last word of a line
    // that bit is never counted.
    std::array<uint64_t, kMaxPlaneWords> blocks;
    if constexpr (kRows) {
        std::array<uint64_t, kMaxPlaneWords> across;
        for (std::size_t k = 0; k + 1 < n; ++k) {
            across[k] = ~(lines[k] ^ ((lines[k] >> 1) | (lines[k + 1] << 63)));
        }
        across[n - 1] = ~(lines[n - 1] ^ (lines[n - 1] >> 1));
        for (std::size_t k = 0; k + w < n; ++k) {
            blocks[k] = ~differ[k] & across[k] & across[k + w];
        }
    }

    // The light modules of rule 3: lines j to j + 3 all light, then the pattern's four light
    // modules after it (lines j + 7 to j + 10) or before it (j - 4 to j - 1), inside the matrix.
    std::array<uint64_t, kMaxPlaneWords> quiet;
    for (std::size_t k = 0; k + 3 * w < n; ++k) {
        quiet[k] = ~(lines[k] | lines[k + w] | lines[k + 2 * w] | lines[k + 3 * w]);
    }
    for (std::size_t k = 0; k + 6 * w < n; ++k) {
        const uint64_t after = k + 10 * w < n ? quiet[k + 7 * w] : 0;
        const uint64_t before = k >= 4 * w ? quiet[k - 4 * w] : 0;
        pattern[k] &= after | before;
    }
    // Lines past the last window, pattern or block count nothing.
    for (std::size_t k = n >= 4 * w ? n - 4 * w : 0; k < n; ++k) {
        window[k] = 0;
    }
    for (std::size_t k = n >= 6 * w ? n - 6 * w : 0; k < n; ++k) {
        pattern[k] = 0;
    }
    if constexpr (kRows) {
        for (std::size_t k = n - w; k < n; ++k) {
            blocks[k] = 0;
        }
    }

    int32_t penalty = 0;
    int32_t found = 0;
    int64_t dark = 0;
    std::array<uint64_t, 3> previousWindow{};
    for (std::size_t k = 0, c = 0; k < n; ++k, c = c + 1 == w ? 0 : c + 1) {
        const uint64_t run = window[k] & valid[c];
        uint64_t block = 0;
        if constexpr (kRows) {
            block = blocks[k] & blockValid[c];
            dark += TCount::Count(lines[k] >> darkShift);
        }
        penalty += TCount::Count(run, run & ~previousWindow[c], block);
        previousWindow[c] = run;
        found += TCount::Count(pattern[k] & valid[c]);
    }
    darkModules += dark;
    return penalty + kFinderPenalty * found;
}

template <class TCount>
KVEX_INLINE int32_t ScorePackedLines(const uint64_t* rows, const uint64_t* columns, int32_t size,
                                     int32_t words, int32_t bound) {
    int64_t dark = 0;
    std::array<uint64_t, 3> valid{};
    std::array<uint64_t, 3> blockValid{};
    if (words == 1 && size <= 32) {
        // At most 32 modules a side: one word per line, the column line in the low half and the
        // row line in the high half, so that both orientations take one pass.
        std::array<uint64_t, 32> both{};
        for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i) {
            both[i] = columns[i] | rows[i] << 32;
        }
        valid[0] = LowBits(size, 0) | LowBits(size, 0) << 32;
        blockValid[0] = LowBits(size - 1, 0) << 32;
        const int32_t penalty = PackedLinePenalty<TCount, true>(both.data(), size, 1, valid.data(),
                                                                blockValid.data(), 32, dark);
        return penalty + TEncoder::DarkBalancePenalty(dark, int64_t{size} * size);
    }
    for (int32_t w = 0; w < words && w < 3; ++w) {
        valid[static_cast<std::size_t>(w)] = LowBits(size, w);
        blockValid[static_cast<std::size_t>(w)] = LowBits(size - 1, w);
    }
    // Runs along a row are found across the column lines, and the other way round. Every rule
    // adds a penalty of 0 or more, so once the sum reaches bound the rest cannot bring it below.
    int32_t penalty = PackedLinePenalty<TCount, false>(columns, size, words, valid.data(),
                                                       blockValid.data(), 0, dark);
    if (penalty >= bound) {
        return penalty;
    }
    penalty += PackedLinePenalty<TCount, true>(rows, size, words, valid.data(), blockValid.data(),
                                               0, dark);
    return penalty + TEncoder::DarkBalancePenalty(dark, int64_t{size} * size);
}

int32_t ScoreWithoutInstruction(const uint64_t* rows, const uint64_t* columns, int32_t size,
                                int32_t words, int32_t bound) {
    return ScorePackedLines<TWordCount>(rows, columns, size, words, bound);
}

#if KVEX_POPCOUNT_DISPATCH
__attribute__((target("popcnt"))) int32_t ScoreWithInstruction(const uint64_t* rows,
                                                               const uint64_t* columns,
                                                               int32_t size, int32_t words,
                                                               int32_t bound) {
    return ScorePackedLines<TInstructionCount>(rows, columns, size, words, bound);
}
#endif

} // namespace

int32_t TEncoder::SelectMaskPattern(const TBitArray& bits, const TErrorCorrectionLevel& ecLevel,
                                    int32_t version, TByteMatrix& matrix) {
    if (TSymbolLayout::Fits(version, matrix.Width(), matrix.Height())) {
        // Laid out once; the scratch matrix gets the last trial, mask 7, as the full builds
        // would leave it.
        TSymbolLayout layout(bits, ecLevel, version, matrix);
        const int32_t best = ChooseMask(layout);
        layout.ApplyMask(7);
        layout.WriteSymbol(matrix);
        return best;
    }
    // A matrix of another size than the version's: the full builds handle every mismatch.
    int32_t minPenalty = std::numeric_limits<int32_t>::max();
    int32_t best = -1;
    for (int32_t maskPattern = 0; maskPattern < 8; ++maskPattern) {
        TMatrixUtil matrixUtil;
        matrixUtil.BuildMatrix(bits, ecLevel, version, maskPattern, matrix);
        const int32_t penalty = ScoreMatrix(matrix);
        // Strictly lower: among equal scores the lowest mask number stays.
        if (penalty < minPenalty) {
            minPenalty = penalty;
            best = maskPattern;
        }
    }
    return best;
}

int32_t TEncoder::ChooseMask(TSymbolLayout& layout) {
    int32_t minPenalty = std::numeric_limits<int32_t>::max();
    int32_t best = -1;
    for (int32_t maskPattern = 0; maskPattern < 8; ++maskPattern) {
        layout.ApplyMask(maskPattern);
        // A mask that reaches the best score so far is out: its scoring may stop there.
        const int32_t penalty = ScoreLayout(layout, minPenalty);
        // Strictly lower: among equal scores the lowest mask number stays.
        if (penalty < minPenalty) {
            minPenalty = penalty;
            best = maskPattern;
        }
    }
    return best;
}

int32_t TEncoder::ScoreLayout(const TSymbolLayout& layout, int32_t bound) {
    return ScoreLines(layout.Rows().data(), layout.Columns().data(), layout.Size(), layout.Words(),
                      bound);
}

int32_t TEncoder::ScoreLines(const uint64_t* rows, const uint64_t* columns, int32_t size,
                             int32_t words, int32_t bound) {
    // Only whole symbols' lines: 1 to 177 modules in as many words as they need.
    if (size <= 0 || size > 177 || words != (size + 63) / 64) {
        return 0;
    }
#if KVEX_POPCOUNT_DISPATCH
    static const bool hasPopcount = __builtin_cpu_supports("popcnt") != 0;
    if (hasPopcount) {
        return ScoreWithInstruction(rows, columns, size, words, bound);
    }
#endif
    return ScoreWithoutInstruction(rows, columns, size, words, bound);
}

int32_t TEncoder::ScoreMatrix(const TByteMatrix& matrix) {
    return ScoreRuns(matrix) + ScoreBlocks(matrix) + ScoreFinderLikePatterns(matrix) +
           ScoreDarkBalance(matrix);
}

int32_t TEncoder::ScoreRuns(const TByteMatrix& matrix) {
    return ScoreLineRuns(matrix, true) + ScoreLineRuns(matrix, false);
}

int32_t TEncoder::ScoreLineRuns(const TByteMatrix& matrix, bool horizontal) {
    const T2DByteArray& rows = matrix.GetArray();
    const int32_t lines = horizontal ? matrix.Height() : matrix.Width();
    const int32_t cells = horizontal ? matrix.Width() : matrix.Height();
    int32_t penalty = 0;
    // Previous carries over to the next line, but the count restarts, so no run spans two lines.
    int32_t previous = -1;
    for (int32_t line = 0; line < lines; ++line) {
        int32_t count = 0;
        for (int32_t cell = 0; cell < cells; ++cell) {
            const int32_t value = horizontal ? CellAlong(rows, true, cell, line, 0)
                                             : CellAlong(rows, false, line, cell, 0);
            if (value == previous) {
                ++count;
                if (count == 5) {
                    penalty += kRunPenalty;
                } else if (count > 5) {
                    ++penalty;
                }
            } else {
                count = 1;
                previous = value;
            }
        }
    }
    return penalty;
}

int32_t TEncoder::ScoreBlocks(const TByteMatrix& matrix) {
    const T2DByteArray& rows = matrix.GetArray();
    int32_t penalty = 0;
    for (int32_t y = 0; y + 1 < matrix.Height(); ++y) {
        const auto& upper = rows[static_cast<std::size_t>(y)];
        const auto& lower = rows[static_cast<std::size_t>(y) + 1];
        for (std::size_t x = 0; x + 1 < static_cast<std::size_t>(matrix.Width()); ++x) {
            const uint8_t value = upper[x];
            if (value == upper[x + 1] && value == lower[x] && value == lower[x + 1]) {
                penalty += kBlockPenalty;
            }
        }
    }
    return penalty;
}

int32_t TEncoder::ScoreFinderLikePatterns(const TByteMatrix& matrix) {
    const T2DByteArray& rows = matrix.GetArray();
    int32_t penalty = 0;
    for (int32_t y = 0; y < matrix.Height(); ++y) {
        const auto& row = rows[static_cast<std::size_t>(y)];
        for (int32_t x = 0; x < matrix.Width(); ++x) {
            // Both directions start with a dark module.
            if (row[static_cast<std::size_t>(x)] != 1) {
                continue;
            }
            penalty += FinderLikeAt(rows, true, x, y, matrix.Width());
            penalty += FinderLikeAt(rows, false, x, y, matrix.Height());
        }
    }
    return penalty;
}

int32_t TEncoder::ScoreDarkBalance(const TByteMatrix& matrix) {
    const int64_t total = int64_t{matrix.Width()} * matrix.Height();
    if (total <= 0) {
        return 0;
    }
    int64_t dark = 0;
    for (const auto& row : matrix.GetArray()) {
        for (const uint8_t cell : row) {
            dark += cell == 1 ? 1 : 0;
        }
    }
    return DarkBalancePenalty(dark, total);
}

int32_t TEncoder::DarkBalancePenalty(int64_t dark, int64_t total) {
    if (total <= 0) {
        return 0;
    }
    // At most one point: 1 below 25 % or above 75 % dark, else 0. Whole numbers, so that a
    // matrix exactly on a bound (possible only with an even cell count) scores 0.
    return (4 * dark < total || 4 * dark > 3 * total) ? 1 : 0;
}
