/*
 * Lays out one QR symbol in a TByteMatrix. Every cell is reset, then fixed patterns are stamped
 * into unset cells and format and version bits are forced onto their reserved cells. Last, the
 * masked data bits fill whatever is still unset. The steps share only the matrix and the
 * FMatrixUtilError flag, and their order matters: WritePattern refuses any cell already set, so
 * finders go in before alignment centres are tested, and the data pass must run after every
 * reserved cell holds a value. Format and version words are BCH codes computed by long division
 * over GF(2).
 */
#include "MatrixUtil.h"

#include <array>
#include <cstddef>

namespace {

// clang-format off
constexpr std::array<uint8_t, 49> kFinderPattern = {
    1, 1, 1, 1, 1, 1, 1,
    1, 0, 0, 0, 0, 0, 1,
    1, 0, 1, 1, 1, 0, 1,
    1, 0, 1, 1, 1, 0, 1,
    1, 0, 1, 1, 1, 0, 1,
    1, 0, 0, 0, 0, 0, 1,
    1, 1, 1, 1, 1, 1, 1,
};

constexpr std::array<uint8_t, 25> kAlignmentPattern = {
    1, 1, 1, 1, 1,
    1, 0, 0, 0, 1,
    1, 0, 1, 0, 1,
    1, 0, 0, 0, 1,
    1, 1, 1, 1, 1,
};
// clang-format on

constexpr std::array<uint8_t, 8> kHorizontalSeparator = {};
constexpr std::array<uint8_t, 7> kVerticalSeparator = {};

// A module position, X the column and Y the row, in the order the matrix accessors take them.
struct TCell {
    int32_t X;
    int32_t Y;
};

// The first copy of the format information around the top-left finder, bit 0 first.
constexpr std::array<TCell, 15> kFormatInfoPositions = {{
    {8, 0},
    {8, 1},
    {8, 2},
    {8, 3},
    {8, 4},
    {8, 5},
    {8, 7},
    {8, 8},
    {7, 8},
    {5, 8},
    {4, 8},
    {3, 8},
    {2, 8},
    {1, 8},
    {0, 8},
}};

// Bounds both the alignment table and the versions that PlaceAlignmentPatterns and
// PlaceVersionInfo accept.
constexpr int32_t kMaxVersion = 40;

// Alignment pattern centre coordinates (rows and columns alike), ascending, -1 where unused.
// Row v - 1 belongs to version v.
constexpr std::array<std::array<int32_t, 7>, kMaxVersion> kAlignmentCenters = {{
    /*  1 */ {-1, -1, -1, -1, -1, -1, -1},
    /*  2 */ {6, 18, -1, -1, -1, -1, -1},
    /*  3 */ {6, 22, -1, -1, -1, -1, -1},
    /*  4 */ {6, 26, -1, -1, -1, -1, -1},
    /*  5 */ {6, 30, -1, -1, -1, -1, -1},
    /*  6 */ {6, 34, -1, -1, -1, -1, -1},
    /*  7 */ {6, 22, 38, -1, -1, -1, -1},
    /*  8 */ {6, 24, 42, -1, -1, -1, -1},
    /*  9 */ {6, 26, 46, -1, -1, -1, -1},
    /* 10 */ {6, 28, 50, -1, -1, -1, -1},
    /* 11 */ {6, 30, 54, -1, -1, -1, -1},
    /* 12 */ {6, 32, 58, -1, -1, -1, -1},
    /* 13 */ {6, 34, 62, -1, -1, -1, -1},
    /* 14 */ {6, 26, 46, 66, -1, -1, -1},
    /* 15 */ {6, 26, 48, 70, -1, -1, -1},
    /* 16 */ {6, 26, 50, 74, -1, -1, -1},
    /* 17 */ {6, 30, 54, 78, -1, -1, -1},
    /* 18 */ {6, 30, 56, 82, -1, -1, -1},
    /* 19 */ {6, 30, 58, 86, -1, -1, -1},
    /* 20 */ {6, 34, 62, 90, -1, -1, -1},
    /* 21 */ {6, 28, 50, 72, 94, -1, -1},
    /* 22 */ {6, 26, 50, 74, 98, -1, -1},
    /* 23 */ {6, 30, 54, 78, 102, -1, -1},
    /* 24 */ {6, 28, 54, 80, 106, -1, -1},
    /* 25 */ {6, 32, 58, 84, 110, -1, -1},
    /* 26 */ {6, 30, 58, 86, 114, -1, -1},
    /* 27 */ {6, 34, 62, 90, 118, -1, -1},
    /* 28 */ {6, 26, 50, 74, 98, 122, -1},
    /* 29 */ {6, 30, 54, 78, 102, 126, -1},
    /* 30 */ {6, 26, 52, 78, 104, 130, -1},
    /* 31 */ {6, 30, 56, 82, 108, 134, -1},
    /* 32 */ {6, 34, 60, 86, 112, 138, -1},
    /* 33 */ {6, 30, 58, 86, 114, 142, -1},
    /* 34 */ {6, 34, 62, 90, 118, 146, -1},
    /* 35 */ {6, 30, 54, 78, 102, 126, 150},
    /* 36 */ {6, 24, 50, 76, 102, 128, 154},
    /* 37 */ {6, 28, 54, 80, 106, 132, 158},
    /* 38 */ {6, 32, 58, 84, 110, 136, 162},
    /* 39 */ {6, 26, 54, 82, 110, 138, 166},
    /* 40 */ {6, 30, 58, 86, 114, 142, 170},
}};

// x^10 + x^8 + x^5 + x^4 + x^2 + x + 1
constexpr uint32_t kFormatInfoPoly = 0x537;
// Keeps the format information from ever being all light.
constexpr uint32_t kFormatInfoMask = 0x5412;
// x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1
constexpr uint32_t kVersionInfoPoly = 0x1F25;

// The lengths ComposeFormatInfo and ComposeVersionInfo check their output against: 5 + 10 and 6 +
// 12 bits.
constexpr int32_t kFormatInfoBits = 15;
constexpr int32_t kVersionInfoBits = 18;

// Every matrix access below is guarded by this; coordinates are column x, row y.
bool IsInside(const TByteMatrix& matrix, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < matrix.Width() && y < matrix.Height();
}

} // namespace

