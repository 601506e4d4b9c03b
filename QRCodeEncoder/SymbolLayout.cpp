#include "SymbolLayout.h"

#include "MatrixUtil.h"

#include <cstddef>

namespace {

constexpr int32_t kMaxVersion = 40;
constexpr int32_t kMaxWords = 3; // 177 modules fit three 64-bit words
constexpr int32_t kFormatInfoBits = 15;
// Every mask repeats after 12 lines in either direction (i mod 4 and mod 6, j mod 6).
constexpr int32_t kMaskPeriod = 12;
constexpr uint8_t kUnset = 255;

// For each mask and each line modulo 12, the modules the mask inverts along a whole line of
// 192 modules. Row lines: line y, bit x. Column lines: line x, bit y.
using TMaskLines = std::array<std::array<std::array<uint64_t, kMaxWords>, kMaskPeriod>, 8>;

constexpr TMaskLines MakeMaskLines(bool columns) {
    TMaskLines lines{};
    for (int32_t mask = 0; mask < 8; ++mask) {
        for (int32_t line = 0; line < kMaskPeriod; ++line) {
            for (int32_t bit = 0; bit < 64 * kMaxWords; ++bit) {
                const int32_t x = columns ? line : bit;
                const int32_t y = columns ? bit : line;
                if (TMaskUtil::GetDataMaskBit(mask, x, y)) {
                    lines[static_cast<std::size_t>(mask)][static_cast<std::size_t>(line)]
                         [static_cast<std::size_t>(bit / 64)] |= uint64_t{1} << (bit % 64);
                }
            }
        }
    }
    return lines;
}

constexpr TMaskLines kMaskRows = MakeMaskLines(false);
constexpr TMaskLines kMaskColumns = MakeMaskLines(true);

// lines = base ^ (data & mask line), line by line.
void MaskLines(const std::vector<uint64_t>& base, const std::vector<uint64_t>& data,
               const TMaskLines& maskLines, int32_t maskPattern, int32_t size, int32_t words,
               std::vector<uint64_t>& lines) {
    const auto& pattern = maskLines[static_cast<std::size_t>(maskPattern)];
    std::size_t k = 0;
    for (int32_t line = 0; line < size; ++line) {
        const auto& maskLine = pattern[static_cast<std::size_t>(line % kMaskPeriod)];
        for (int32_t w = 0; w < words; ++w, ++k) {
            lines[k] = base[k] ^ (data[k] & maskLine[static_cast<std::size_t>(w)]);
        }
    }
}

} // namespace

bool TSymbolLayout::Fits(int32_t version, int32_t width, int32_t height) {
    if (version < 1 || version > kMaxVersion) {
        return false;
    }
    const int32_t size = 17 + 4 * version;
    return width == size && height == size;
}

