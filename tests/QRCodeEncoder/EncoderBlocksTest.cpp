/*
 * Tests of the encoder's error-correction stage. ComputeECBytes makes the Reed-Solomon codewords
 * for one block, GetBlockSizes gives the data and EC size of one block from the totals, and
 * InterleaveBlocks splits a data stream into blocks, adds their EC codewords and writes data and
 * EC column by column into a result stream. The tests check worked examples, agreement with the
 * version table and the data stage, and refusals that set EncoderError and leave the result empty.
 * Each refusal gets its own fresh TEncoder, so the flag it reads comes from that call alone.
 */
#include "Encoder.h"
#include "GenericGF.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each byte becomes 8 bits, most significant first, so codeword k fills bits 8k to 8k + 7.
TBitArray StreamOf(const TByteArray& bytes) {
    TBitArray bits;
    for (const uint8_t b : bytes) {
        bits.AppendBits(b, 8);
    }
    return bits;
}

// Reads the stream back as whole bytes; bits of a trailing partial byte beyond the size read as 0.
TByteArray BytesOf(const TBitArray& bits) {
    TByteArray bytes(static_cast<std::size_t>(bits.GetSizeInBytes()));
    bits.ToBytes(0, bytes, 0, bits.GetSizeInBytes());
    return bytes;
}

// Byte i is (i * 7 + 3) mod 256, e.g. 3, 10, 17, and index 37 gives 262 - 256 = 6; neighbours
// always differ, so a codeword moved to the wrong place shows in a comparison.
TByteArray Sequence(int32_t count) {
    TByteArray bytes(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7 + 3);
    }
    return bytes;
}

