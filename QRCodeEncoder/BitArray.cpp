#include "BitArray.h"

#include <algorithm>
#include <limits>

TBitArray::TBitArray() : FBits(1, 0) {}

void TBitArray::Grow(std::size_t words) {
    FBits.resize(words, 0);
}

void TBitArray::AppendBit(bool bit) {
    if (Reserve(1)) {
        AppendBitUnchecked(bit);
    }
}

namespace {

// value with its low 32 bits in reverse order: bit k becomes bit 31 - k.
uint32_t ReverseBits(uint32_t value) {
    value = ((value >> 1) & 0x55555555U) | ((value & 0x55555555U) << 1);
    value = ((value >> 2) & 0x33333333U) | ((value & 0x33333333U) << 2);
    value = ((value >> 4) & 0x0F0F0F0FU) | ((value & 0x0F0F0F0FU) << 4);
    value = ((value >> 8) & 0x00FF00FFU) | ((value & 0x00FF00FFU) << 8);
    return (value >> 16) | (value << 16);
}

} // namespace

void TBitArray::AppendChunk(uint32_t chunk, int32_t numBits) {
    // Storage beyond the size is all zero, so the chunk can be ORed into place.
    const auto word = static_cast<std::size_t>(FSize) / 32;
    const int32_t offset = FSize & 31;
    FBits[word] |= chunk << offset;
    if (offset + numBits > 32) {
        FBits[word + 1] |= chunk >> (32 - offset);
    }
    FSize += numBits;
}

void TBitArray::AppendBits(int32_t value, int32_t numBits) {
    if (numBits <= 0 || !Reserve(numBits)) {
        return;
    }
    // Bits above the 32 of value are leading zeros: storage is zero there already.
    if (numBits > 32) {
        FSize += numBits - 32;
        numBits = 32;
    }
    // The first bit appended (the most significant) goes to the lowest position.
    const uint32_t reversed = ReverseBits(static_cast<uint32_t>(value)) >> (32 - numBits);
    AppendChunk(reversed, numBits);
}

void TBitArray::AppendBitArray(const TBitArray& other) {
    if (other.FSize == 0 || !Reserve(other.FSize)) {
        return;
    }
    // Whole storage words of other, then the bits of its last, partial word.
    const int32_t fullWords = other.FSize / 32;
    for (int32_t w = 0; w < fullWords; ++w) {
        AppendChunk(other.FBits[static_cast<std::size_t>(w)], 32);
    }
    const int32_t rest = other.FSize & 31;
    if (rest > 0) {
        const uint32_t low =
            other.FBits[static_cast<std::size_t>(fullWords)] & (~0U >> (32 - rest));
        AppendChunk(low, rest);
    }
}

void TBitArray::ToBytes(int32_t bitOffset, TByteArray& source, int32_t offset,
                        int32_t numBytes) const {
    int64_t bitIndex = bitOffset;
    for (int32_t k = 0; k < numBytes; ++k, bitIndex += 8) {
        const int64_t target = int64_t{offset} + k;
        if (target < 0 || static_cast<uint64_t>(target) >= source.size()) {
            continue;
        }
        source[static_cast<std::size_t>(target)] = ByteAt(bitIndex);
    }
}

uint8_t TBitArray::ByteAt(int64_t bitIndex) const {
    // Fast when all eight bits lie inside one storage word; bit by bit otherwise.
    if (bitIndex >= 0 && (bitIndex & 31) <= 24 &&
        static_cast<uint64_t>(bitIndex / 32) < FBits.size()) {
        const uint32_t bits = FBits[static_cast<std::size_t>(bitIndex / 32)] >> (bitIndex & 31);
        return static_cast<uint8_t>(ReverseBits(bits & 0xFFU) >> 24);
    }
    uint8_t value = 0;
    for (int32_t j = 0; j < 8; ++j) {
        const int64_t i = bitIndex + j;
        if (i >= 0 && i <= std::numeric_limits<int32_t>::max() && Get(static_cast<int32_t>(i))) {
            value = static_cast<uint8_t>(value | (1U << (7 - j)));
        }
    }
    return value;
}

void TBitArray::XorOperation(const TBitArray& other) {
    if (FBits.size() != other.FBits.size()) {
        return;
    }
    for (std::size_t i = 0; i < FBits.size(); ++i) {
        FBits[i] ^= other.FBits[i];
    }
    // Bits of other beyond our size must not show up here: appends only ever set bits.
    const auto usedWords = static_cast<std::size_t>(FSize / 32);
    if (usedWords < FBits.size()) {
        const uint32_t keep = (FSize % 32 == 0) ? 0U : (~0U >> (32 - FSize % 32));
        FBits[usedWords] &= keep;
        std::fill(FBits.begin() + static_cast<std::ptrdiff_t>(usedWords) + 1, FBits.end(), 0U);
    }
}

TByteMatrix::TByteMatrix(int32_t width, int32_t height)
    : FWidth(std::max(width, 0)), FHeight(std::max(height, 0)) {
    FBytes.assign(static_cast<std::size_t>(FHeight),
                  std::vector<uint8_t>(static_cast<std::size_t>(FWidth), 0));
}

void TByteMatrix::Clear(uint8_t value) {
    for (auto& row : FBytes) {
        std::fill(row.begin(), row.end(), value);
    }
}
