#pragma once

// The symbol of one encoding laid out once, for the eight trial masks and the final build: the
// function patterns, version information and unmasked data are placed a single time, and each
// mask only flips the data modules and writes its format bits. Modules are kept one bit each,
// by rows and by columns, so that the penalty rules test 64 modules per word operation.

#include "BitArray.h"
#include "Version.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One symbol of a version (1 to 40) with its data codewords, ready to be masked. For every mask,
// ApplyMask and WriteSymbol give exactly the matrix TMatrixUtil::BuildMatrix gives. Arguments
// out of range are refused: LayoutError is set (never reset) and nothing is read or written.
class TSymbolLayout {
  public:
    // True when a layout of version fits a width x height matrix: version 1 to 40 and the
    // matrix exactly its size.
    static bool Fits(int32_t version, int32_t width, int32_t height);

    // Lays out the symbol of version at ecLevel with the codewords dataBits. scratch, of the
    // version's size, serves as the byte grid while laying out; its cells are left meaningless
    // (WriteSymbol may fill it afterwards). A version and scratch that do not fit are refused:
    // the layout holds no symbol (Size() 0).
    TSymbolLayout(const TBitArray& dataBits, const TErrorCorrectionLevel& ecLevel, int32_t version,
                  TByteMatrix& scratch);

    // Modules per side, 21 to 177 (0 after a refused construction).
    int32_t Size() const { return FSize; }
    // 64-bit words per line: 1 to 3 (0 after a refused construction).
    int32_t Words() const { return FWords; }
    bool LayoutError() const { return FLayoutError; }

    // Makes Rows and Columns the symbol under mask maskPattern (0 to 7; others are refused).
    void ApplyMask(int32_t maskPattern);
    // The symbol under the last mask applied, line by line: line i, word w at [i * Words() + w];
    // bit b of word w is the module 64 * w + b along the line, 1 for dark. Rows() holds row y
    // (bits x), Columns() column x (bits y). Bits at Size() and beyond are 0.
    const std::vector<uint64_t>& Rows() const { return FRows; }
    const std::vector<uint64_t>& Columns() const { return FColumns; }
    // Writes the symbol under the last mask applied into matrix, which must be Size() square
    // (any other matrix is refused and left as it is).
    void WriteSymbol(TByteMatrix& matrix);

  private:
    // A module's place in the row-ordered lines: word index and bit.
    struct TCell {
        std::size_t Word;
        uint32_t Shift;
    };
    TCell CellOf(int32_t x, int32_t y) const;
    // A format cell in the row lines and in the column lines.
    struct TFormatCell {
        TCell InRows;
        TCell InColumns;
    };

    // Construction steps: note the format cells and bits (and clear the cells), place the data
    // bits unmasked into the cells left unset, pack the layout into the base and data lines.
    void NoteFormatInfo(const TErrorCorrectionLevel& ecLevel, TByteMatrix& layout);
    void PlaceUnmaskedData(const TBitArray& dataBits, TByteMatrix& layout) const;
    void Pack(const TByteMatrix& layout);
    // Column lines from row lines (or the other way round).
    void TransposeLines(const std::vector<uint64_t>& lines,
                        std::vector<uint64_t>& transposed) const;

    int32_t FSize = 0;  // modules per side
    int32_t FWords = 0; // 64-bit words per line
    bool FLayoutError = false;
    // Line i, word w at [i * FWords + w]; bit b of word w is module 64 * w + b along the line.
    std::vector<uint64_t> FBaseRows;    // unmasked symbol, format cells light
    std::vector<uint64_t> FBaseColumns; // the same, column by column
    std::vector<uint64_t> FDataRows;    // the data modules (which a mask flips)
    std::vector<uint64_t> FDataColumns;
    std::vector<uint64_t> FRows; // the symbol under the current mask
    std::vector<uint64_t> FColumns;
    // The 30 format cells (pair i at 2i and 2i + 1), and for each mask its 15 format bits.
    std::array<TFormatCell, 30> FFormatCells{};
    std::array<uint32_t, 8> FFormatBits{};
};
