#include "SymbolLayout.h"

#include "MatrixUtil.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int32_t kMaxVersion = 40;
constexpr int32_t kMaxWords = 3; // 177 modules fit three 64-bit words
constexpr int32_t kFormatInfoBits = 15;
// Every mask repeats after 12 lines in either direction (i mod 4 and mod 6, j mod 6).
constexpr int32_t kMaskPeriod = 12;
constexpr uint8_t kUnset = 255;
// Longest pieces: a piece's bits are read in one 64-bit word at any bit offset within its first
// byte, which leaves 57 bits.
constexpr int32_t kMaxBothRows = 28;
constexpr int32_t kMaxSingleRows = 56;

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

// Transposes the first kSide x kSide modules (kSide 32 or 64) of a block in place: bit j of
// word i trades places with bit i of word j. Halves, then quarters and so on down to single bits
// swap their off-diagonal parts. Bits from kSide on must be 0; they stay 0.
template <std::size_t kSide> void TransposeBlock(std::array<uint64_t, 64>& block) {
    static_assert(kSide == 32 || kSide == 64);
    // The low half of each part at the current width.
    uint64_t low = kSide == 64 ? 0x00000000FFFFFFFFULL : 0x0000FFFF0000FFFFULL;
    for (std::size_t width = kSide / 2; width != 0; width >>= 1, low ^= low << width) {
        for (std::size_t k = 0; k < kSide; k = ((k | width) + 1) & ~width) {
            // The high part of word k and the low part of word k + width change places.
            const uint64_t swap = ((block[k] >> width) ^ block[k | width]) & low;
            block[k] ^= swap << width;
            block[k | width] ^= swap;
        }
    }
}

// Eight stream bytes from p on, the first as the most significant (compilers make this one
// byte swap).
uint64_t LoadBigEndian(const uint8_t* p) {
    uint64_t value = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        value = (value << 8) | p[k];
    }
    return value;
}

// The odd bits of x (1, 3, ..., 63) in order into the high half, the even ones into the low.
uint64_t Unshuffle(uint64_t x) {
    uint64_t t = (x ^ (x >> 1)) & 0x2222222222222222ULL;
    x ^= t ^ (t << 1);
    t = (x ^ (x >> 2)) & 0x0C0C0C0C0C0C0C0CULL;
    x ^= t ^ (t << 2);
    t = (x ^ (x >> 4)) & 0x00F000F000F000F0ULL;
    x ^= t ^ (t << 4);
    t = (x ^ (x >> 8)) & 0x0000FF000000FF00ULL;
    x ^= t ^ (t << 8);
    t = (x ^ (x >> 16)) & 0x00000000FFFF0000ULL;
    x ^= t ^ (t << 16);
    return x;
}

uint64_t Reverse(uint64_t x) {
    x = ((x >> 1) & 0x5555555555555555ULL) | ((x & 0x5555555555555555ULL) << 1);
    x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
    x = ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((x & 0x0F0F0F0F0F0F0F0FULL) << 4);
    x = ((x >> 8) & 0x00FF00FF00FF00FFULL) | ((x & 0x00FF00FF00FF00FFULL) << 8);
    x = ((x >> 16) & 0x0000FFFF0000FFFFULL) | ((x & 0x0000FFFF0000FFFFULL) << 16);
    return (x >> 32) | (x << 32);
}

TErrorCorrectionLevel LevelL() {
    TErrorCorrectionLevel level;
    level.FBits = 1; // format code 01
    return level;
}

uint64_t LowMask(uint32_t length) {
    return length >= 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
}

// Packs a plane of cells into row lines: bit set where keep(cell).
template <class Keep>
void PackRows(const T2DByteArray& cells, int32_t size, int32_t words, std::vector<uint64_t>& rows,
              Keep keep) {
    rows.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(words), 0);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            if (keep(cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])) {
                rows[static_cast<std::size_t>(y * words + x / 64)] |= uint64_t{1} << (x % 64);
            }
        }
    }
}

} // namespace

// ---- TSymbolTemplate ----

