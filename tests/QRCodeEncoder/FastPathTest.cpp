// The encoder's quick ways against the step-by-step ones they stand in for: word-wise bit
// appends against single bits, the table-driven Reed-Solomon remainder against the polynomial
// encoder, and the once-laid-out symbol with its packed penalty against the full matrix build and
// the byte-wise rules. Every case must agree exactly.

#include "BitArray.h"
#include "Encoder.h"
#include "GenericGF.h"
#include "MatrixUtil.h"
#include "QRCode.h"
#include "SymbolLayout.h"
#include "SymbolText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace {

using symboltext::LevelL;
using symboltext::Size;

using symboltext::MatrixText;

std::string Bits(const TBitArray& bits) {
    std::string text;
    for (int32_t i = 0; i < bits.GetSize(); ++i) {
        text += bits.Get(i) ? '1' : '0';
    }
    return text;
}

TBitArray RandomBits(std::mt19937& random, int32_t size) {
    TBitArray bits;
    for (int32_t i = 0; i < size; ++i) {
        bits.AppendBit((random() & 1U) != 0);
    }
    return bits;
}

} // namespace

TEST(FastPathTest, AppendsMatchSingleBits) {
    std::mt19937 random(11);
    for (int32_t round = 0; round < 200; ++round) {
        TBitArray words;
        TBitArray singles;
        for (int32_t step = 0; step < 30; ++step) {
            const auto value = static_cast<int32_t>(random());
            const auto numBits = static_cast<int32_t>(random() % 42) - 2; // -2 to 39
            words.AppendBits(value, numBits);
            for (int32_t k = numBits - 1; k >= 0; --k) {
                singles.AppendBit(k < 32 && ((static_cast<uint32_t>(value) >> k) & 1U) != 0);
            }
            const TBitArray other = RandomBits(random, static_cast<int32_t>(random() % 70));
            words.AppendBitArray(other);
            for (int32_t i = 0; i < other.GetSize(); ++i) {
                singles.AppendBit(other.Get(i));
            }
        }
        ASSERT_EQ(Bits(words), Bits(singles));
        ASSERT_EQ(words.GetStorageWords(), singles.GetStorageWords());
        // Storage beyond the size stays zero: an xor with a longer array shows nothing there.
        for (int32_t i = words.GetSize(); i < 32 * words.GetStorageWords(); ++i) {
            ASSERT_FALSE(words.Get(i)) << i;
        }
    }
}

TEST(FastPathTest, ToBytesMatchesBitByBitAtAnyOffset) {
    std::mt19937 random(12);
    const TBitArray bits = RandomBits(random, 301);
    for (int32_t bitOffset = -20; bitOffset < 330; bitOffset += 3) {
        for (const int32_t offset : {-2, 0, 3}) {
            TByteArray got(12, 0xAA);
            bits.ToBytes(bitOffset, got, offset, 12);
            TByteArray want(12, 0xAA);
            for (int32_t k = 0; k < 12; ++k) {
                uint8_t value = 0;
                for (int32_t j = 0; j < 8; ++j) {
                    if (bits.Get(bitOffset + 8 * k + j)) {
                        value = static_cast<uint8_t>(value | (1U << (7 - j)));
                    }
                }
                const int32_t target = offset + k;
                if (target >= 0 && target < 12) {
                    want[static_cast<std::size_t>(target)] = value;
                }
            }
            ASSERT_EQ(got, want) << "bitOffset " << bitOffset << " offset " << offset;
        }
    }
    // Offsets far outside read as zero bits and never overflow.
    TByteArray far(2, 0xAA);
    bits.ToBytes(std::numeric_limits<int32_t>::max() - 3, far, 0, 2);
    EXPECT_EQ(far, (TByteArray{0, 0}));
}

// Degrees on both sides of the remainder table's last entry, and empty data.
TEST(FastPathTest, ErrorCorrectionMatchesThePolynomialEncoder) {
    std::mt19937 random(13);
    for (int32_t degree = 1; degree <= 80; ++degree) {
        for (const int32_t length : {0, 1, 2, 19, 57, 123}) {
            TByteArray data(static_cast<std::size_t>(length));
            for (uint8_t& byte : data) {
                byte = static_cast<uint8_t>(random());
            }
            TIntegerArray toEncode(data.begin(), data.end());
            toEncode.resize(data.size() + static_cast<std::size_t>(degree), 0);
            const auto field = TGenericGF::CreateQRCodeField256();
            TReedSolomonEncoder encoder(field.get());
            encoder.Encode(toEncode, degree);
            const TByteArray want(toEncode.begin() + length, toEncode.end());
            ASSERT_EQ(TEncoder().ComputeECBytes(data, degree), want)
                << "degree " << degree << " length " << length;
        }
    }
}

