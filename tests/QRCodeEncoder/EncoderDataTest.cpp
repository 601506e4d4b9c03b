#include "Encoder.h"
#include "SymbolText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using symboltext::LevelL;

std::string Hex(const TByteArray& bytes) {
    std::string s;
    char buffer[4];
    for (const uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        s += buffer;
    }
    if (!s.empty()) {
        s.pop_back();
    }
    return s;
}

// The whole bytes of a stream; a trailing partial byte is padded with zeros.
std::string Hex(const TBitArray& bits) {
    TByteArray bytes(static_cast<std::size_t>(bits.GetSizeInBytes()));
    bits.ToBytes(0, bytes, 0, bits.GetSizeInBytes());
    return Hex(bytes);
}

std::string BitString(const TBitArray& bits) {
    std::string s;
    for (int32_t i = 0; i < bits.GetSize(); ++i) {
        s += bits.Get(i) ? '1' : '0';
    }
    return s;
}

int32_t ReadBits(const TBitArray& bits, int32_t from, int32_t count) {
    int32_t value = 0;
    for (int32_t i = 0; i < count; ++i) {
        value = value * 2 + (bits.Get(from + i) ? 1 : 0);
    }
    return value;
}

// prefix followed by pad codewords EC 11 EC ... up to numDataBytes bytes.
std::string Padded(const std::string& prefix, int32_t numDataBytes) {
    std::string s = prefix;
    for (int32_t k = static_cast<int32_t>((prefix.size() + 1) / 3); k < numDataBytes; ++k) {
        s += (k - static_cast<int32_t>((prefix.size() + 1) / 3)) % 2 == 0 ? " EC" : " 11";
    }
    return s;
}

struct TStreamCase {
    const char16_t* Text;
    TQRCodeEncoding Encoding;
    TMode Mode;
    const char* Stream; // before the pad codewords
};

TEST(EncoderDataTest, WorkedStreamsInVersion1) {
    const TStreamCase cases[] = {
        {u"123", TQRCodeEncoding::qrAuto, TMode::qmNumeric, "10 0C 7B 00"},
        {u"01234567", TQRCodeEncoding::qrAuto, TMode::qmNumeric, "10 20 0C 56 61 80"},
        {u"AC-42", TQRCodeEncoding::qrAuto, TMode::qmAlphanumeric, "20 29 CE E7 21 00"},
        {u"\u00E4", TQRCodeEncoding::qrAuto, TMode::qmByte, "40 1E 40"},
        {u"\u20AC", TQRCodeEncoding::qrAuto, TMode::qmByte, "40 3E 28 2A C0"},
        {u"A", TQRCodeEncoding::qrUTF8BOM, TMode::qmByte, "40 4E FB BB F4 10"},
        {u"", TQRCodeEncoding::qrAuto, TMode::qmByte, "40 00"},
        // Unfit characters of an explicit encoding vanish and are not counted.
        {u"12a3", TQRCodeEncoding::qrNumeric, TMode::qmNumeric, "10 0C 7B 00"},
        {u"a\u20ACb", TQRCodeEncoding::qrISO88591, TMode::qmByte, "40 26 16 20"},
        // The empty text in numeric mode: indicator 0001 and a count of ten zero bits.
        {u"", TQRCodeEncoding::qrNumeric, TMode::qmNumeric, "10 00 00"},
        // A0 stays alphanumeric with its digit: one 11-bit group of 450, count 2.
        {u"A0", TQRCodeEncoding::qrAuto, TMode::qmAlphanumeric, "20 11 C2 00"},
        // A capital among digits is alphanumeric, a small letter byte.
        {u"1A", TQRCodeEncoding::qrAuto, TMode::qmAlphanumeric, "20 10 37 00"},
        {u"1a", TQRCodeEncoding::qrAuto, TMode::qmByte, "40 23 16 10"},
        // Latin-1 only is one byte each; one character above U+00FF makes it all UTF-8.
        {u"\u00E4\u00DF", TQRCodeEncoding::qrAuto, TMode::qmByte, "40 2E 4D F0"},
        {u"\u00E4\u20AC", TQRCodeEncoding::qrAuto, TMode::qmByte, "40 5C 3A 4E 28 2A C0"},
    };
    for (const auto& c : cases) {
        TEncoder encoder;
        const TDataStage stage = encoder.EncodeData(c.Text, c.Encoding, LevelL());
        const std::string label = "text #" + std::to_string(&c - cases);
        ASSERT_NE(stage.Version, nullptr) << label;
        EXPECT_FALSE(encoder.EncoderError()) << label;
        EXPECT_EQ(stage.Version->VersionNumber, 1) << label;
        EXPECT_EQ(stage.Mode, c.Mode) << label;
        EXPECT_EQ(stage.NumDataBytes, 19) << label;
        EXPECT_EQ(stage.Bits.GetSize(), 8 * 19) << label;
        EXPECT_EQ(Hex(stage.Bits), Padded(c.Stream, 19)) << label;
    }
}