const TSymbolTemplate& TSymbolTemplate::ForVersion(int32_t version) {
    // Built on first use only: a program that makes small symbols never pays for large ones.
    static std::array<std::once_flag, kMaxVersion> once;
    static std::array<std::unique_ptr<const TSymbolTemplate>, kMaxVersion> templates;
    const auto index = static_cast<std::size_t>(std::clamp(version, 1, kMaxVersion) - 1);
    std::call_once(once[index], [index] {
        templates[index].reset(new TSymbolTemplate(static_cast<int32_t>(index) + 1));
    });
    return *templates[index];
}

TSymbolTemplate::TSymbolTemplate(int32_t version) {
    FSize = 17 + 4 * version;
    FWords = (FSize + 63) / 64;
    const auto words = static_cast<std::size_t>(FWords);

    // The function patterns exactly as the full build places them (any level and mask: the
    // format cells are taken out below); the cells it leaves unset carry data.
    TByteMatrix layout(FSize, FSize);
    TErrorCorrectionLevel level;
    TMatrixUtil matrixUtil;
    matrixUtil.BuildFunctionPatterns(level, version, 0, layout);
    T2DByteArray& cells = layout.GetArray();
    for (int32_t i = 0; i < kFormatInfoBits; ++i) {
        const TMatrixUtil::TFormatCells pair = TMatrixUtil::FormatInfoCells(i, FSize, FSize);
        const std::array<std::array<int32_t, 2>, 2> both = {
            {{pair.FirstX, pair.FirstY}, {pair.SecondX, pair.SecondY}}};
        for (std::size_t copy = 0; copy < 2; ++copy) {
            const int32_t x = both[copy][0];
            const int32_t y = both[copy][1];
            cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 0;
            FFormatCells[2 * static_cast<std::size_t>(i) + copy] = {
                static_cast<uint16_t>(y * FWords + x / 64), static_cast<uint8_t>(x % 64),
                static_cast<uint16_t>(x * FWords + y / 64), static_cast<uint8_t>(y % 64)};
        }
    }
    PackRows(cells, FSize, FWords, FFunctionRows, [](uint8_t cell) { return cell == 1; });
    FFunctionColumns.assign(FFunctionRows.size(), 0);
    Transpose(FFunctionRows.data(), FFunctionColumns.data());

    std::vector<uint64_t> dataRows;
    PackRows(cells, FSize, FWords, dataRows, [](uint8_t cell) { return cell == kUnset; });
    std::vector<uint64_t> dataColumns(dataRows.size(), 0);
    Transpose(dataRows.data(), dataColumns.data());
    for (std::size_t mask = 0; mask < 8; ++mask) {
        FMaskRows[mask].assign(dataRows.size(), 0);
        FMaskColumns[mask].assign(dataRows.size(), 0);
        for (std::size_t line = 0; line < static_cast<std::size_t>(FSize); ++line) {
            for (std::size_t w = 0; w < words; ++w) {
                const std::size_t k = line * words + w;
                FMaskRows[mask][k] = dataRows[k] & kMaskRows[mask][line % kMaskPeriod][w];
                FMaskColumns[mask][k] = dataColumns[k] & kMaskColumns[mask][line % kMaskPeriod][w];
            }
        }
        ToggleFormat(TMatrixUtil::FormatInfoValue(LevelL(), static_cast<int32_t>(mask)),
                     FMaskRows[mask].data(), FMaskColumns[mask].data());
    }

    // The placement order as pieces: the full build's walk visits the right and then the left
    // cell of each row of a strip; consecutive rows with the same data cells and in the same
    // word of a column make one piece.
    const auto isData = [&cells](int32_t x, int32_t y) {
        return cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == kUnset;
    };
    bool open = false;
    TPiece piece{};
    int32_t pieceX = -1;   // the strip's right column
    int32_t pieceKind = 0; // 3 both, 2 right only, 1 left only
    int32_t lastY = -1;    // the piece's last row
    bool rightCell = true;
    int32_t rightX = 0;
    bool rightData = false;
    const auto close = [&] {
        if (open) {
            FPieces.push_back(piece);
            open = false;
        }
    };
    ForEachCellInDataOrder(FSize, FSize, [&](int32_t x, int32_t y) {
        if (rightCell) {
            rightCell = false;
            rightX = x;
            rightData = isData(x, y);
            return;
        }
        rightCell = true;
        const bool leftData = isData(x, y);
        FDataModules += (rightData ? 1 : 0) + (leftData ? 1 : 0);
        const int32_t kind = (rightData ? 2 : 0) + (leftData ? 1 : 0);
        const int32_t step = y - lastY;
        const bool down = (piece.Flags & kDown) != 0;
        const int32_t limit = kind == 3 ? kMaxBothRows : kMaxSingleRows;
        const bool extends =
            open && rightX == pieceX && kind == pieceKind && y / 64 == lastY / 64 &&
            piece.Length < limit &&
            (piece.Length == 1 ? (step == 1 || step == -1) : step == (down ? 1 : -1));
        if (extends) {
            piece.Flags = static_cast<uint8_t>((piece.Flags & kBoth) | (step == 1 ? kDown : 0));
            piece.Low = static_cast<uint8_t>(std::min<int32_t>(piece.Low, y % 64));
            ++piece.Length;
            lastY = y;
            return;
        }
        close();
        if (kind == 0) {
            return;
        }
        open = true;
        pieceX = rightX;
        pieceKind = kind;
        lastY = y;
        const int32_t column = kind == 1 ? rightX - 1 : rightX;
        piece = {static_cast<uint16_t>(column * FWords + y / 64), static_cast<uint8_t>(y % 64), 1,
                 kind == 3 ? kBoth : uint8_t{0}};
    });
    close();
}

