#include "BitArray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "1011" style rendering of bits 0 .. size - 1.
std::string BitString(const TBitArray& bits) {
    std::string s;
    for (int32_t i = 0; i < bits.GetSize(); ++i) {
        s += bits.Get(i) ? '1' : '0';
    }
    return s;
}

TBitArray FromString(const std::string& s) {
    TBitArray bits;
    for (const char c : s) {
        bits.AppendBit(c == '1');
    }
    return bits;
}

TEST(BitArrayTest, NewArrayIsEmptyWithOneWord) {
    const TBitArray bits;
    EXPECT_EQ(bits.GetSize(), 0);
    EXPECT_EQ(bits.GetSizeInBytes(), 0);
    EXPECT_EQ(bits.GetStorageWords(), 1);
    EXPECT_FALSE(bits.Get(0));
    EXPECT_FALSE(bits.Get(-1));
    EXPECT_FALSE(bits.Get(1000));
}

struct TAppendCase {
    int32_t Value;
    int32_t NumBits;
    const char* Expected;
};

TEST(BitArrayTest, AppendBitsTakesLowBitsMostSignificantFirst) {
    const TAppendCase cases[] = {
        {5, 3, "101"},
        {255, 0, ""},
        {0x1FF, 8, "11111111"}, // the ninth bit is ignored
        {1, 1, "1"},
        {0, 4, "0000"},
        {-1, 32, "11111111111111111111111111111111"},
        {static_cast<int32_t>(0x80000001U), 32, "10000000000000000000000000000001"},
        {3, -2, ""},
        {3, 34, "0000000000000000000000000000000011"},
    };
    for (const auto& c : cases) {
        TBitArray bits;
        bits.AppendBits(c.Value, c.NumBits);
        EXPECT_EQ(BitString(bits), c.Expected) << c.Value << " in " << c.NumBits;
    }
}

TEST(BitArrayTest, SizeInBytesRoundsUp) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
    for (const auto& [numBits, bytes] : cases) {
        TBitArray bits;
        bits.AppendBits(0, numBits);
        EXPECT_EQ(bits.GetSizeInBytes(), bytes) << numBits;
    }
}

TEST(BitArrayTest, StorageGrowsWordByWordAndKeepsBits) {
    TBitArray bits;
    bits.AppendBits(static_cast<int32_t>(0xDEADBEEF), 32);
    EXPECT_EQ(bits.GetStorageWords(), 1);
    bits.AppendBit(true); // the 33rd bit
    EXPECT_EQ(bits.GetStorageWords(), 2);
    EXPECT_EQ(BitString(bits), "110111101010110110111110111011111");
    bits.AppendBits(0, 31);
    EXPECT_EQ(bits.GetStorageWords(), 2);
    bits.AppendBits(0, 1);
    EXPECT_EQ(bits.GetStorageWords(), 3);
    // One reservation for a long append.
    TBitArray wide;
    wide.AppendBits(0, 20);
    wide.AppendBitArray(bits);
    EXPECT_EQ(wide.GetSize(), 85);
    EXPECT_EQ(wide.GetStorageWords(), 3);
}

// Where a bit sits inside its storage word is not visible from outside; which word it sits in
// is: bit i in word i div 32, so XOR pairs bits by index across every word.
TEST(BitArrayTest, XorPairsBitsByIndexInWordIDiv32) {
    // XOR with a one-word array whose bit 0 is set flips exactly the first appended bit.
    TBitArray a = FromString("000");
    TBitArray b = FromString("100");
    a.XorOperation(b);
    EXPECT_EQ(BitString(a), "100");

    // 33 and 64 bits both take two words: bit 31 closes the first word, bit 32 opens the second.
    TBitArray wide;
    wide.AppendBits(0, 31);
    wide.AppendBits(0b11, 2);
    EXPECT_EQ(wide.GetStorageWords(), 2);
    TBitArray ones;
    ones.AppendBits(-1, 32);
    ones.AppendBits(-1, 32);
    ones.XorOperation(wide);
    for (int32_t i = 0; i < 64; ++i) {
        EXPECT_EQ(ones.Get(i), i != 31 && i != 32) << i;
    }
    // 32 bits take one word, 33 two: no pairing at all.
    TBitArray oneWord;
    oneWord.AppendBits(-1, 32);
    EXPECT_EQ(oneWord.GetStorageWords(), 1);
    oneWord.XorOperation(wide);
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_TRUE(oneWord.Get(i)) << i;
    }
}

