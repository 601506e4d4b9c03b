#include "SymbolLayout.h"

#include "MatrixUtil.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

constexpr int32_t kMaxVersion = 40;
constexpr int32_t kMaxWords = 3; // 177 modules fit three 64-bit words
constexpr int32_t kFormatInfoBits = 15;
// Every mask repeats after 12 lines in either direction (i mod 4 and mod 6, j mod 6).
constexpr int32_t kMaskPeriod = 12;
constexpr uint8_t kUnset = 255;
// Data cells in the byte layout before packing: bit 1 marks data, bit 0 the unmasked module.
constexpr uint8_t kDataLight = 2;
constexpr uint8_t kDataDark = 3;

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

// Eight modules to eight cells: entry v holds bit k of v in byte k (little-endian order).
constexpr std::array<uint64_t, 256> MakeByteSpread() {
    std::array<uint64_t, 256> spread{};
    for (std::size_t v = 0; v < 256; ++v) {
        for (std::size_t k = 0; k < 8; ++k) {
            spread[v] |= static_cast<uint64_t>((v >> k) & 1U) << (8 * k);
        }
    }
    return spread;
}

constexpr std::array<uint64_t, 256> kByteSpread = MakeByteSpread();

// Bit 0 of each byte of eight, gathered into bits 0 to 7 (byte k to bit k). The multiplier
// moves byte k's bit to bit 56 + k; no two partial products meet, so nothing carries.
uint64_t GatherLowBits(uint64_t eight) {
    return ((eight & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56;
}

// Transposes a 64 x 64 block of modules in place: bit j of word i trades places with bit i of
// word j. Halves, then quarters and so on down to single bits swap their off-diagonal parts.
void TransposeBlock(std::array<uint64_t, 64>& block) {
    uint64_t low = 0x00000000FFFFFFFFULL; // the low half of each part at the current width
    for (std::size_t width = 32; width != 0; width >>= 1, low ^= low << width) {
        for (std::size_t k = 0; k < 64; k = ((k | width) + 1) & ~width) {
            // The high part of word k and the low part of word k + width change places.
            const uint64_t swap = ((block[k] >> width) ^ block[k | width]) & low;
            block[k] ^= swap << width;
            block[k | width] ^= swap;
        }
    }
}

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
                             int32_t version, TByteMatrix& scratch) {
    // Everything below indexes the scratch by the version's size.
    if (!Fits(version, scratch.Width(), scratch.Height())) {
        FLayoutError = true;
        return;
    }
    FSize = 17 + 4 * version;
    FWords = (FSize + 63) / 64;
    const auto words = static_cast<std::size_t>(FSize) * static_cast<std::size_t>(FWords);
    FBaseRows.assign(words, 0);
    FBaseColumns.assign(words, 0);
    FDataRows.assign(words, 0);
    FDataColumns.assign(words, 0);
    FRows.assign(words, 0);
    FColumns.assign(words, 0);

    // Function patterns and version information exactly as the full build places them; the
    // cells it leaves unset are the data modules.
    TMatrixUtil matrixUtil;
    matrixUtil.BuildFunctionPatterns(ecLevel, version, 0, scratch);
    NoteFormatInfo(ecLevel, scratch);
    PlaceUnmaskedData(dataBits, scratch);
    Pack(scratch);
}

void TSymbolLayout::NoteFormatInfo(const TErrorCorrectionLevel& ecLevel, TByteMatrix& layout) {
    for (int32_t mask = 0; mask < 8; ++mask) {
        FFormatBits[static_cast<std::size_t>(mask)] = TMatrixUtil::FormatInfoValue(ecLevel, mask);
    }
    // Their cells, and light in the layout so that the base holds them light.
    T2DByteArray& cells = layout.GetArray();
    for (int32_t i = 0; i < kFormatInfoBits; ++i) {
        const TMatrixUtil::TFormatCells pair = TMatrixUtil::FormatInfoCells(i, FSize, FSize);
        FFormatCells[static_cast<std::size_t>(2 * i)] = {CellOf(pair.FirstX, pair.FirstY),
                                                         CellOf(pair.FirstY, pair.FirstX)};
        FFormatCells[static_cast<std::size_t>(2 * i + 1)] = {CellOf(pair.SecondX, pair.SecondY),
                                                             CellOf(pair.SecondY, pair.SecondX)};
        cells[static_cast<std::size_t>(pair.FirstY)][static_cast<std::size_t>(pair.FirstX)] = 0;
        cells[static_cast<std::size_t>(pair.SecondY)][static_cast<std::size_t>(pair.SecondX)] = 0;
    }
}

void TSymbolLayout::PlaceUnmaskedData(const TBitArray& dataBits, TByteMatrix& layout) const {
    // The order of the full build; cells past the last codeword stay light before masking.
    T2DByteArray& cells = layout.GetArray();
    const int32_t numBits = dataBits.GetSize();
    int32_t index = 0;
    ForEachCellInDataOrder(FSize, FSize, [&](int32_t x, int32_t y) {
        uint8_t& cell = cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        if (cell != kUnset) {
            return;
        }
        const bool bit = index < numBits && dataBits.Get(index);
        index += index < numBits ? 1 : 0;
        cell = bit ? kDataDark : kDataLight;
    });
}

void TSymbolLayout::Pack(const TByteMatrix& layout) {
    const T2DByteArray& cells = layout.GetArray();
    const auto words = static_cast<std::size_t>(FWords);
    for (std::size_t y = 0; y < static_cast<std::size_t>(FSize); ++y) {
        const auto& row = cells[y];
        for (std::size_t w = 0; w < words; ++w) {
            uint64_t dark = 0;
            uint64_t data = 0;
            const std::size_t end = std::min<std::size_t>(64 * w + 64, row.size());
            std::size_t x = 64 * w;
            if constexpr (std::endian::native == std::endian::little) {
                // Eight cells at a time: byte k of cells lands in bit k of the gathered byte.
                for (; x + 8 <= end; x += 8) {
                    uint64_t eight = 0;
                    std::memcpy(&eight, &row[x], sizeof eight);
                    dark |= GatherLowBits(eight) << (x % 64);
                    data |= GatherLowBits(eight >> 1) << (x % 64);
                }
            }
            for (; x < end; ++x) {
                const uint64_t cell = row[x];
                dark |= (cell & 1U) << (x % 64);
                data |= (cell >> 1) << (x % 64);
            }
            FBaseRows[y * words + w] = dark;
            FDataRows[y * words + w] = data;
        }
    }
    // The column lines are the row lines transposed.
    TransposeLines(FBaseRows, FBaseColumns);
    TransposeLines(FDataRows, FDataColumns);
}

void TSymbolLayout::TransposeLines(const std::vector<uint64_t>& lines,
                                   std::vector<uint64_t>& transposed) const {
    // Block by block of 64 x 64 modules: block (r, c) of the lines becomes block (c, r).
    const auto size = static_cast<std::size_t>(FSize);
    const auto words = static_cast<std::size_t>(FWords);
    std::array<uint64_t, 64> block{};
    for (std::size_t r = 0; r < words; ++r) {
        for (std::size_t c = 0; c < words; ++c) {
            for (std::size_t i = 0; i < 64; ++i) {
                const std::size_t line = 64 * r + i;
                block[i] = line < size ? lines[line * words + c] : 0;
            }
            TransposeBlock(block);
            for (std::size_t i = 0; i < 64 && 64 * c + i < size; ++i) {
                transposed[(64 * c + i) * words + r] = block[i];
            }
        }
    }
}

TSymbolLayout::TCell TSymbolLayout::CellOf(int32_t x, int32_t y) const {
    return {static_cast<std::size_t>(y * FWords + x / 64), static_cast<uint32_t>(x % 64)};
}

void TSymbolLayout::ApplyMask(int32_t maskPattern) {
    if (maskPattern < 0 || maskPattern > 7 || FSize == 0) {
        FLayoutError = true;
        return;
    }
    MaskLines(FBaseRows, FDataRows, kMaskRows, maskPattern, FSize, FWords, FRows);
    MaskLines(FBaseColumns, FDataColumns, kMaskColumns, maskPattern, FSize, FWords, FColumns);
    const uint32_t bits = FFormatBits[static_cast<std::size_t>(maskPattern)];
    for (int32_t i = 0; i < kFormatInfoBits; ++i) {
        const uint64_t bit = (bits >> i) & 1U;
        for (int32_t copy = 0; copy < 2; ++copy) {
            const TFormatCell& cell = FFormatCells[static_cast<std::size_t>(2 * i + copy)];
            FRows[cell.InRows.Word] |= bit << cell.InRows.Shift;
            FColumns[cell.InColumns.Word] |= bit << cell.InColumns.Shift;
        }
    }
}

void TSymbolLayout::WriteSymbol(TByteMatrix& matrix) {
    if (FSize == 0 || matrix.Width() != FSize || matrix.Height() != FSize) {
        FLayoutError = true;
        return;
    }
    T2DByteArray& rows = matrix.GetArray();
    const auto size = static_cast<std::size_t>(FSize);
    for (std::size_t y = 0; y < size; ++y) {
        uint8_t* row = rows[y].data();
        const uint64_t* line = &FRows[y * static_cast<std::size_t>(FWords)];
        // Eight modules at a time through the spread table, the tail one by one.
        std::size_t x = 0;
        for (; x + 8 <= size; x += 8) {
            const uint64_t cells = kByteSpread[(line[x / 64] >> (x % 64)) & 0xFFU];
            for (std::size_t k = 0; k < 8; ++k) {
                row[x + k] = static_cast<uint8_t>(cells >> (8 * k));
            }
        }
        for (; x < size; ++x) {
            row[x] = static_cast<uint8_t>((line[x / 64] >> (x % 64)) & 1U);
        }
    }
}
