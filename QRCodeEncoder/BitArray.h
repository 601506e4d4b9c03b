#pragma once

// The two containers the encoder works on: a growable bit stream and a grid of module cells.

#include "QRTypes.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// A growable sequence of bits, appended at the end and never shortened.
// Bit i lives in bit (i mod 32) of storage word (i div 32), counted from the least significant
// bit. Storage starts with one zero word and grows only as far as appends need it, so two arrays
// that were only appended to have equally many words exactly when their sizes round up to the
// same number of words. Bits at or beyond the size read as 0.
class TBitArray {
  public:
    // An empty array: size 0, one zero storage word.
    TBitArray();

    // Number of bits in use.
    int32_t GetSize() const { return FSize; }
    // The size rounded up to whole bytes.
    int32_t GetSizeInBytes() const { return static_cast<int32_t>((int64_t{FSize} + 7) / 8); }
    // Number of 32-bit storage words (at least 1).
    int32_t GetStorageWords() const { return static_cast<int32_t>(FBits.size()); }

    // Bit i. Any index outside the storage (negative included) reads as false.
    bool Get(int32_t i) const {
        if (i < 0 || static_cast<std::size_t>(i) / 32 >= FBits.size()) {
            return false;
        }
        return (FBits[static_cast<std::size_t>(i) / 32] >> (i & 31)) & 1U;
    }

    void AppendBit(bool bit);
    // Appends the low numBits bits of value (taken as unsigned 32 bits), most significant first.
    // numBits 0 (or less) appends nothing; numBits above 32 appends leading zeros first.
    void AppendBits(int32_t value, int32_t numBits);
    // Appends all bits of other in order; other must not be this array.
    void AppendBitArray(const TBitArray& other);

    // Writes numBytes bytes into source[offset ...]; byte k is made of bits
    // bitOffset + 8k ... bitOffset + 8k + 7, the first of them as bit 7. Bytes that would land
    // outside source are not written.
    void ToBytes(int32_t bitOffset, TByteArray& source, int32_t offset, int32_t numBytes) const;

    // XORs every storage word with the same word of other when both have equally many words;
    // otherwise does nothing. The size does not change.
    void XorOperation(const TBitArray& other);

  private:
    // Makes room for n more bits; false when the size would leave the 32-bit range.
    bool Reserve(int64_t n) {
        const int64_t needed = int64_t{FSize} + n;
        if (needed > INT32_MAX) {
            return false;
        }
        const auto words = static_cast<std::size_t>((needed + 31) / 32);
        // Checked here, grown out of line: most appends fit the words already there.
        if (words > FBits.size()) {
            Grow(words);
        }
        return true;
    }
    // Extends the storage to words words, the new ones zero.
    void Grow(std::size_t words);
    // Appends the low numBits bits of chunk, bit 0 first; room must be reserved.
    void AppendChunk(uint32_t chunk, int32_t numBits);
    // The byte made of bits bitIndex ... bitIndex + 7, the first as bit 7; bits outside read 0.
    uint8_t ByteAt(int64_t bitIndex) const;
    void AppendBitUnchecked(bool bit) {
        if (bit) {
            FBits[static_cast<std::size_t>(FSize) / 32] |= 1U << (FSize & 31);
        }
        ++FSize;
    }

    std::vector<uint32_t> FBits;
    int32_t FSize = 0;
};

// A rectangular grid of byte cells holding the modules of a symbol while it is built.
// Cells read as -1 (unset, stored as 255), 0 (light) or 1 (dark). Coordinates are (x, y) =
// (column, row) with 0 <= x < Width() and 0 <= y < Height(); the accessors do not check them.
class TByteMatrix {
  public:
    // height rows of width cells, every cell 0. Negative dimensions count as 0.
    TByteMatrix(int32_t width, int32_t height);

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }

    // The cell in column x, row y: -1 when it holds 255, else the stored byte.
    int32_t Get(int32_t x, int32_t y) const {
        assert(x >= 0 && x < FWidth && y >= 0 && y < FHeight);
        const uint8_t v = FBytes[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        return v == 255 ? -1 : v;
    }
    void SetBoolean(int32_t x, int32_t y, bool value) {
        assert(x >= 0 && x < FWidth && y >= 0 && y < FHeight);
        FBytes[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = value ? 1 : 0;
    }
    // Stores the low 8 bits of value, so -1 is stored as 255 and reads back as -1.
    void SetInteger(int32_t x, int32_t y, int32_t value) {
        assert(x >= 0 && x < FWidth && y >= 0 && y < FHeight);
        FBytes[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
            static_cast<uint8_t>(value & 0xFF);
    }
    // Stores value in every cell; Clear(255) marks the whole matrix unset.
    void Clear(uint8_t value);

    // The matrix's own rows (Bytes[y][x]), not a copy. Unset cells hold 255 here.
    T2DByteArray& GetArray() { return FBytes; }
    const T2DByteArray& GetArray() const { return FBytes; }

  private:
    T2DByteArray FBytes;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
};