// Every version and mask, with too few, exactly enough and too many codeword bits, and with
// uniform bits that make long runs and blocks.
TEST(FastPathTest, LayoutMatchesTheFullBuildAndItsPenalty) {
    std::mt19937 random(14);
    for (int32_t version = 1; version <= 40; ++version) {
        const auto info = TVersion::GetVersionForNumber(version);
        const int32_t capacity = 8 * info->GetTotalCodewords();
        const TBitArray inputs[] = {
            RandomBits(random, capacity),
            RandomBits(random, capacity / 2),
            RandomBits(random, capacity + 40),
            symboltext::UniformBits(capacity, version % 2 == 0),
        };
        for (const TBitArray& bits : inputs) {
            TByteMatrix scratch(Size(version), Size(version));
            TSymbolLayout layout(bits, LevelL(), version, scratch);
            for (int32_t mask = 0; mask < 8; ++mask) {
                TByteMatrix want(Size(version), Size(version));
                TMatrixUtil util;
                util.BuildMatrix(bits, LevelL(), version, mask, want);
                layout.ApplyMask(mask);
                TByteMatrix got(Size(version), Size(version));
                layout.WriteSymbol(got);
                ASSERT_EQ(got.GetArray(), want.GetArray())
                    << "version " << version << " mask " << mask << MatrixText(got);
                const int32_t penalty = TEncoder::ScoreLayout(layout);
                ASSERT_EQ(penalty, TEncoder::ScoreMatrix(want))
                    << "version " << version << " mask " << mask;
                // A bound above the penalty changes nothing; one at or below it stops early
                // with a sum that still reaches it.
                EXPECT_EQ(TEncoder::ScoreLayout(layout, penalty + 1), penalty);
                for (const int32_t bound : {0, penalty / 2, penalty}) {
                    const int32_t partial = TEncoder::ScoreLayout(layout, bound);
                    EXPECT_GE(partial, bound);
                    EXPECT_LE(partial, penalty);
                }
            }
        }
    }
}

// Arguments no caller passes are refused with the flag, never read or written out of bounds: a
// scratch of another size than the version's, a version outside 1 to 40, masks -1 and 8, and a
// target matrix of the wrong size. The sanitizer build runs this too.
TEST(FastPathTest, LayoutRefusesArgumentsOutOfRange) {
    const TBitArray bits = symboltext::UniformBits(8 * 26, true);
    struct TCase {
        int32_t Version;
        int32_t Width;
        int32_t Height;
    };
    for (const TCase c : {TCase{2, 21, 21}, TCase{1, 20, 20}, TCase{1, 21, 20}, TCase{1, 0, 0},
                          TCase{0, 13, 13}, TCase{41, 181, 181}, TCase{-3, 5, 5}}) {
        SCOPED_TRACE("version " + std::to_string(c.Version) + " in " + std::to_string(c.Width) +
                     " x " + std::to_string(c.Height));
        TByteMatrix scratch(c.Width, c.Height);
        TSymbolLayout layout(bits, LevelL(), c.Version, scratch);
        EXPECT_TRUE(layout.LayoutError());
        EXPECT_EQ(layout.Size(), 0);
        EXPECT_TRUE(layout.Rows().empty());
        layout.ApplyMask(0);
        EXPECT_EQ(TEncoder::ScoreLayout(layout), 0);
        TByteMatrix target(c.Width, c.Height);
        target.Clear(7);
        layout.WriteSymbol(target);
        if (c.Width > 0 && c.Height > 0) {
            EXPECT_EQ(target.Get(c.Width - 1, c.Height - 1), 7); // untouched
        }
    }

    TByteMatrix scratch(Size(1), Size(1));
    TSymbolLayout layout(bits, LevelL(), 1, scratch);
    ASSERT_FALSE(layout.LayoutError());
    layout.ApplyMask(3);
    const std::vector<uint64_t> underMask3 = layout.Rows();
    for (const int32_t mask : {-1, 8, std::numeric_limits<int32_t>::min()}) {
        TSymbolLayout refusing = layout;
        refusing.ApplyMask(mask);
        EXPECT_TRUE(refusing.LayoutError()) << mask;
        EXPECT_EQ(refusing.Rows(), underMask3) << mask; // the last mask still stands
    }
    for (const int32_t side : {Size(1) - 1, Size(1) + 1}) {
        TSymbolLayout refusing = layout;
        TByteMatrix target(side, side);
        target.Clear(7);
        refusing.WriteSymbol(target);
        EXPECT_TRUE(refusing.LayoutError()) << side;
        EXPECT_EQ(target.Get(side - 1, side - 1), 7) << side;
    }
    EXPECT_FALSE(layout.LayoutError());
}