TEST(EncoderDataTest, SelectModeResolvesOnlyAuto) {
    const TEncoder encoder;
    struct TCase {
        const char16_t* Text;
        TQRCodeEncoding In;
        TMode Mode;
        TQRCodeEncoding Out;
    };
    const TCase cases[] = {
        {u"0123", TQRCodeEncoding::qrAuto, TMode::qmNumeric, TQRCodeEncoding::qrAuto},
        {u"HELLO WORLD $%*+-./:", TQRCodeEncoding::qrAuto, TMode::qmAlphanumeric,
         TQRCodeEncoding::qrAuto},
        {u"Modell#M1;E1;", TQRCodeEncoding::qrAuto, TMode::qmByte, TQRCodeEncoding::qrISO88591},
        {u"\u00FF", TQRCodeEncoding::qrAuto, TMode::qmByte, TQRCodeEncoding::qrISO88591},
        {u"\u0100", TQRCodeEncoding::qrAuto, TMode::qmByte, TQRCodeEncoding::qrUTF8NoBOM},
        {u"", TQRCodeEncoding::qrAuto, TMode::qmByte, TQRCodeEncoding::qrUTF8NoBOM},
        {u"abc", TQRCodeEncoding::qrNumeric, TMode::qmNumeric, TQRCodeEncoding::qrNumeric},
        {u"abc", TQRCodeEncoding::qrAlphanumeric, TMode::qmAlphanumeric,
         TQRCodeEncoding::qrAlphanumeric},
        {u"123", TQRCodeEncoding::qrISO88591, TMode::qmByte, TQRCodeEncoding::qrISO88591},
        {u"123", TQRCodeEncoding::qrUTF8NoBOM, TMode::qmByte, TQRCodeEncoding::qrUTF8NoBOM},
        {u"123", TQRCodeEncoding::qrUTF8BOM, TMode::qmByte, TQRCodeEncoding::qrUTF8BOM},
    };
    for (const auto& c : cases) {
        TQRCodeEncoding encoding = c.In;
        EXPECT_EQ(encoder.SelectMode(c.Text, encoding), c.Mode) << &c - cases;
        EXPECT_EQ(encoding, c.Out) << &c - cases;
    }
}

TEST(EncoderDataTest, StripUnencodable) {
    const TEncoder encoder;
    EXPECT_EQ(encoder.StripUnencodable(u"1a2 3", TMode::qmNumeric, TQRCodeEncoding::qrNumeric),
              u"123");
    EXPECT_EQ(
        encoder.StripUnencodable(u"Ab0 :;", TMode::qmAlphanumeric, TQRCodeEncoding::qrAlphanumeric),
        u"A0 :");
    EXPECT_EQ(
        encoder.StripUnencodable(u"\u00E4\u20AC!", TMode::qmByte, TQRCodeEncoding::qrISO88591),
        u"\u00E4!");
    EXPECT_EQ(encoder.StripUnencodable(u"\u00E4\u20AC!", TMode::qmByte, TQRCodeEncoding::qrUTF8BOM),
              u"\u00E4\u20AC!");
    EXPECT_EQ(encoder.StripUnencodable(u"123", TMode::qmKanji, TQRCodeEncoding::qrAuto), u"");
    EXPECT_EQ(encoder.StripUnencodable(u"123", TMode::qmByte, TQRCodeEncoding::qrAuto), u"");
}