TSymbolLayout::TSymbolLayout(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                             int32_t version)
    : FSize(17 + 4 * version), FWords((FSize + 63) / 64) {
    const auto words = static_cast<std::size_t>(FSize) * static_cast<std::size_t>(FWords);
    FBaseRows.assign(words, 0);
    FBaseColumns.assign(words, 0);
    FDataRows.assign(words, 0);
    FDataColumns.assign(words, 0);
    FRows.assign(words, 0);
    FColumns.assign(words, 0);

    // Function patterns and version information exactly as the full build places them; the
    // cells it leaves unset are the data modules.
    TByteMatrix layout(FSize, FSize);
    TMatrixUtil matrixUtil;
    matrixUtil.BuildFunctionPatterns(ecLevel, version, 0, layout);

    // The format cells change with the mask: note them and their bits for every mask, and clear
    // them in the layout so that the base holds them light.
    T2DByteArray& cells = layout.GetArray();
    for (int32_t mask = 0; mask < 8; ++mask) {
        TBitArray formatInfo;
        matrixUtil.ComposeFormatInfo(ecLevel, mask, formatInfo);
        uint32_t bits = 0;
        for (int32_t i = 0; i < kFormatInfoBits; ++i) {
            // Bit i counts from the least significant bit, which was appended last.
            if (formatInfo.Get(formatInfo.GetSize() - 1 - i)) {
                bits |= 1U << i;
            }
        }
        FFormatBits[static_cast<std::size_t>(mask)] = bits;
    }
    for (int32_t i = 0; i < kFormatInfoBits; ++i) {
        const TMatrixUtil::TFormatCells pair = TMatrixUtil::FormatInfoCells(i, FSize, FSize);
        const auto k = static_cast<std::size_t>(4 * i);
        FFormatCells[k] = pair.FirstX;
        FFormatCells[k + 1] = pair.FirstY;
        FFormatCells[k + 2] = pair.SecondX;
        FFormatCells[k + 3] = pair.SecondY;
        cells[static_cast<std::size_t>(pair.FirstY)][static_cast<std::size_t>(pair.FirstX)] = 0;
        cells[static_cast<std::size_t>(pair.SecondY)][static_cast<std::size_t>(pair.SecondX)] = 0;
    }

    // Dark function modules into the base.
    for (int32_t y = 0; y < FSize; ++y) {
        const auto& row = cells[static_cast<std::size_t>(y)];
        for (int32_t x = 0; x < FSize; ++x) {
            if (row[static_cast<std::size_t>(x)] == 1) {
                SetModule(FBaseRows, y, x);
                SetModule(FBaseColumns, x, y);
            }
        }
    }

    // Data modules in the order of the full build: column pairs from the right, zigzagging up
    // and down, column 6 stepped over; cells past the last codeword stay light before masking.
    const int32_t numBits = dataBits.GetSize();
    int32_t index = 0;
    int32_t direction = -1;
    int32_t x = FSize - 1;
    int32_t y = FSize - 1;
    while (x > 0) {
        if (x == 6) {
            x = 5;
        }
        while (y >= 0 && y < FSize) {
            const auto& row = cells[static_cast<std::size_t>(y)];
            for (int32_t k = x; k >= x - 1; --k) {
                if (row[static_cast<std::size_t>(k)] != kUnset) {
                    continue;
                }
                SetModule(FDataRows, y, k);
                SetModule(FDataColumns, k, y);
                if (index < numBits) {
                    if (dataBits.Get(index)) {
                        SetModule(FBaseRows, y, k);
                        SetModule(FBaseColumns, k, y);
                    }
                    ++index;
                }
            }
            y += direction;
        }
        direction = -direction;
        y += direction;
        x -= 2;
    }
}

void TSymbolLayout::SetModule(std::vector<uint64_t>& lines, int32_t line, int32_t bit) const {
    lines[static_cast<std::size_t>(line * FWords + bit / 64)] |= uint64_t{1} << (bit % 64);
}

void TSymbolLayout::ApplyMask(int32_t maskPattern) {
    MaskLines(FBaseRows, FDataRows, kMaskRows, maskPattern, FSize, FWords, FRows);
    MaskLines(FBaseColumns, FDataColumns, kMaskColumns, maskPattern, FSize, FWords, FColumns);
    const uint32_t bits = FFormatBits[static_cast<std::size_t>(maskPattern)];
    for (int32_t i = 0; i < kFormatInfoBits; ++i) {
        if (((bits >> i) & 1U) == 0) {
            continue;
        }
        for (std::size_t copy = 0; copy < 2; ++copy) {
            const auto k = static_cast<std::size_t>(4 * i) + 2 * copy;
            const int32_t cellX = FFormatCells[k];
            const int32_t cellY = FFormatCells[k + 1];
            SetModule(FRows, cellY, cellX);
            SetModule(FColumns, cellX, cellY);
        }
    }
}

void TSymbolLayout::WriteSymbol(TByteMatrix& matrix) const {
    T2DByteArray& rows = matrix.GetArray();
    for (int32_t y = 0; y < FSize; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        const uint64_t* line = &FRows[static_cast<std::size_t>(y * FWords)];
        for (int32_t x = 0; x < FSize; ++x) {
            row[static_cast<std::size_t>(x)] =
                static_cast<uint8_t>((line[x / 64] >> (x % 64)) & 1U);
        }
    }
}