// The mask choice the layout makes, and the scratch matrix it leaves, against eight full builds;
// a matrix that does not fit the version takes the full builds themselves.
TEST(FastPathTest, MaskChoiceMatchesEightFullBuilds) {
    std::mt19937 random(15);
    struct TCase {
        int32_t Version;
        int32_t Width;
    };
    for (const TCase c : {TCase{1, 21}, TCase{2, 25}, TCase{7, 45}, TCase{22, 105}, TCase{40, 177},
                          TCase{2, 21}, TCase{1, 25}}) {
        const TBitArray bits = RandomBits(random, 8 * 26 + static_cast<int32_t>(random() % 400));
        int32_t minPenalty = std::numeric_limits<int32_t>::max();
        int32_t firstLowest = -1;
        TByteMatrix last(c.Width, c.Width);
        for (int32_t mask = 0; mask < 8; ++mask) {
            TMatrixUtil util;
            util.BuildMatrix(bits, LevelL(), c.Version, mask, last);
            const int32_t penalty = TEncoder::ScoreMatrix(last);
            if (penalty < minPenalty) {
                minPenalty = penalty;
                firstLowest = mask;
            }
        }
        TEncoder encoder;
        TByteMatrix scratch(c.Width, c.Width);
        EXPECT_EQ(encoder.SelectMaskPattern(bits, LevelL(), c.Version, scratch), firstLowest)
            << "version " << c.Version << " width " << c.Width;
        EXPECT_EQ(scratch.GetArray(), last.GetArray()) << MatrixText(scratch);
        EXPECT_FALSE(encoder.EncoderError());
    }
}

// The facade keeps its modules when only the quiet zone changes: after any sequence of writes it
// must look exactly as if every change had encoded the text afresh.
TEST(FastPathTest, QuietZoneChangesShowFreshlyEncodedModules) {
    std::mt19937 random(16);
    const std::u16string texts[] = {u"", u"12345", u"HELLO", u"Modell#M1;E1;G2;F0;K;S;B;N0;",
                                    std::u16string(3000, u'x')}; // the last fits no version
    const TQRCodeEncoding encodings[] = {TQRCodeEncoding::qrAuto, TQRCodeEncoding::qrNumeric,
                                         TQRCodeEncoding::qrISO88591};
    for (int32_t round = 0; round < 40; ++round) {
        TQRCodeSymbol symbol;
        bool encoded = false; // the reference: what a re-encoding on every change shows
        T2DBooleanArray modules;
        const auto reencode = [&] {
            modules.clear();
            EncodeToModules(symbol.Data(), symbol.Encoding(), modules);
            encoded = true;
        };
        for (int32_t step = 0; step < 6; ++step) {
            const std::u16string data = symbol.Data();
            const TQRCodeEncoding encoding = symbol.Encoding();
            const int32_t quietZone = symbol.QuietZone();
            switch (random() % 3) {
            case 0:
                symbol.SetData(texts[random() % std::size(texts)]);
                break;
            case 1:
                symbol.SetEncoding(encodings[random() % std::size(encodings)]);
                break;
            default:
                symbol.SetQuietZone(static_cast<int32_t>(random() % 5) - 1); // -1 is ignored
                break;
            }
            if (symbol.Data() != data || symbol.Encoding() != encoding ||
                symbol.QuietZone() != quietZone) {
                reencode();
            }
            const auto size = encoded ? static_cast<int32_t>(modules.size()) : 0;
            const int32_t quiet = symbol.QuietZone();
            ASSERT_EQ(symbol.Rows(), encoded ? size + 2 * quiet : 0);
            ASSERT_EQ(symbol.Columns(), symbol.Rows());
            for (int32_t row = -1; row <= symbol.Rows(); ++row) {
                for (int32_t column = -1; column <= symbol.Columns(); ++column) {
                    const int32_t x = column - quiet;
                    const int32_t y = row - quiet;
                    const bool inside = x >= 0 && y >= 0 && x < size && y < size;
                    const bool want =
                        inside &&
                        modules[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] != 0;
                    ASSERT_EQ(symbol.IsBlack(row, column), want) << row << ", " << column;
                }
            }
        }
    }
}

TEST(FastPathTest, FormatInfoValueMatchesTheComposedBits) {
    for (const int32_t levelBits : {0, 1, 2, 3, -1, 7, 1000}) {
        TErrorCorrectionLevel level;
        level.FBits = levelBits;
        for (int32_t mask = 0; mask < 8; ++mask) {
            TMatrixUtil util;
            TBitArray bits;
            util.ComposeFormatInfo(level, mask, bits);
            ASSERT_EQ(bits.GetSize(), 15);
            uint32_t want = 0;
            for (int32_t i = 0; i < 15; ++i) {
                want = (want << 1) | (bits.Get(i) ? 1U : 0U);
            }
            EXPECT_EQ(TMatrixUtil::FormatInfoValue(level, mask), want)
                << "level bits " << levelBits << " mask " << mask;
        }
    }
}