// Function patterns come first so that PlaceDataBits can recognise data cells as the ones still
// unset.
void TMatrixUtil::BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                              int32_t version, int32_t maskPattern, TByteMatrix& matrix) {
    BuildFunctionPatterns(ecLevel, version, maskPattern, matrix);
    PlaceDataBits(dataBits, maskPattern, matrix);
}

// Format and version information come after the patterns because OverwriteCell writes whatever a
// cell holds while the patterns stop at set cells; once written, those cells are no longer unset
// and the data pass skips them.
void TMatrixUtil::BuildFunctionPatterns(const TErrorCorrectionLevel& ecLevel, int32_t version,
                                        int32_t maskPattern, TByteMatrix& matrix) {
    ResetMatrix(matrix);
    PlaceFunctionPatterns(version, matrix);
    PlaceFormatInfo(ecLevel, maskPattern, matrix);
    PlaceVersionInfo(version, matrix);
}

// The second copy of bits 0 to 7 runs leftwards along row 8 from the right edge, and bits 8 to 14
// run down column 8 to the bottom; in a 21-wide symbol bit 0 goes to (20, 8), bit 8 to (8, 14) and
// bit 14 to (8, 20), which leaves (8, 13) for the dark module.
TMatrixUtil::TFormatCells TMatrixUtil::FormatInfoCells(int32_t i, int32_t width, int32_t height) {
    const TCell& first = kFormatInfoPositions[static_cast<std::size_t>(i)];
    if (i < 8) {
        return {first.X, first.Y, width - 1 - i, 8};
    }
    return {first.X, first.Y, 8, height - 15 + i};
}

// Counts shifts until the value is used up, e.g. 0x537 gives 11.
int32_t TMatrixUtil::BitLength(uint32_t value) {
    int32_t length = 0;
    while (value != 0) {
        value >>= 1;
        ++length;
    }
    return length;
}