TEST(EncoderDataTest, AlphanumericValues) {
    const std::u16string set = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (std::size_t i = 0; i < set.size(); ++i) {
        EXPECT_EQ(TEncoder::AlphanumericValue(set[i]), static_cast<int32_t>(i));
    }
    for (const int32_t code :
         {-1, 0, 31, 33, 0x61, 0x7A, 0x3B, 0x23, 0x5F, 0x3D, 95, 96, 0xC4, 0x20AC}) {
        EXPECT_EQ(TEncoder::AlphanumericValue(code), -1) << code;
    }
}

TEST(EncoderDataTest, ModeTables) {
    const auto v9 = TVersion::GetVersionForNumber(9);
    const auto v10 = TVersion::GetVersionForNumber(10);
    const auto v26 = TVersion::GetVersionForNumber(26);
    const auto v27 = TVersion::GetVersionForNumber(27);
    struct TCase {
        TMode Mode;
        int32_t Indicator;
        int32_t Widths[3];
    };
    const TCase cases[] = {
        {TMode::qmTerminator, 0, {0, 0, 0}},
        {TMode::qmNumeric, 1, {10, 12, 14}},
        {TMode::qmAlphanumeric, 2, {9, 11, 13}},
        {TMode::qmStructuredAppend, 3, {0, 0, 0}},
        {TMode::qmByte, 4, {8, 16, 16}},
        {TMode::qmECI, 7, {0, 0, 0}},
        {TMode::qmKanji, 8, {8, 10, 12}},
        {TMode::qmFNC1FirstPosition, 5, {0, 0, 0}},
        {TMode::qmFNC1SecondPosition, 9, {0, 0, 0}},
        {TMode::qmHanzi, 13, {8, 10, 12}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModeIndicatorValue(c.Mode), c.Indicator);
        EXPECT_EQ(CountFieldWidth(c.Mode, *v9), c.Widths[0]);
        EXPECT_EQ(CountFieldWidth(c.Mode, *v10), c.Widths[1]);
        EXPECT_EQ(CountFieldWidth(c.Mode, *v26), c.Widths[1]);
        EXPECT_EQ(CountFieldWidth(c.Mode, *v27), c.Widths[2]);
    }
}

TEST(EncoderDataTest, Utf8HandlesSurrogates) {
    struct TCase {
        std::u16string Text;
        const char* Bytes;
    };
    const TCase cases[] = {
        {u"\U0001F600", "F0 9F 98 80"},                    // a pair is one four-byte sequence
        {u"\U00010000", "F0 90 80 80"},                    // the first pair, D800 DC00
        {u"\U0010FFFF", "F4 8F BF BF"},                    // the last pair, DBFF DFFF
        {std::u16string(1, char16_t(0xD83D)), "EF BF BD"}, // lone high surrogate
        {std::u16string(1, char16_t(0xDE00)), "EF BF BD"}, // lone low surrogate
        {std::u16string{char16_t(0xD83D), u'A'}, "EF BF BD 41"},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "EF BF BD EF BF BD"},
        {u"\u007F\u0080\u07FF\u0800\uFFFF", "7F C2 80 DF BF E0 A0 80 EF BF BF"},
    };
    for (const auto& c : cases) {
        TEncoder encoder;
        TBitArray bits;
        encoder.AppendTextBytes(c.Text, bits, TQRCodeEncoding::qrUTF8NoBOM);
        EXPECT_EQ(Hex(bits), c.Bytes);
        EXPECT_FALSE(encoder.EncoderError());
    }
    TEncoder encoder;
    TBitArray bits;
    encoder.AppendTextBytes(u"", bits, TQRCodeEncoding::qrUTF8BOM);
    EXPECT_EQ(Hex(bits), "EF BB BF"); // the mark is written for the empty text too
    TBitArray none;
    encoder.AppendTextBytes(u"abc", none, TQRCodeEncoding::qrAuto);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(EncoderDataTest, DataWriters) {
    TEncoder encoder;
    TBitArray digits;
    encoder.AppendDigits(u"01234567", digits);
    EXPECT_EQ(BitString(digits), "0000001100"
                                 "0101011001"
                                 "1000011");
    TBitArray single;
    encoder.AppendDigits(u"9", single);
    EXPECT_EQ(BitString(single), "1001");

    TBitArray alnum;
    encoder.AppendAlphanumerics(u"AC-", alnum);
    EXPECT_EQ(BitString(alnum), "00111001110"
                                "101001");
    EXPECT_FALSE(encoder.EncoderError());

    // A character outside the set ends the writing; earlier bits stay.
    TEncoder failing;
    TBitArray partial;
    failing.AppendAlphanumerics(u"ABcD", partial);
    EXPECT_TRUE(failing.EncoderError());
    EXPECT_EQ(partial.GetSize(), 11);
    // The same for the second character of a pair: no bits for the pair.
    TEncoder failingSecond;
    TBitArray none;
    failingSecond.AppendAlphanumerics(u"Ab", none);
    EXPECT_TRUE(failingSecond.EncoderError());
    EXPECT_EQ(none.GetSize(), 0);

    TEncoder wrongMode;
    TBitArray nothing;
    wrongMode.AppendSegmentData(u"123", TMode::qmKanji, nothing, TQRCodeEncoding::qrAuto);
    EXPECT_TRUE(wrongMode.EncoderError());
    EXPECT_EQ(nothing.GetSize(), 0);
}

