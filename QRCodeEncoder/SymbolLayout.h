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

// Eight modules to eight cells: entry v holds bit k of v in byte k (little-endian order), so
// eight bits of a line become eight bytes of column-ordered modules in one store.
constexpr std::array<uint64_t, 256> MakeByteSpread() {
    std::array<uint64_t, 256> spread{};
    for (std::size_t v = 0; v < 256; ++v) {
        for (std::size_t k = 0; k < 8; ++k) {
            spread[v] |= static_cast<uint64_t>((v >> k) & 1U) << (8 * k);
        }
    }
    return spread;
}
inline constexpr std::array<uint64_t, 256> kByteSpread = MakeByteSpread();

// What every symbol of one version shares, worked out once per version and then only read:
// the function patterns with the version information, which modules carry data and in what
// order, and the eight masks restricted to the data modules. Keeping it between symbols changes
// no symbol: it depends on the version alone, is never written after it is built, and so holds
// nothing that one encoding could pass to the next. Lines are as in TSymbolLayout: line i, word
// w at [i * Words() + w], bit b of word w the module 64 * w + b along the line.
class TSymbolTemplate {
  public:
    // The template of version 1 to 40, built on first use (safely from any thread).
    static const TSymbolTemplate& ForVersion(int32_t version);

    int32_t Size() const { return FSize; }
    int32_t Words() const { return FWords; }
    // Words of a whole plane, Size() lines.
    std::size_t PlaneWords() const { return FFunctionRows.size(); }
    // Modules that carry codeword (or remainder) bits.
    int32_t DataModules() const { return FDataModules; }
    // Bytes PlaceData reads: the data modules' bits and a margin for whole-word reads.
    std::size_t StreamBytes() const { return static_cast<std::size_t>(FDataModules + 7) / 8 + 8; }

    // Function patterns and version information, dark modules set; format cells light.
    const uint64_t* FunctionRows() const { return FFunctionRows.data(); }
    const uint64_t* FunctionColumns() const { return FFunctionColumns.data(); }
    // The data modules that mask maskPattern (0 to 7) inverts, and the dark format modules of
    // level L (the level every symbol is encoded at) with that mask: base ^ MaskRows(m) is the
    // symbol of level L under mask m.
    const uint64_t* MaskRows(int32_t maskPattern) const {
        return FMaskRows[static_cast<std::size_t>(maskPattern)].data();
    }
    const uint64_t* MaskColumns(int32_t maskPattern) const {
        return FMaskColumns[static_cast<std::size_t>(maskPattern)].data();
    }

    // ORs the first DataModules() bits of stream (most significant bit of byte 0 first) into
    // the data modules of columns, unmasked, in the order of the full build. stream holds
    // StreamBytes() bytes; the bits after the wanted ones must be 0.
    void PlaceData(const uint8_t* stream, uint64_t* columns) const;
    // Inverts the format cells of the bits set in formatBits (bit i for format cell pair i) in
    // rows and columns: from level L's format bits to another level's.
    void ToggleFormat(uint32_t formatBits, uint64_t* rows, uint64_t* columns) const;
    // The column lines of row lines, or the other way round.
    void Transpose(const uint64_t* lines, uint64_t* transposed) const;

    // A run of data modules in one strip of two columns whose bits come one after the other in
    // the stream: Length rows of one 64-row word, both columns (two bits a row, right one first)
    // or one only, upwards or downwards.
    struct TPiece {
        uint16_t Word;  // the right column's word, or the one column's
        uint8_t Low;    // lowest row of the run within the word
        uint8_t Length; // rows
        uint8_t Flags;  // kBoth, kDown
    };
    static constexpr uint8_t kBoth = 1;
    static constexpr uint8_t kDown = 2;

  private:
    explicit TSymbolTemplate(int32_t version);

    struct TFormatCell {
        uint16_t RowWord;
        uint8_t RowShift;
        uint16_t ColumnWord;
        uint8_t ColumnShift;
    };

    int32_t FSize = 0;
    int32_t FWords = 0;
    int32_t FDataModules = 0;
    std::vector<uint64_t> FFunctionRows;
    std::vector<uint64_t> FFunctionColumns;
    std::array<std::vector<uint64_t>, 8> FMaskRows;
    std::array<std::vector<uint64_t>, 8> FMaskColumns;
    std::vector<TPiece> FPieces;
    // The two cells of format bit i at 2i and 2i + 1.
    std::array<TFormatCell, 30> FFormatCells{};
};

// One symbol of a version (1 to 40) with its data codewords, ready to be masked. For every mask,
// ApplyMask and WriteSymbol give exactly the matrix TMatrixUtil::BuildMatrix gives. Arguments
// out of range are refused: LayoutError is set (never reset) and nothing is read or written.
class TSymbolLayout {
  public:
    // True when a layout of version fits a width x height matrix: version 1 to 40 and the
    // matrix exactly its size.
    static bool Fits(int32_t version, int32_t width, int32_t height);

    // Lays out the symbol of version at ecLevel with the codewords dataBits. scratch must be of
    // the version's size; it is not written (WriteSymbol may fill it afterwards). A version and
    // scratch that do not fit are refused: the layout holds no symbol (Size() 0).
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
    const TSymbolTemplate* FTemplate = nullptr;
    int32_t FSize = 0;  // modules per side
    int32_t FWords = 0; // 64-bit words per line
    bool FLayoutError = false;
    // Line i, word w at [i * FWords + w]; bit b of word w is module 64 * w + b along the line.
    std::vector<uint64_t> FBaseRows;    // unmasked symbol, format cells light
    std::vector<uint64_t> FBaseColumns; // the same, column by column
    std::vector<uint64_t> FRows;        // the symbol under the current mask
    std::vector<uint64_t> FColumns;
    // For each mask the format bits in which the level differs from level L.
    std::array<uint32_t, 8> FFormatBits{};
};

// Writes the symbol in rows (lines as above) of size x size modules into a byte matrix of that
// size, 1 for dark.
void WritePackedRows(const uint64_t* rows, int32_t size, int32_t words, TByteMatrix& matrix);