// Example: value 1 with poly 0x537 (length 11) starts as 0x400; its length equals 11, so one XOR
// with 0x537 leaves 0x137, which has nine bits and is returned.
uint32_t TMatrixUtil::BchRemainder(uint32_t value, uint32_t poly) {
    const int32_t polyLength = BitLength(poly);
    if (polyLength == 0) {
        return 0;
    }
    // Widened so that a long value cannot lose its top bits in the shift.
    uint64_t remainder = uint64_t{value} << (polyLength - 1);
    auto length = [](uint64_t v) {
        int32_t n = 0;
        for (; v != 0; v >>= 1) {
            ++n;
        }
        return n;
    };
    // Each step clears the current top bit by XORing poly aligned under it, so the loop ends with
    // a remainder shorter than poly.
    while (length(remainder) >= polyLength) {
        remainder ^= uint64_t{poly} << (length(remainder) - polyLength);
    }
    return static_cast<uint32_t>(remainder);
}

void TMatrixUtil::ComposeFormatInfo(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern,
                                    TBitArray& bits) {
    if (maskPattern < 0 || maskPattern > 7) {
        // Without format information the symbol cannot be read: this is a failure.
        FMatrixUtilError = true;
        return;
    }
    // The level bits sit above the three mask bits: FBits 1 with mask 3 gives 11, appended as the
    // five bits 01011.
    const uint32_t typeInfo =
        static_cast<uint32_t>(ecLevel.FBits) * 8U + static_cast<uint32_t>(maskPattern);
    bits.AppendBits(static_cast<int32_t>(typeInfo), 5);
    bits.AppendBits(static_cast<int32_t>(BchRemainder(typeInfo, kFormatInfoPoly)), 10);
    TBitArray mask;
    mask.AppendBits(static_cast<int32_t>(kFormatInfoMask), kFormatInfoBits);
    bits.XorOperation(mask);
    // This also trips when bits was not empty on entry.
    if (bits.GetSize() != kFormatInfoBits) {
        FMatrixUtilError = true;
    }
}

uint32_t TMatrixUtil::FormatInfoValue(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern) {
    // Five bits of level and mask, their ten-bit BCH remainder, then the fixed mask.
    const uint32_t typeInfo =
        static_cast<uint32_t>(ecLevel.FBits) * 8U + static_cast<uint32_t>(maskPattern);
    // The same value ComposeFormatInfo builds, assembled as a number instead of appended bits; &
    // 0x1F keeps the data part to five bits.
    const uint32_t bits = ((typeInfo & 0x1FU) << 10) | BchRemainder(typeInfo, kFormatInfoPoly);
    return (bits ^ kFormatInfoMask) & 0x7FFFU;
}

// The version takes the top six bits, e.g. 7 as 000111, and its remainder by kVersionInfoPoly, a
// 13-bit polynomial, fills the 12 bits after it.
void TMatrixUtil::ComposeVersionInfo(int32_t version, TBitArray& bits) {
    bits.AppendBits(version, 6);
    bits.AppendBits(
        static_cast<int32_t>(BchRemainder(static_cast<uint32_t>(version), kVersionInfoPoly)), 12);
    if (bits.GetSize() != kVersionInfoBits) {
        FMatrixUtilError = true;
    }
}

// Every later step treats a cell reading -1 as unset; this fill is what they find before anything
// is placed.
void TMatrixUtil::ResetMatrix(TByteMatrix& matrix) {
    matrix.Clear(255);
}

// Finders and separators precede the dark module and alignment patterns so those can detect cells
// the finders occupy; timing comes last so it fills only the gaps the alignment patterns leave on
// row and column 6.
void TMatrixUtil::PlaceFunctionPatterns(int32_t version, TByteMatrix& matrix) {
    PlaceFinderPatterns(matrix);
    PlaceSeparators(matrix);
    PlaceDarkModule(matrix);
    PlaceAlignmentPatterns(version, matrix);
    PlaceTimingPatterns(matrix);
}