TEST(EncoderDataTest, CharacterCountMustFitItsWidth) {
    TEncoder encoder;
    TBitArray bits;
    encoder.AppendCharacterCount(255, 9, bits, TMode::qmByte);
    EXPECT_EQ(bits.GetSize(), 8);
    encoder.AppendCharacterCount(256, 10, bits, TMode::qmByte);
    EXPECT_EQ(bits.GetSize(), 24);
    EXPECT_FALSE(encoder.EncoderError());

    TEncoder tooMany;
    TBitArray unchanged;
    tooMany.AppendCharacterCount(256, 9, unchanged, TMode::qmByte);
    EXPECT_TRUE(tooMany.EncoderError());
    EXPECT_EQ(unchanged.GetSize(), 0);

    for (const int32_t badVersion : {0, 41}) {
        TEncoder noVersion;
        TBitArray none;
        noVersion.AppendCharacterCount(1, badVersion, none, TMode::qmNumeric);
        EXPECT_TRUE(noVersion.EncoderError());
        EXPECT_EQ(none.GetSize(), 0);
    }
    TEncoder negative;
    TBitArray none;
    negative.AppendCharacterCount(-1, 1, none, TMode::qmNumeric);
    EXPECT_TRUE(negative.EncoderError());
}

TEST(EncoderDataTest, TerminatorAndPadCodewords) {
    struct TCase {
        int32_t StreamBits;
        int32_t NumDataBytes;
        const char* Tail; // bits after the stream
    };
    const TCase cases[] = {
        {16, 2, ""},      // full: no terminator, no pad
        {15, 2, "0"},     // one bit short: one terminator zero
        {12, 2, "0000"},  // four short: four zeros
        {11, 2, "00000"}, // five short: four zeros, one alignment zero
        {8, 2,
         "0000"
         "0000"}, // terminator then alignment fill the last byte
        {0, 1, "00000000"},
        {8, 3,
         "0000"
         "0000"
         "11101100"}, // odd number of pads: ends EC
        {8, 4,
         "0000"
         "0000"
         "11101100"
         "00010001"}, // even: ends 11
        {5, 3,
         "0000"
         "0000000"
         "11101100"}, // the terminator runs into the next byte, which alignment then fills
        {3, 3,
         "0000"
         "0"
         "11101100"
         "00010001"},
    };
    for (const auto& c : cases) {
        TEncoder encoder;
        TBitArray bits;
        bits.AppendBits(-1, c.StreamBits);
        encoder.TerminateAndPad(c.NumDataBytes, bits);
        EXPECT_FALSE(encoder.EncoderError()) << &c - cases;
        EXPECT_EQ(BitString(bits),
                  std::string(static_cast<std::size_t>(c.StreamBits), '1') + c.Tail)
            << &c - cases;
    }
    TEncoder encoder;
    TBitArray tooLong;
    tooLong.AppendBits(-1, 17);
    encoder.TerminateAndPad(2, tooLong);
    EXPECT_TRUE(encoder.EncoderError());
    EXPECT_EQ(tooLong.GetSize(), 17);
}