TEST(BitArrayTest, AppendBitArrayCopiesInOrderAndLeavesOtherAlone) {
    TBitArray a = FromString("101");
    const TBitArray b = FromString("0011");
    a.AppendBitArray(b);
    EXPECT_EQ(BitString(a), "1010011");
    EXPECT_EQ(BitString(b), "0011");
    a.AppendBitArray(TBitArray());
    EXPECT_EQ(BitString(a), "1010011");
}

TEST(BitArrayTest, ToBytesReadsFirstBitAsMostSignificant) {
    TBitArray bits;
    bits.AppendBits(5, 3);
    TByteArray buffer(1, 0x55);
    bits.ToBytes(0, buffer, 0, 1);
    EXPECT_EQ(buffer[0], 0xA0); // the five bits after the size read 0

    TBitArray twelve = FromString("000010110001");
    TByteArray target(4, 0x77);
    twelve.ToBytes(4, target, 2, 1);
    EXPECT_EQ(target, (TByteArray{0x77, 0x77, 0xB1, 0x77}));
}

TEST(BitArrayTest, ToBytesStaysInsideTargetAndStorage) {
    TBitArray bits;
    bits.AppendBits(0xABCD, 16);
    TByteArray target(2, 0);
    bits.ToBytes(0, target, 1, 3); // only target[1] is inside
    EXPECT_EQ(target, (TByteArray{0x00, 0xAB}));
    bits.ToBytes(1000, target, 0, 2); // beyond the storage reads 0
    EXPECT_EQ(target, (TByteArray{0x00, 0x00}));
}

TEST(BitArrayTest, XorNeedsEquallyManyWords) {
    TBitArray a = FromString("111011111000100");
    const TBitArray mask = FromString("101010000010010");
    a.XorOperation(mask);
    EXPECT_EQ(BitString(a), "010001111010110");
    EXPECT_EQ(a.GetSize(), 15);
    EXPECT_EQ(mask.GetSize(), 15);

    TBitArray longArray;
    longArray.AppendBits(-1, 32);
    longArray.AppendBits(0xFF, 8);
    const std::string before = BitString(longArray);
    longArray.XorOperation(mask); // two words against one: no change
    EXPECT_EQ(BitString(longArray), before);
}

TEST(BitArrayTest, XorDoesNotLeakBitsBeyondSize) {
    TBitArray shortArray = FromString("1");
    const TBitArray other = FromString("0111"); // same one word, longer
    shortArray.XorOperation(other);
    EXPECT_EQ(BitString(shortArray), "1");
    shortArray.AppendBits(0, 3);
    EXPECT_EQ(BitString(shortArray), "1000");
}

TEST(ByteMatrixTest, CellsReadAsStoredWith255AsUnset) {
    TByteMatrix m(21, 21);
    EXPECT_EQ(m.Width(), 21);
    EXPECT_EQ(m.Height(), 21);
    for (int32_t y = 0; y < 21; ++y) {
        for (int32_t x = 0; x < 21; ++x) {
            ASSERT_EQ(m.Get(x, y), 0);
        }
    }
    m.Clear(255);
    for (int32_t y = 0; y < 21; ++y) {
        for (int32_t x = 0; x < 21; ++x) {
            ASSERT_EQ(m.Get(x, y), -1);
        }
    }
    m.SetInteger(3, 5, -1);
    EXPECT_EQ(m.Get(3, 5), -1);
    m.SetBoolean(3, 5, true);
    EXPECT_EQ(m.Get(3, 5), 1);
    EXPECT_EQ(m.GetArray()[5][3], 1);
    EXPECT_EQ(m.Get(5, 3), -1);
    m.SetBoolean(3, 5, false);
    EXPECT_EQ(m.Get(3, 5), 0);
    m.SetInteger(0, 0, 7);
    EXPECT_EQ(m.Get(0, 0), 7);
    EXPECT_EQ(m.GetArray()[1][1], 255); // raw rows show unset as 255
}

TEST(ByteMatrixTest, RowsAreHeightAndColumnsWidth) {
    TByteMatrix m(3, 2);
    ASSERT_EQ(m.GetArray().size(), 2u);
    EXPECT_EQ(m.GetArray()[0].size(), 3u);
    m.GetArray()[1][2] = 1; // the rows are the matrix's own
    EXPECT_EQ(m.Get(2, 1), 1);
    const TByteMatrix empty(-4, 0);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_TRUE(empty.GetArray().empty());
}

} // namespace