// Top-left, top-right and bottom-left corners; in a 21-wide symbol the patterns start at (0, 0),
// (14, 0) and (0, 14).
void TMatrixUtil::PlaceFinderPatterns(TByteMatrix& matrix) {
    const int32_t width = matrix.Width();
    const int32_t height = matrix.Height();
    WritePattern(kFinderPattern.data(), 7, 7, 0, 0, matrix);
    WritePattern(kFinderPattern.data(), 7, 7, width - 7, 0, matrix);
    WritePattern(kFinderPattern.data(), 7, 7, 0, height - 7, matrix);
}

// Each finder gets an 8-cell light row along its inner edge and a 7-cell light column beside it;
// the row covers the shared corner cell, so the column is one cell shorter.
void TMatrixUtil::PlaceSeparators(TByteMatrix& matrix) {
    const int32_t width = matrix.Width();
    const int32_t height = matrix.Height();
    WritePattern(kHorizontalSeparator.data(), 1, 8, 0, 7, matrix);
    WritePattern(kHorizontalSeparator.data(), 1, 8, width - 8, 7, matrix);
    WritePattern(kHorizontalSeparator.data(), 1, 8, 0, height - 8, matrix);
    WritePattern(kVerticalSeparator.data(), 7, 1, 7, 0, matrix);
    WritePattern(kVerticalSeparator.data(), 7, 1, width - 8, 0, matrix);
    WritePattern(kVerticalSeparator.data(), 7, 1, 7, height - 7, matrix);
}

// The dark module goes at column 8, row height - 8, just right of the bottom-left separator row;
// if that cell is outside the matrix or already light, the flag is set instead.
void TMatrixUtil::PlaceDarkModule(TByteMatrix& matrix) {
    const int32_t y = matrix.Height() - 8;
    if (!IsInside(matrix, 8, y) || matrix.Get(8, y) == 0) {
        FMatrixUtilError = true;
        return;
    }
    matrix.SetInteger(8, y, 1);
}

void TMatrixUtil::PlaceAlignmentPatterns(int32_t version, TByteMatrix& matrix) {
    if (version < 1 || version > kMaxVersion) {
        FMatrixUtilError = true;
        return;
    }
    const auto& centers = kAlignmentCenters[static_cast<std::size_t>(version - 1)];
    // Every pair of listed centres is tried; for version 2 (25 wide) only (18, 18) gets a pattern,
    // since (6, 6), (18, 6) and (6, 18) lie in finders.
    for (const int32_t y : centers) {
        for (const int32_t x : centers) {
            if (x < 0 || y < 0) {
                continue;
            }
            // Centres inside a finder are already set and get no pattern.
            if (IsInside(matrix, x, y) && matrix.Get(x, y) == -1) {
                WritePattern(kAlignmentPattern.data(), 5, 5, x - 2, y - 2, matrix);
            }
        }
    }
}

// Dark cells fall at even positions: (i + 1) % 2 gives 1 for i = 8 and 0 for i = 9, up to width -
// 9, the cell just before the right-hand separator.
void TMatrixUtil::PlaceTimingPatterns(TByteMatrix& matrix) {
    const int32_t width = matrix.Width();
    const int32_t height = matrix.Height();
    // Alignment patterns that cross row or column 6 already hold the same values there.
    for (int32_t i = 8; i <= width - 9; ++i) {
        if (IsInside(matrix, i, 6) && matrix.Get(i, 6) == -1) {
            matrix.SetInteger(i, 6, (i + 1) % 2);
        }
    }
    for (int32_t i = 8; i <= height - 9; ++i) {
        if (IsInside(matrix, 6, i) && matrix.Get(6, i) == -1) {
            matrix.SetInteger(6, i, (i + 1) % 2);
        }
    }
}