// Lengths at the borders, computed from the data capacities at L (v9 232, v26 1370, v40 2956
// codewords): the largest n with 4 + count width + data bits(n) <= 8 * capacity, where data
// bits are 10 per three digits (+4 or +7 for a rest of one or two), 11 per two alphanumerics
// (+6 for one), 8 per byte. So 552 digits fill v9 with a 10-bit count (1854 of 1856 bits),
// 3283 digits fill v26 exactly (10960 bits), 7089 fill v40 exactly; alphanumerics 335, 1990,
// 4296; bytes 230, 1367, 2953. One more character needs the next version.
TEST(EncoderDataTest, CountWidthFollowsTheChosenVersion) {
    struct TCase {
        char16_t Character;
        int32_t Length;
        int32_t Version;
        int32_t CountWidth;
    };
    const TCase cases[] = {
        {u'7', 552, 9, 10},
        {u'7', 553, 10, 12},
        {u'7', 3283, 26, 12},
        {u'7', 3284, 27, 14},
        {u'7', 7089, 40, 14},
        {u'A', 335, 9, 9},
        {u'A', 336, 10, 11},
        {u'A', 1990, 26, 11},
        {u'A', 1991, 27, 13},
        {u'A', 4296, 40, 13},
        {u'a', 230, 9, 8},
        {u'a', 231, 10, 16},
        {u'a', 1367, 26, 16},
        {u'a', 2953, 40, 16},
        // Sized with an 8-bit count these fit v10 and v26; the second pass with the 16-bit count
        // of that first choice moves them on.
        {u'a', 271, 10, 16},
        {u'a', 272, 11, 16},
        {u'a', 1368, 27, 16},
    };
    for (const auto& c : cases) {
        TEncoder encoder;
        const TDataStage stage =
            encoder.EncodeData(std::u16string(static_cast<std::size_t>(c.Length), c.Character),
                               TQRCodeEncoding::qrAuto, LevelL());
        const std::string label = std::to_string(c.Length) + " x " + char(c.Character);
        ASSERT_NE(stage.Version, nullptr) << label;
        EXPECT_EQ(stage.Version->VersionNumber, c.Version) << label;
        EXPECT_FALSE(encoder.EncoderError()) << label;
        EXPECT_EQ(stage.Bits.GetSize(), 8 * stage.NumDataBytes) << label;
        EXPECT_EQ(ReadBits(stage.Bits, 4, c.CountWidth), c.Length) << label;
        // The data follow the count directly.
        const int32_t firstData = ReadBits(stage.Bits, 4 + c.CountWidth, 8);
        EXPECT_EQ(firstData, c.Character == u'a' ? 0x61 : (c.Character == u'7' ? 0xC2 : 0x39))
            << label;
    }
}

TEST(EncoderDataTest, ExactFillGetsNoTerminator) {
    TEncoder encoder;
    const TDataStage stage =
        encoder.EncodeData(std::u16string(3283, u'7'), TQRCodeEncoding::qrAuto, LevelL());
    ASSERT_NE(stage.Version, nullptr);
    EXPECT_EQ(stage.NumDataBytes, 1370);
    EXPECT_EQ(stage.Bits.GetSize(), 10960);
    EXPECT_FALSE(encoder.EncoderError());
    // 3283 = 3 * 1094 + 1: the lone last digit's four bits end the stream.
    EXPECT_EQ(ReadBits(stage.Bits, 10956, 4), 7);
}

