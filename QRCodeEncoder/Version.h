#pragma once

// Error-correction levels, the forty QR versions and their block structures.

#include "QRTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// An error-correction level. Its creator sets FBits, the 2-bit indicator of the format
// information (1 for level L, the only level the system encodes with).
class TErrorCorrectionLevel {
  public:
    int32_t FBits = 0;

    int32_t Bits() const { return FBits; }
    void Assign(const TErrorCorrectionLevel& source) { FBits = source.FBits; }
    // The level's column in a version's block table: always the L column.
    int32_t Ordinal() const { return 0; }
};

// One group of equally sized blocks: Count blocks of DataCodewords data codewords each.
class TECB {
  public:
    TECB(int32_t count, int32_t dataCodewords) : FCount(count), FDataCodewords(dataCodewords) {}
    int32_t GetCount() const { return FCount; }
    int32_t GetDataCodewords() const { return FDataCodewords; }

  private:
    int32_t FCount;
    int32_t FDataCodewords;
};

using TECBArray = std::vector<TECB>;

// The block structure of one version at one level: one or two groups, every block with the same
// number of error-correction codewords. With two groups the second's blocks hold one data
// codeword more.
class TECBlocks {
  public:
    TECBlocks(int32_t ecCodewordsPerBlock, TECB ecBlocks);
    TECBlocks(int32_t ecCodewordsPerBlock, TECB ecBlocks1, TECB ecBlocks2);

    int32_t GetECCodewordsPerBlock() const { return FECCodewordsPerBlock; }
    const TECBArray& GetECBlocks() const { return FECBlocks; }
    // Sum of the groups' counts.
    int32_t GetNumBlocks() const;
    // Error-correction codewords per block times the number of blocks.
    int32_t GetTotalECCodewords() const { return FECCodewordsPerBlock * GetNumBlocks(); }

  private:
    int32_t FECCodewordsPerBlock;
    TECBArray FECBlocks;
};

// One of the 40 QR versions with its block structures for the levels L, M, Q, H (in this order).
// Immutable; the block structures live as long as the version.
class TVersion {
  public:
    TVersion(int32_t versionNumber, TIntegerArray alignmentPatternCenters, TECBlocks ecBlocks1,
             TECBlocks ecBlocks2, TECBlocks ecBlocks3, TECBlocks ecBlocks4);

    // A new version for 1 to 40; null for any other number.
    static std::unique_ptr<TVersion> GetVersionForNumber(int32_t versionNumber);
    // Total codewords of the version numbered versionNumber (1 to 40), without building it; 0 for
    // any other number.
    static int32_t GetTotalCodewordsForNumber(int32_t versionNumber);
    // The smallest version whose data codewords at ecLevel hold numInputBits rounded up to whole
    // bytes; null when none of the 40 does. Zero or negative bit counts give version 1.
    static std::unique_ptr<TVersion> ChooseVersion(int32_t numInputBits,
                                                   const TErrorCorrectionLevel& ecLevel);

    // 1 to 40.
    int32_t VersionNumber;
    // Row and column coordinates of the alignment pattern centres, ascending; empty for version 1.
    TIntegerArray AlignmentPatternCenters;

    int32_t GetTotalCodewords() const { return FTotalCodewords; }
    // Error-correction codewords per block of the L structure.
    int32_t GetECCodewords() const { return FECCodewords; }
    const TECBlocks& GetECBlocksForLevel(const TErrorCorrectionLevel& ecLevel) const;
    // The structure in table column index: 0 L, 1 M, 2 Q, 3 H (anything else gives L).
    const TECBlocks& GetECBlocksForColumn(int32_t index) const;
    // Width and height of the symbol in modules: 17 + 4 * VersionNumber.
    int32_t GetDimensionForVersion() const { return 17 + 4 * VersionNumber; }

  private:
    std::array<TECBlocks, 4> FECBlocks;
    int32_t FTotalCodewords;
    int32_t FECCodewords;
};
