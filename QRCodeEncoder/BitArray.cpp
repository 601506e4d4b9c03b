#include "BitArray.h"

#include <algorithm>
#include <limits>

TBitArray::TBitArray() : FBits(1, 0) {}

bool TBitArray::Reserve(int64_t n) {
    const int64_t needed = int64_t{FSize} + n;
    if (needed > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    const auto words = static_cast<std::size_t>((needed + 31) / 32);
    if (words > FBits.size()) {
        FBits.resize(words, 0);
    }
    return true;
}

void TBitArray::AppendBit(bool bit) {
    if (Reserve(1)) {
        AppendBitUnchecked(bit);
    }
}

void TBitArray::AppendBits(int32_t value, int32_t numBits) {
    if (numBits <= 0 || !Reserve(numBits)) {
        return;
    }
    const auto v = static_cast<uint32_t>(value);
    for (int32_t k = numBits - 1; k >= 0; --k) {
        AppendBitUnchecked(k < 32 && ((v >> k) & 1U) != 0);
    }
}

void TBitArray::AppendBitArray(const TBitArray& other) {
    if (other.FSize == 0 || !Reserve(other.FSize)) {
        return;
    }
    for (int32_t i = 0; i < other.FSize; ++i) {
        AppendBitUnchecked(other.Get(i));
    }
}

void TBitArray::ToBytes(int32_t bitOffset, TByteArray& source, int32_t offset,
                        int32_t numBytes) const {
    int64_t bitIndex = bitOffset;
    for (int32_t k = 0; k < numBytes; ++k) {
        uint8_t value = 0;
        for (int32_t j = 0; j < 8; ++j, ++bitIndex) {
            if (bitIndex >= 0 && bitIndex <= std::numeric_limits<int32_t>::max() &&
                Get(static_cast<int32_t>(bitIndex))) {
                value = static_cast<uint8_t>(value | (1U << (7 - j)));
            }
        }
        const int64_t target = int64_t{offset} + k;
        if (target >= 0 && static_cast<uint64_t>(target) < source.size()) {
            source[static_cast<std::size_t>(target)] = value;
        }
    }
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