void TSymbolTemplate::PlaceData(const uint8_t* stream, uint64_t* columns) const {
    const auto words = static_cast<std::size_t>(FWords);
    std::size_t bit = 0;
    for (const TPiece& piece : FPieces) {
        // The piece's first bit as bit 63.
        const uint64_t chunk = LoadBigEndian(stream + bit / 8) << (bit % 8);
        const uint32_t length = piece.Length;
        const uint64_t keep = LowMask(length);
        const bool down = (piece.Flags & kDown) != 0;
        if ((piece.Flags & kBoth) != 0) {
            // Right cells take the bits at odd positions from the top, left cells the others.
            // Upwards the first bit belongs to the highest row: the order of the word already.
            uint64_t right = 0;
            uint64_t left = 0;
            const uint64_t split = Unshuffle(chunk);
            if (down) {
                const uint64_t reversed = Reverse(split);
                right = reversed & keep;
                left = (reversed >> 32) & keep;
            } else {
                right = (split >> 32) >> (32 - length);
                left = (split & 0xFFFFFFFFULL) >> (32 - length);
            }
            columns[piece.Word] |= right << piece.Low;
            columns[piece.Word - words] |= left << piece.Low;
            bit += 2 * length;
        } else {
            const uint64_t value = down ? Reverse(chunk) & keep : chunk >> (64 - length);
            columns[piece.Word] |= value << piece.Low;
            bit += length;
        }
    }
}

void TSymbolTemplate::ToggleFormat(uint32_t formatBits, uint64_t* rows, uint64_t* columns) const {
    for (uint32_t bits = formatBits & 0x7FFFU; bits != 0; bits &= bits - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(bits));
        for (std::size_t copy = 0; copy < 2; ++copy) {
            const TFormatCell& cell = FFormatCells[2 * i + copy];
            rows[cell.RowWord] ^= uint64_t{1} << cell.RowShift;
            columns[cell.ColumnWord] ^= uint64_t{1} << cell.ColumnShift;
        }
    }
}

void TSymbolTemplate::Transpose(const uint64_t* lines, uint64_t* transposed) const {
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
            // Symbols of up to 32 modules a side need only a quarter of the block.
            if (size <= 32) {
                TransposeBlock<32>(block);
            } else {
                TransposeBlock<64>(block);
            }
            for (std::size_t i = 0; i < 64 && 64 * c + i < size; ++i) {
                transposed[(64 * c + i) * words + r] = block[i];
            }
        }
    }
}

// ---- TSymbolLayout ----

