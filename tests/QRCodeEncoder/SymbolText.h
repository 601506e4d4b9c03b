#pragma once
// Test helpers shared by the matrix, mask, facade and round-trip tests: symbols as text for
// failure messages, and small builders of byte matrices.

#include "BitArray.h"
#include "QRCode.h"
#include "Version.h"

#include <cstdint>
#include <string>
#include <vector>

namespace symboltext {

// Level L, the one level the system encodes with (format code 01).
inline TErrorCorrectionLevel LevelL() {
    TErrorCorrectionLevel level;
    level.FBits = 1;
    return level;
}

// Modules per side of a version.
inline int32_t Size(int32_t version) {
    return 17 + 4 * version;
}

// One line per row, '#' dark, '.' light, '?' unset or any other value.
inline std::string MatrixText(const TByteMatrix& matrix) {
    std::string text = "\n";
    for (int32_t y = 0; y < matrix.Height(); ++y) {
        for (int32_t x = 0; x < matrix.Width(); ++x) {
            const int32_t v = matrix.Get(x, y);
            text += v == 1 ? '#' : v == 0 ? '.' : '?';
        }
        text += '\n';
    }
    return text;
}

// The facade's whole area, quiet zone included.
inline std::string SymbolText(const TQRCodeSymbol& symbol) {
    std::string text = "\n";
    for (int32_t row = 0; row < symbol.Rows(); ++row) {
        for (int32_t column = 0; column < symbol.Columns(); ++column) {
            text += symbol.IsBlack(row, column) ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

// A matrix from rows of '1' (dark) and '0' (light); all rows must be equally long.
inline TByteMatrix MatrixFromRows(const std::vector<std::string>& rows) {
    const auto height = static_cast<int32_t>(rows.size());
    const auto width = rows.empty() ? 0 : static_cast<int32_t>(rows.front().size());
    TByteMatrix matrix(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            matrix.SetBoolean(x, y, rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '1');
        }
    }
    return matrix;
}

// A bit array of size bits, all equal to value, except bit oneAt (if any) set to one.
inline TBitArray UniformBits(int32_t size, bool value, int32_t oneAt = -1) {
    TBitArray bits;
    for (int32_t i = 0; i < size; ++i) {
        bits.AppendBit(value || i == oneAt);
    }
    return bits;
}

} // namespace symboltext
