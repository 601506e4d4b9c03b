// Seeded random round trips through an independent decoder: texts of every kind and of every
// length up to just beyond the largest symbol's capacity. A text that fits must scan back to
// exactly the bytes written; one that does not must give no symbol.

#include "QRCode.h"
#include "QrDecode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

enum class Kind { Digits, Alphanumeric, Latin1, Unicode };

constexpr int32_t CapacityBits40 = 2956 * 8; // data codewords of version 40 at level L
constexpr int32_t QuietZone = 2;

// Count widths of version 40, the largest symbol.
constexpr int32_t NumericCountBits40 = 14;
constexpr int32_t AlphanumericCountBits40 = 13;
constexpr int32_t ByteCountBits40 = 16;

bool AllAtMost(const std::u16string& text, char16_t limit) {
    for (const char16_t unit : text) {
        if (unit > limit) {
            return false;
        }
    }
    return true;
}

// What the symbol must carry, and how many data bits that takes in version 40.
struct Expectation {
    std::string Bytes;
    int32_t Bits40 = 0;
};

Expectation Expect(Kind kind, const std::u16string& text, TQRCodeEncoding encoding) {
    const auto n = static_cast<int32_t>(text.size());
    if (encoding == TQRCodeEncoding::qrNumeric ||
        (encoding == TQRCodeEncoding::qrAuto && kind == Kind::Digits && n > 0)) {
        return {qrtest::Latin1Bytes(text), 4 + NumericCountBits40 + 10 * (n / 3) +
                                               (n % 3 == 0   ? 0
                                                : n % 3 == 1 ? 4
                                                             : 7)};
    }
    if (encoding == TQRCodeEncoding::qrAlphanumeric ||
        (encoding == TQRCodeEncoding::qrAuto && kind == Kind::Alphanumeric && n > 0)) {
        return {qrtest::Latin1Bytes(text),
                4 + AlphanumericCountBits40 + 11 * (n / 2) + 6 * (n % 2)};
    }
    std::string bytes;
    if (encoding == TQRCodeEncoding::qrISO88591 ||
        (encoding == TQRCodeEncoding::qrAuto && n > 0 && AllAtMost(text, 0xFF))) {
        bytes = qrtest::Latin1Bytes(text);
    } else if (encoding == TQRCodeEncoding::qrUTF8BOM) {
        bytes = "\xEF\xBB\xBF" + qrtest::Utf8Bytes(text);
    } else {
        bytes = qrtest::Utf8Bytes(text);
    }
    return {bytes, 4 + ByteCountBits40 + 8 * static_cast<int32_t>(bytes.size())};
}

// The longest text of a kind that the largest symbol holds, in code units (a little over for
// the two-unit characters of the Unicode kind).
int32_t MaxLength(Kind kind) {
    switch (kind) {
    case Kind::Digits:
        return 7089;
    case Kind::Alphanumeric:
        return 4296;
    case Kind::Latin1:
        return 2953;
    case Kind::Unicode:
        return 1500;
    }
    return 0;
}

class TextSource {
  public:
    explicit TextSource(uint32_t seed) : FRandom(seed) {}

    int32_t Length(Kind kind) {
        // Half of the texts short, where most symbols are made; the rest anywhere up to just
        // beyond what version 40 holds.
        const int32_t limit = MaxLength(kind) + MaxLength(kind) / 50 + 4;
        if (Pick(2) == 0) {
            return Pick(120);
        }
        return Pick(limit + 1);
    }

    std::u16string Text(Kind kind, int32_t length) {
        static const std::u16string alphanumerics =
            u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
        static const std::u16string latin1 =
            u"abcdefghijklmnopqrstuvwxyzäöüÄÖÜß;#_=éñ\u00a0\u00ff\t\n";
        std::u16string text;
        while (static_cast<int32_t>(text.size()) < length) {
            switch (kind) {
            case Kind::Digits:
                text += static_cast<char16_t>(u'0' + Pick(10));
                break;
            case Kind::Alphanumeric:
                text += alphanumerics[static_cast<size_t>(Pick(45))];
                break;
            case Kind::Latin1:
                text += Pick(4) == 0
                            ? latin1[static_cast<size_t>(Pick(static_cast<int32_t>(latin1.size())))]
                            : static_cast<char16_t>(0x20 + Pick(0x5F));
                break;
            case Kind::Unicode:
                AppendUnicode(text);
                break;
            }
        }
        return text;
    }

