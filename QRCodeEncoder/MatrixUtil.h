#pragma once

// Matrix construction: lays out one complete QR symbol (function patterns, format and version
// information, masked data modules) in a byte matrix.

#include "BitArray.h"
#include "Version.h"

#include <cstdint>

// Builds a symbol into a TByteMatrix in five fixed steps. Function patterns are written only into
// unset cells; format and version information overwrite whatever a cell holds; the data bits go
// into exactly the cells the earlier steps left unset. A failed check sets MatrixUtilError (never
// reset) and never interrupts the construction. One object serves one BuildMatrix call.
class TMatrixUtil {
  public:
    TMatrixUtil() = default;

    // Fills matrix with the symbol of version (1 to 40) at ecLevel (only its FBits is used) with
    // data mask maskPattern (0 to 7). dataBits is the final codeword sequence, read from index 0
    // and not changed. Every cell of matrix is overwritten; positions come from the matrix's own
    // width and height. Cells outside the matrix are never written: a pattern that would reach
    // them counts as a failed check.
    void BuildMatrix(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel,
                     int32_t version, int32_t maskPattern, TByteMatrix& matrix);

    // The first four steps of BuildMatrix: every cell reset, then function patterns, format
    // information (for maskPattern) and version information. The data cells stay unset (-1).
    void BuildFunctionPatterns(const TErrorCorrectionLevel& ecLevel, int32_t version,
                               int32_t maskPattern, TByteMatrix& matrix);

    bool MatrixUtilError() const { return FMatrixUtilError; }

    // The cells (x, y) that carry format bit i (0 to 14, least significant first) in a width x
    // height matrix: First around the top-left finder, Second by the other two finders.
    struct TFormatCells {
        int32_t FirstX;
        int32_t FirstY;
        int32_t SecondX;
        int32_t SecondY;
    };
    static TFormatCells FormatInfoCells(int32_t i, int32_t width, int32_t height);

    // Bits of value (taken as unsigned) up to and including its highest set bit; 0 for 0.
    static int32_t BitLength(uint32_t value);
    // Remainder of value * x^(BitLength(poly) - 1) divided by poly over GF(2); 0 for poly 0.
    static uint32_t BchRemainder(uint32_t value, uint32_t poly);

    // Appends the 15 masked format bits of ecLevel and maskPattern to bits (empty on entry).
    // A mask outside 0 to 7 appends nothing and sets the flag.
    void ComposeFormatInfo(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern,
                           TBitArray& bits);
    // The 15 bits ComposeFormatInfo appends for a mask of 0 to 7, as a number: the first bit
    // appended is bit 14, so bit i belongs to format cell pair i.
    static uint32_t FormatInfoValue(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern);
    // Appends the 18 version bits (version in 6 bits, then its BCH remainder in 12).
    void ComposeVersionInfo(int32_t version, TBitArray& bits);

  private:
    void ResetMatrix(TByteMatrix& matrix);
    void PlaceFunctionPatterns(int32_t version, TByteMatrix& matrix);
    void PlaceFormatInfo(const TErrorCorrectionLevel& ecLevel, int32_t maskPattern,
                         TByteMatrix& matrix);
    void PlaceVersionInfo(int32_t version, TByteMatrix& matrix);
    void PlaceDataBits(const TBitArray& dataBits, int32_t maskPattern, TByteMatrix& matrix);

    void PlaceFinderPatterns(TByteMatrix& matrix);
    void PlaceSeparators(TByteMatrix& matrix);
    void PlaceDarkModule(TByteMatrix& matrix);
    void PlaceAlignmentPatterns(int32_t version, TByteMatrix& matrix);
    void PlaceTimingPatterns(TByteMatrix& matrix);

    // Writes a rows x columns pattern (row-major, 0/1 values) with its top-left cell at (left,
    // top) into unset cells; at the first cell already set or outside the matrix the flag is set
    // and the rest of the pattern is skipped.
    void WritePattern(const uint8_t* pattern, int32_t rows, int32_t columns, int32_t left,
                      int32_t top, TByteMatrix& matrix);
    // SetBoolean for format and version information; a cell outside the matrix sets the flag.
    void OverwriteCell(int32_t x, int32_t y, bool value, TByteMatrix& matrix);

    bool FMatrixUtilError = false;
};

// The eight data mask conditions.
class TMaskUtil {
  public:
    // True when data mask maskPattern inverts the module in column x, row y (the standard's i is
    // the row, j the column). Any mask outside 0 to 7 gives true.
    static constexpr bool GetDataMaskBit(int32_t maskPattern, int32_t x, int32_t y) {
        const int32_t i = y;
        const int32_t j = x;
        switch (maskPattern) {
        case 0:
            return (i + j) % 2 == 0;
        case 1:
            return i % 2 == 0;
        case 2:
            return j % 3 == 0;
        case 3:
            return (i + j) % 3 == 0;
        case 4:
            return (i / 2 + j / 3) % 2 == 0;
        case 5:
            return (i * j) % 2 + (i * j) % 3 == 0;
        case 6:
            return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        case 7:
            return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
        default:
            return true;
        }
    }
};

// Calls visit(x, y) for every cell of a width x height symbol in the order the data bits fill
// them: column pairs from the right edge leftwards, zigzagging up and down, right cell before
// left; column 6 holds the vertical timing pattern and is stepped over. The caller skips the
// cells that are not data cells.
template <class Visit> void ForEachCellInDataOrder(int32_t width, int32_t height, Visit visit) {
    int32_t direction = -1;
    int32_t x = width - 1;
    int32_t y = height - 1;
    while (x > 0) {
        if (x == 6) {
            x = 5;
        }
        while (y >= 0 && y < height) {
            visit(x, y);
            visit(x - 1, y);
            y += direction;
        }
        direction = -direction;
        y += direction;
        x -= 2;
    }
}