// Copies count bytes starting at from; the caller keeps from + count within bytes.
TByteArray Slice(const TByteArray& bytes, std::size_t from, std::size_t count) {
    return TByteArray(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                      bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The data are the 16 data codewords of "01234567" in version 1, as in OneBlockKeepsItsOrder.
TEST(EncoderBlocksTest, ComputeECBytesMatchesReedSolomon) {
    const TByteArray data = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                             0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    TEncoder encoder;
    EXPECT_EQ(encoder.ComputeECBytes(data, 10),
              (TByteArray{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
    EXPECT_EQ(encoder.ComputeECBytes({211, 1}, 2), (TByteArray{0, 210}));
    // Zero or negative EC counts give an empty result without setting the flag, as the check after
    // these calls confirms.
    EXPECT_TRUE(encoder.ComputeECBytes(data, 0).empty());
    EXPECT_TRUE(encoder.ComputeECBytes(data, -4).empty());
    // A block of exactly 255 codewords is the longest Reed-Solomon block over GF(256).
    EXPECT_EQ(encoder.ComputeECBytes(Sequence(200), 55).size(), 55u);
    EXPECT_FALSE(encoder.EncoderError());
}

// Longer blocks are no Reed-Solomon code (and cost the square of their length): refused at
// once, with the flag, whether asked of one block or of the interleaving.
TEST(EncoderBlocksTest, BlocksLongerThan255CodewordsAreRefused) {
    struct TCase {
        int32_t Data;
        int32_t EC;
    };
    // Each case adds up to more than 255 codewords: 256, 256, 310 and 40010.
    const TCase cases[] = {{200, 56}, {0, 256}, {10, 300}, {10, 40000}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Data) + " + " + std::to_string(c.EC));
        TEncoder single;
        EXPECT_TRUE(single.ComputeECBytes(Sequence(c.Data), c.EC).empty());
        EXPECT_TRUE(single.EncoderError());
        if (c.Data == 0) {
            continue; // no stream to interleave
        }
        TEncoder interleaving;
        TBitArray result;
        // The whole stream as one block of c.Data + c.EC codewords.
        interleaving.InterleaveBlocks(StreamOf(Sequence(c.Data)), c.Data + c.EC, c.Data, 1, result);
        EXPECT_TRUE(interleaving.EncoderError());
        EXPECT_EQ(result.GetSize(), 0);
    }
    // The same over several blocks: two blocks of 10 data and 300 EC codewords.
    TEncoder blocks;
    TBitArray result;
    // 620 codewords in 2 blocks is 310 per block, 10 of them data, so each block alone is too
    // long.
    blocks.InterleaveBlocks(StreamOf(Sequence(20)), 620, 20, 2, result);
    EXPECT_TRUE(blocks.EncoderError());
    EXPECT_EQ(result.GetSize(), 0);
}

// Version 5 at Q: 134 codewords, 62 data, 4 blocks. 134 / 4 is 33 rest 2 and 62 / 4 is 15 rest 2,
// so the last two blocks get one more data codeword (15, 15, 16, 16) and every block keeps 33 - 15
// = 18 EC codewords.
TEST(EncoderBlocksTest, BlockSizesOfVersion5AtQ) {
    TEncoder encoder;
    const int32_t expected[4][2] = {{15, 18}, {15, 18}, {16, 18}, {16, 18}};
    for (int32_t id = 0; id < 4; ++id) {
        int32_t data = -1;
        int32_t ec = -1;
        ASSERT_TRUE(encoder.GetBlockSizes(134, 62, 4, id, data, ec));
        EXPECT_EQ(data, expected[id][0]);
        EXPECT_EQ(ec, expected[id][1]);
    }
    EXPECT_FALSE(encoder.EncoderError());

    // Block IDs outside 0 .. numBlocks - 1 are refused, and the output variables keep their
    // previous values.
    for (const int32_t badID : {4, -1}) {
        TEncoder refusing;
        int32_t data = -1;
        int32_t ec = -1;
        EXPECT_FALSE(refusing.GetBlockSizes(134, 62, 4, badID, data, ec));
        EXPECT_TRUE(refusing.EncoderError());
        EXPECT_EQ(data, -1); // nothing delivered
        EXPECT_EQ(ec, -1);
    }
    TEncoder noBlocks;
    int32_t data = 0;
    int32_t ec = 0;
    // A block count of zero is refused too, before any division by it.
    EXPECT_FALSE(noBlocks.GetBlockSizes(134, 62, 0, 0, data, ec));
    EXPECT_TRUE(noBlocks.EncoderError());
}

// The sizes derived by division agree with every block structure of the table.
TEST(EncoderBlocksTest, DerivedSizesAgreeWithTheTable) {
    // All 40 versions, each of the four table columns; id counts blocks across the groups in table
    // order, so block id must get the data size of the group it falls into.
    for (int32_t v = 1; v <= 40; ++v) {
        const auto version = TVersion::GetVersionForNumber(v);
        for (int32_t column = 0; column < 4; ++column) {
            const TECBlocks& blocks = version->GetECBlocksForColumn(column);
            const int32_t numBlocks = blocks.GetNumBlocks();
            const int32_t numData = version->GetTotalCodewords() - blocks.GetTotalECCodewords();
            TEncoder encoder;
            int32_t id = 0;
            for (const TECB& group : blocks.GetECBlocks()) {
                for (int32_t k = 0; k < group.GetCount(); ++k, ++id) {
                    int32_t data = 0;
                    int32_t ec = 0;
                    ASSERT_TRUE(encoder.GetBlockSizes(version->GetTotalCodewords(), numData,
                                                      numBlocks, id, data, ec));
                    EXPECT_EQ(data, group.GetDataCodewords()) << v << "/" << column << "/" << id;
                    EXPECT_EQ(ec, blocks.GetECCodewordsPerBlock()) << v << "/" << column;
                }
            }
        }
    }
}

TEST(EncoderBlocksTest, InterleavesVersion5AtQ) {
    const TByteArray stream = Sequence(62);
    const std::size_t starts[4] = {0, 15, 30, 46};
    const std::size_t lengths[4] = {15, 15, 16, 16};
    TByteArray data[4];
    TByteArray ec[4];
    for (int32_t b = 0; b < 4; ++b) {
        data[b] = Slice(stream, starts[b], lengths[b]);
        ec[b] = TEncoder().ComputeECBytes(data[b], 18);
    }
    // The expected stream built by hand: data column i takes codeword i of each block that has
    // one, then EC columns 0 to 17 take one codeword from each of the four blocks.
    TByteArray expected;
    for (std::size_t i = 0; i < 16; ++i) {
        for (int32_t b = 0; b < 4; ++b) {
            if (i < data[b].size()) {
                expected.push_back(data[b][i]);
            }
        }
    }
    for (std::size_t i = 0; i < 18; ++i) {
        for (int32_t b = 0; b < 4; ++b) {
            expected.push_back(ec[b][i]);
        }
    }
    ASSERT_EQ(expected.size(), 134u);
    // The longer blocks' extra codewords come after the last full column, before any EC.
    EXPECT_EQ(expected[60], stream[45]);
    EXPECT_EQ(expected[61], stream[61]);

    TEncoder encoder;
    TBitArray result;
    encoder.InterleaveBlocks(StreamOf(stream), 134, 62, 4, result);
    EXPECT_FALSE(encoder.EncoderError());
    EXPECT_EQ(BytesOf(result), expected);
    // 62 data plus 4 * 18 EC codewords, 134 bytes in all.
    EXPECT_EQ(result.GetSize(), 134 * 8);
}

TEST(EncoderBlocksTest, OneBlockKeepsItsOrder) {
    // "01234567" in version 1 with 16 data codewords.
    const TByteArray data = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                             0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    TEncoder encoder;
    TBitArray result;
    // With a single block nothing is interleaved: the data keep their order, followed by the same
    // 10 EC codewords as in ComputeECBytesMatchesReedSolomon.
    encoder.InterleaveBlocks(StreamOf(data), 26, 16, 1, result);
    EXPECT_FALSE(encoder.EncoderError());
    TByteArray expected = data;
    for (const uint8_t b : {0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}) {
        expected.push_back(b);
    }
    EXPECT_EQ(BytesOf(result), expected);
}

TEST(EncoderBlocksTest, EqualBlocksGiveWholeColumns) {
    // Version 6 at L: 172 codewords, 136 data, two blocks of 68 + 18.
    const TByteArray stream = Sequence(136);
    TEncoder encoder;
    TBitArray result;
    encoder.InterleaveBlocks(StreamOf(stream), 172, 136, 2, result);
    EXPECT_FALSE(encoder.EncoderError());
    const TByteArray out = BytesOf(result);
    ASSERT_EQ(out.size(), 172u);
    // Data alternate between block 0 (stream bytes 0 to 67) and block 1 (stream bytes 68 to 135).
    for (std::size_t i = 0; i < 68; ++i) {
        EXPECT_EQ(out[2 * i], stream[i]);
        EXPECT_EQ(out[2 * i + 1], stream[68 + i]);
    }
    const TByteArray ec1 = encoder.ComputeECBytes(Slice(stream, 68, 68), 18);
    // Data take bytes 0 to 135; EC column 0 puts block 0 at 136 and block 1 at 137, and the last
    // column puts block 1 at 136 + 2 * 17 + 1 = 171.
    EXPECT_EQ(out[137], ec1[0]);
    EXPECT_EQ(out[171], ec1[17]);
}

TEST(EncoderBlocksTest, WrongStreamLengthLeavesResultEmpty) {
    // One byte short of and one byte beyond the 62 data codewords the totals announce.
    for (const int32_t length : {61, 63}) {
        TEncoder encoder;
        TBitArray result;
        encoder.InterleaveBlocks(StreamOf(Sequence(length)), 134, 62, 4, result);
        EXPECT_TRUE(encoder.EncoderError()) << length;
        EXPECT_EQ(result.GetSize(), 0) << length;
    }
}

TEST(EncoderBlocksTest, InconsistentSizesLeaveResultEmpty) {
    struct TCase {
        int32_t Total;
        int32_t Data;
        int32_t Blocks;
    };
    // Data not split like the total (5 data in 2 blocks of 5 codewords), no blocks at all,
    // negative block count, more data than codewords, blocks without data (which would let a
    // huge block count take memory the stream does not back).
    const TCase cases[] = {{10, 5, 2}, {10, 5, 0}, {10, 5, -3},
                           {4, 5, 1},  {10, 5, 6}, {2000000000, 1, 1000000000}};
    for (const auto& c : cases) {
        TEncoder encoder;
        TBitArray result;
        encoder.InterleaveBlocks(StreamOf(Sequence(c.Data)), c.Total, c.Data, c.Blocks, result);
        EXPECT_TRUE(encoder.EncoderError()) << c.Total << "/" << c.Data << "/" << c.Blocks;
        // When the data exceed the total codewords only the flag is checked.
        if (c.Total >= c.Data) {
            EXPECT_EQ(result.GetSize(), 0);
        }
    }
}

// The two stages together on every version at L: the result fills the version exactly.
TEST(EncoderBlocksTest, DataStageOutputInterleavesIntoEveryVersion) {
    TErrorCorrectionLevel level;
    // The level the comment above calls L, set through its bits directly.
    level.FBits = 1;
    // Versions 1, 4, 7, ... 40: fourteen versions in steps of 3.
    for (int32_t v = 1; v <= 40; v += 3) {
        const auto version = TVersion::GetVersionForNumber(v);
        const int32_t numData = version->GetTotalCodewords() -
                                version->GetECBlocksForLevel(level).GetTotalECCodewords();
        // Bytes that just fit: header 4 + count 8 or 16 bits.
        const int32_t length = (8 * numData - (v <= 9 ? 12 : 20)) / 8;
        TEncoder encoder;
        const TDataStage stage = encoder.EncodeData(
            std::u16string(static_cast<std::size_t>(length), u'k'), TQRCodeEncoding::qrAuto, level);
        ASSERT_NE(stage.Version, nullptr);
        ASSERT_EQ(stage.Version->VersionNumber, v);
        TBitArray result;
        // The stream length the data stage reports goes in as the data count, so any disagreement
        // with the version's block structure would set the flag.
        encoder.InterleaveBlocks(stage.Bits, version->GetTotalCodewords(), stage.NumDataBytes,
                                 version->GetECBlocksForLevel(level).GetNumBlocks(), result);
        EXPECT_FALSE(encoder.EncoderError()) << v;
        EXPECT_EQ(result.GetSizeInBytes(), version->GetTotalCodewords()) << v;
    }
}

} // namespace