// Pattern cells are 0 or 1; rows index y, columns index x.
void TMatrixUtil::WritePattern(const uint8_t* pattern, int32_t rows, int32_t columns, int32_t left,
                               int32_t top, TByteMatrix& matrix) {
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            const int32_t cellX = left + x;
            const int32_t cellY = top + y;
            // Stopping at the first clash leaves the part already written in place.
            if (!IsInside(matrix, cellX, cellY) || matrix.Get(cellX, cellY) != -1) {
                FMatrixUtilError = true;
                return;
            }
            matrix.SetInteger(cellX, cellY, pattern[y * columns + x]);
        }
    }
}

// Unlike WritePattern, this does not check what the cell holds, so format and version bits land
// even on cells that are already set.
void TMatrixUtil::OverwriteCell(int32_t x, int32_t y, bool value, TByteMatrix& matrix) {
    if (!IsInside(matrix, x, y)) {
        FMatrixUtilError = true;
        return;
    }
    matrix.SetBoolean(x, y, value);
}

void TMatrixUtil::PlaceFormatInfo(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern,
                                  TByteMatrix& matrix) {
    TBitArray formatInfo;
    ComposeFormatInfo(ecLevel, maskPattern, formatInfo);
    const int32_t width = matrix.Width();
    const int32_t height = matrix.Height();
    // When ComposeFormatInfo refused the mask, formatInfo is empty and no format cell is written,
    // so those cells stay unset for the data pass.
    const int32_t size =
        formatInfo.GetSize() < kFormatInfoBits ? formatInfo.GetSize() : kFormatInfoBits;
    for (int32_t i = 0; i < size; ++i) {
        // i counts from the least significant bit, which was appended last.
        const bool bit = formatInfo.Get(formatInfo.GetSize() - 1 - i);
        const TFormatCells cells = FormatInfoCells(i, width, height);
        OverwriteCell(cells.FirstX, cells.FirstY, bit, matrix);
        OverwriteCell(cells.SecondX, cells.SecondY, bit, matrix);
    }
}

// Versions 1 to 6 carry no version information and leave those blocks to data.
void TMatrixUtil::PlaceVersionInfo(int32_t version, TByteMatrix& matrix) {
    if (version < 7) {
        return;
    }
    if (version > kMaxVersion) {
        FMatrixUtilError = true;
        return;
    }
    TBitArray versionInfo;
    ComposeVersionInfo(version, versionInfo);
    const int32_t width = matrix.Width();
    const int32_t height = matrix.Height();
    // Bit k (least significant first) lies at column k / 3, row height - 11 + k % 3 of the block
    // above the bottom-left finder, and mirrored left of the top-right finder.
    int32_t index = kVersionInfoBits - 1;
    // Bits are read from the last one appended, so the first cells get the remainder's least
    // significant bit; for version 7 (45 wide) the two blocks cover columns 0 to 5 of rows 34 to
    // 36 and rows 0 to 5 of columns 34 to 36.
    for (int32_t i = 0; i < 6; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            const bool bit = versionInfo.Get(index);
            --index;
            OverwriteCell(i, height - 11 + j, bit, matrix);
            OverwriteCell(width - 11 + j, i, bit, matrix);
        }
    }
}

void TMatrixUtil::PlaceDataBits(const TBitArray& dataBits, int32_t maskPattern,
                                TByteMatrix& matrix) {
    const int32_t numBits = dataBits.GetSize();
    int32_t index = 0;
    // Cells reached in data order that already hold a value belong to patterns or to format and
    // version information, and they consume no bit.
    ForEachCellInDataOrder(matrix.Width(), matrix.Height(), [&](int32_t x, int32_t y) {
        if (matrix.Get(x, y) != -1) {
            return;
        }
        // Cells past the last codeword are the remainder bits: light before masking.
        bool bit = false;
        if (index < numBits) {
            bit = dataBits.Get(index);
            ++index;
        }
        // The mask applies to every data cell, remainder cells included.
        if (TMaskUtil::GetDataMaskBit(maskPattern, x, y)) {
            bit = !bit;
        }
        matrix.SetBoolean(x, y, bit);
    });
    // Flags data left over when the free cells run out; free cells left without data are not a
    // failure.
    if (index != numBits) {
        FMatrixUtilError = true;
    }
}
