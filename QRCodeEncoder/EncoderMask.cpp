// Mask choice: build the symbol with each of the eight masks and keep the one whose penalty is
// lowest. The rules read the raw rows (1 dark, 0 light) rather than the per-cell accessor.

#include "Encoder.h"
#include "MatrixUtil.h"

#include <array>
#include <cmath>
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

} // namespace

int32_t TEncoder::SelectMaskPattern(const TBitArray& bits, const TErrorCorrectionLevel& ecLevel,
                                    int32_t version, TByteMatrix& matrix) {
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
    // At most one point: 1 outside 25 % to 75 % dark, else 0. No symbol size hits a bound.
    const double ratio = static_cast<double>(dark) / static_cast<double>(total);
    return static_cast<int32_t>(std::lround(std::fabs(ratio * 100.0 - 50.0) / 50.0));
}