    TQRCodeEncoding Encoding(Kind kind) {
        // Only encodings that keep every character of the kind.
        const int32_t choice = Pick(6);
        switch (kind) {
        case Kind::Digits:
            return static_cast<TQRCodeEncoding>(choice);
        case Kind::Alphanumeric:
            return choice == 1 ? TQRCodeEncoding::qrAuto : static_cast<TQRCodeEncoding>(choice);
        case Kind::Latin1:
            return choice < 3 ? TQRCodeEncoding::qrAuto : static_cast<TQRCodeEncoding>(choice);
        case Kind::Unicode:
            return choice < 3 ? TQRCodeEncoding::qrAuto
                              : (choice == 3 ? TQRCodeEncoding::qrUTF8BOM
                                             : static_cast<TQRCodeEncoding>(choice));
        }
        return TQRCodeEncoding::qrAuto;
    }

    int32_t Pick(int32_t bound) {
        return std::uniform_int_distribution<int32_t>(0, bound - 1)(FRandom);
    }

  private:
    void AppendUnicode(std::u16string& text) {
        switch (Pick(6)) {
        case 0: // control characters, NUL included
            text += static_cast<char16_t>(Pick(32));
            break;
        case 1: // a pair for a character outside the basic plane
            text += static_cast<char16_t>(0xD800 + Pick(0x400));
            text += static_cast<char16_t>(0xDC00 + Pick(0x400));
            break;
        case 2: // an unpaired surrogate of either kind
            text += static_cast<char16_t>(0xD800 + Pick(0x800));
            break;
        case 3:
            text += static_cast<char16_t>(0x20 + Pick(0x60));
            break;
        default: // anywhere else in the basic plane
            text += static_cast<char16_t>(0xE000 + Pick(0x2000) - (Pick(2) ? 0xDF00 : 0));
            break;
        }
    }

    std::mt19937 FRandom;
};

TEST(RandomRoundTrip, EveryFittingTextScansBackAndNoOtherMakesASymbol) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int32_t Texts = 300; // the sanitizer build checks memory, not breadth
#else
    constexpr int32_t Texts = 3000;
#endif
    TextSource source(20261212);
    int32_t decoded = 0;
    int32_t refused = 0;
    int32_t versionsSeen[41] = {};
    for (int32_t i = 0; i < Texts; ++i) {
        const auto kind = static_cast<Kind>(i % 4);
        const std::u16string text = source.Text(kind, source.Length(kind));
        const TQRCodeEncoding encoding = source.Encoding(kind);
        const Expectation expected = Expect(kind, text, encoding);

        TQRCodeSymbol symbol;
        symbol.SetData(text);
        symbol.SetEncoding(encoding);
        symbol.SetQuietZone(QuietZone);
        const int32_t size = symbol.Rows() - 2 * QuietZone;

        const std::string what = "text " + std::to_string(i) + " of kind " +
                                 std::to_string(static_cast<int>(kind)) + ", " +
                                 std::to_string(text.size()) + " units, encoding " +
                                 std::to_string(static_cast<int>(encoding));
        if (expected.Bits40 > CapacityBits40) {
            EXPECT_EQ(size, 0) << what << " needs " << expected.Bits40 << " bits";
            ++refused;
            continue;
        }
        ASSERT_GE(size, 21) << what << " fits but gave no symbol";
        if (expected.Bytes.empty()) {
            ++decoded; // nothing for a decoder to return; the symbol's existence is the check
            continue;
        }
        const auto image = qrtest::RenderModules(
            size,
            [&](int row, int column) {
                return symbol.IsBlack(row + QuietZone, column + QuietZone);
            },
            3, 4);
        const auto bytes = qrtest::DecodeQr(image);
        ASSERT_TRUE(bytes.has_value()) << what << ": zbar found no symbol";
        ASSERT_EQ(*bytes, expected.Bytes) << what;
        ++decoded;
        ++versionsSeen[(size - 17) / 4];
    }
    int32_t versions = 0;
    for (const int32_t seen : versionsSeen) {
        versions += seen > 0 ? 1 : 0;
    }
    std::printf("Random round trips: %d texts, %d decoded exactly, %d refused as too long, "
                "%d different versions\n",
                Texts, decoded, refused, versions);
    EXPECT_EQ(decoded + refused, Texts);
    EXPECT_GT(refused, 0);
    EXPECT_GT(versions, 30);
}

} // namespace