bool TSymbolLayout::Fits(int32_t version, int32_t width, int32_t height) {
    if (version < 1 || version > kMaxVersion) {
        return false;
    }
    const int32_t size = 17 + 4 * version;
    return width == size && height == size;
}

TSymbolLayout::TSymbolLayout(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                             int32_t version, TByteMatrix& scratch) {
    // Everything below indexes lines of the version's size.
    if (!Fits(version, scratch.Width(), scratch.Height())) {
        FLayoutError = true;
        return;
    }
    FTemplate = &TSymbolTemplate::ForVersion(version);
    FSize = FTemplate->Size();
    FWords = FTemplate->Words();
    const std::size_t words = FTemplate->PlaneWords();

    // The codewords as the stream the template places; cells past the last codeword stay
    // light before masking, and codewords beyond the data modules are not placed.
    TByteArray stream(FTemplate->StreamBytes(), 0);
    const int32_t numBits = std::min(dataBits.GetSize(), FTemplate->DataModules());
    dataBits.ToBytes(0, stream, 0, numBits / 8);
    for (int32_t i = numBits / 8 * 8; i < numBits; ++i) {
        if (dataBits.Get(i)) {
            stream[static_cast<std::size_t>(i / 8)] |= static_cast<uint8_t>(0x80U >> (i % 8));
        }
    }
    FBaseRows.assign(words, 0);
    FBaseColumns.assign(words, 0);
    FTemplate->PlaceData(stream.data(), FBaseColumns.data());
    FTemplate->Transpose(FBaseColumns.data(), FBaseRows.data());
    const uint64_t* functionRows = FTemplate->FunctionRows();
    const uint64_t* functionColumns = FTemplate->FunctionColumns();
    for (std::size_t k = 0; k < words; ++k) {
        FBaseRows[k] |= functionRows[k];
        FBaseColumns[k] |= functionColumns[k];
    }
    FRows.assign(words, 0);
    FColumns.assign(words, 0);
    for (int32_t mask = 0; mask < 8; ++mask) {
        FFormatBits[static_cast<std::size_t>(mask)] = TMatrixUtil::FormatInfoValue(ecLevel, mask) ^
                                                      TMatrixUtil::FormatInfoValue(LevelL(), mask);
    }
}

void TSymbolLayout::ApplyMask(int32_t maskPattern) {
    if (maskPattern < 0 || maskPattern > 7 || FSize == 0) {
        FLayoutError = true;
        return;
    }
    const uint64_t* maskRows = FTemplate->MaskRows(maskPattern);
    const uint64_t* maskColumns = FTemplate->MaskColumns(maskPattern);
    for (std::size_t k = 0; k < FRows.size(); ++k) {
        FRows[k] = FBaseRows[k] ^ maskRows[k];
        FColumns[k] = FBaseColumns[k] ^ maskColumns[k];
    }
    FTemplate->ToggleFormat(FFormatBits[static_cast<std::size_t>(maskPattern)], FRows.data(),
                            FColumns.data());
}

void TSymbolLayout::WriteSymbol(TByteMatrix& matrix) {
    if (FSize == 0 || matrix.Width() != FSize || matrix.Height() != FSize) {
        FLayoutError = true;
        return;
    }
    WritePackedRows(FRows.data(), FSize, FWords, matrix);
}

void WritePackedRows(const uint64_t* rows, int32_t size, int32_t words, TByteMatrix& matrix) {
    T2DByteArray& cells = matrix.GetArray();
    const auto n = static_cast<std::size_t>(size);
    for (std::size_t y = 0; y < n; ++y) {
        uint8_t* row = cells[y].data();
        const uint64_t* line = rows + y * static_cast<std::size_t>(words);
        // Eight modules at a time through the spread table, the tail one by one.
        std::size_t x = 0;
        for (; x + 8 <= n; x += 8) {
            const uint64_t eight = kByteSpread[(line[x / 64] >> (x % 64)) & 0xFFU];
            for (std::size_t k = 0; k < 8; ++k) {
                row[x + k] = static_cast<uint8_t>(eight >> (8 * k));
            }
        }
        for (; x < n; ++x) {
            row[x] = static_cast<uint8_t>((line[x / 64] >> (x % 64)) & 1U);
        }
    }
}