TEST(EncoderDataTest, NoVersionHoldsTheText) {
    struct TCase {
        std::u16string Text;
        TQRCodeEncoding Encoding;
    };
    const TCase cases[] = {
        {std::u16string(7090, u'7'), TQRCodeEncoding::qrAuto},
        {std::u16string(4297, u'A'), TQRCodeEncoding::qrAuto},
        {std::u16string(2954, u'a'), TQRCodeEncoding::qrAuto},
        {std::u16string(1000, u'\u20AC'), TQRCodeEncoding::qrAuto}, // 3000 UTF-8 bytes
        {std::u16string(2951, u'a'), TQRCodeEncoding::qrUTF8BOM},   // 2954 bytes with the mark
        {std::u16string(5'000'000, u'x'), TQRCodeEncoding::qrAuto},
        {std::u16string(5'000'000, u'9'), TQRCodeEncoding::qrNumeric},
    };
    for (const auto& c : cases) {
        TEncoder encoder;
        const TDataStage stage = encoder.EncodeData(c.Text, c.Encoding, LevelL());
        EXPECT_EQ(stage.Version, nullptr) << c.Text.size();
        EXPECT_TRUE(encoder.EncoderError()) << c.Text.size();
    }
    // Stripping may bring a long text back into range.
    std::u16string mixed;
    for (int32_t i = 0; i < 20000; ++i) {
        mixed += (i % 10 == 0) ? u'5' : u'x';
    }
    TEncoder encoder;
    const TDataStage stage = encoder.EncodeData(mixed, TQRCodeEncoding::qrNumeric, LevelL());
    ASSERT_NE(stage.Version, nullptr);
    EXPECT_FALSE(encoder.EncoderError());
    EXPECT_EQ(ReadBits(stage.Bits, 4, 12), 2000);
}

// Random texts of every kind and length: either a version holds the stream, which then fills its
// data codewords exactly and interleaves into the whole symbol, or there is no version and the
// flag is set. Never anything in between, never a crash.
TEST(EncoderDataTest, RandomTextsGiveCompleteStreamsOrNoVersion) {
    std::mt19937 random(20261212);
    const std::u16string alphabets[] = {
        u"0123456789",
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:",
        u"abc;#=_\u00E4\u00DF\u00FF",
        std::u16string{u'a', u'\u20AC', char16_t(0xD83D), char16_t(0xDE00), char16_t(0xDBFF),
                       char16_t(0xDC00), char16_t(0xFFFF)},
    };
    const TQRCodeEncoding encodings[] = {
        TQRCodeEncoding::qrAuto,     TQRCodeEncoding::qrNumeric,   TQRCodeEncoding::qrAlphanumeric,
        TQRCodeEncoding::qrISO88591, TQRCodeEncoding::qrUTF8NoBOM, TQRCodeEncoding::qrUTF8BOM,
    };
    const TErrorCorrectionLevel level = LevelL();
    int32_t withVersion = 0;
    int32_t withoutVersion = 0;
    for (int32_t round = 0; round < 300; ++round) {
        const std::u16string& alphabet = alphabets[random() % 4];
        const std::size_t length = random() % 2 == 0 ? random() % 60 : random() % 8000;
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        const TQRCodeEncoding encoding = encodings[random() % 6];
        TEncoder encoder;
        const TDataStage stage = encoder.EncodeData(text, encoding, level);
        if (stage.Version == nullptr) {
            EXPECT_TRUE(encoder.EncoderError()) << round;
            ++withoutVersion;
            continue;
        }
        ++withVersion;
        ASSERT_FALSE(encoder.EncoderError()) << round;
        ASSERT_EQ(stage.Bits.GetSize(), 8 * stage.NumDataBytes) << round;
        TBitArray result;
        encoder.InterleaveBlocks(stage.Bits, stage.Version->GetTotalCodewords(), stage.NumDataBytes,
                                 stage.Version->GetECBlocksForLevel(level).GetNumBlocks(), result);
        ASSERT_FALSE(encoder.EncoderError()) << round;
        ASSERT_EQ(result.GetSizeInBytes(), stage.Version->GetTotalCodewords()) << round;
    }
    EXPECT_GT(withVersion, 50);
    EXPECT_GT(withoutVersion, 10);
}

} // namespace
