// The encoder's symbols read back by an independent decoder (zbar, binary mode): every symbol
// must give back exactly the bytes the encoder wrote.

#include "QRCode.h"
#include "QrDecode.h"
#include "SymbolText.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using symboltext::SymbolText;

// Light modules on each side of the symbol, so the symbol's own size is Rows() minus twice this.
constexpr int32_t kQuietZone = 4;
// Pixels per module; every version from 1 to 40 scans at this scale.
constexpr int kScale = 3;

// The outcome of one encode and scan: Bytes is empty when the decoder found no symbol, and Picture
// is then filled with the symbol as text for the failure message.
struct TScan {
    int32_t Size; // modules, without the quiet zone
    std::optional<std::string> Bytes;
    std::string Picture;
};

// Encodes text through the facade and scans its whole area, quiet zone included.
TScan EncodeAndScan(const std::u16string& text, TQRCodeEncoding encoding) {
    TQRCodeSymbol symbol;
    symbol.SetEncoding(encoding);
    symbol.SetData(text);
    symbol.SetQuietZone(kQuietZone + 1);
    symbol.SetQuietZone(kQuietZone); // encodes even the empty text
    // Margin 0, because Rows() already includes the quiet zone set above.
    const auto image = qrtest::RenderModules(
        symbol.Rows(), [&symbol](int row, int column) { return symbol.IsBlack(row, column); },
        kScale, 0);
    // For version 1 with a quiet zone of 4, Rows() is 29, so Size is 21; Picture starts empty and
    // is drawn only when decoding failed.
    TScan scan{symbol.Rows() - 2 * kQuietZone, qrtest::DecodeQr(image), {}};
    if (!scan.Bytes) {
        scan.Picture = SymbolText(symbol);
    }
    return scan;
}

// Keeps the low byte of each code unit, which equals the Latin-1 byte for any unit up to 0xFF.
std::string Latin1(const std::u16string& text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

// The server payload's transport form: every code unit above 31 XORed with the key's low bits.
std::u16string Scrambled(const std::u16string& plain) {
    std::u16string result = plain;
    for (char16_t& unit : result) {
        // Units up to 31 stay as they are; XOR with 31 flips only the five low bits, so a unit
        // above 31 stays above 31 and ASCII stays ASCII, e.g. 'a' (0x61) becomes 0x7E.
        if (unit > 31) {
            unit = static_cast<char16_t>(unit ^ 31);
        }
    }
    return result;
}

// FBits 1 selects level L; data codewords are the total minus the error-correction codewords, e.g.
// 26 - 7 = 19 for version 1.
int32_t DataCodewordsL(int32_t versionNumber) {
    TErrorCorrectionLevel level;
    level.FBits = 1;
    const auto version = TVersion::GetVersionForNumber(versionNumber);
    return version->GetTotalCodewords() - version->GetECBlocksForLevel(level).GetTotalECCodewords();
}

// Varied printable ASCII with lower-case letters, so the text is a byte segment.
std::u16string ByteText(int32_t length) {
    // The lower-case letters are outside the alphanumeric set, so the encoder needs a byte
    // segment.
    const std::u16string alphabet = u"abcdefghijklmnopqrstuvwxyz0123456789 ;#.-/ABCXYZ";
    std::u16string text;
    uint32_t state = 12345;
    for (int32_t i = 0; i < length; ++i) {
        // A fixed linear congruential generator with a fixed seed, so every run builds the same
        // text; the bits from 16 upward pick the character.
        state = state * 1103515245U + 12345U;
        text += alphabet[(state >> 16) % alphabet.size()];
    }
    return text;
}

// Size is the expected module count without quiet zone, and Expected is the exact byte string the
// decoder must return.
struct TPayloadCase {
    const char* What;
    std::u16string Text;
    TQRCodeEncoding Encoding;
    std::string Expected;
    int32_t Size; // 0: not checked
};

const std::u16string kWorkedExample = u"Modell#M1;E1;G2;F0;K;S;B;N0;";
const std::u16string kGelaende =
    u"Gelaende#Flugplatz Nord;Am Feld 1;12345;Musterstadt;52.500000;-7.250000";
const std::u16string kTimer = u"Timer#M1,3;E0,2;G1;F0,1;K;S;B;N12;";
const std::u16string kServer =
    u"KTX_FtpQR#" +
    Scrambled(u"ftp.kvex-modellflugclub.de;pilot;geheim#1;21;/vereinslogs/flugbuch/2026;0;F;"
              u"Flugplatz Nord;Am Feld 1;12345;Musterstadt;52.500000;-7.250000");

// The forced encodings show what each one drops: the euro under ISO-8859-1, letters under numeric,
// lower-case letters under alphanumeric; the empty text still makes a 21-module symbol.
std::vector<TPayloadCase> PayloadCases() {
    return {
        {"worked example", kWorkedExample, TQRCodeEncoding::qrAuto, Latin1(kWorkedExample), 25},
        {"server payload", kServer, TQRCodeEncoding::qrAuto, Latin1(kServer), 0},
        {"site payload", kGelaende, TQRCodeEncoding::qrAuto, Latin1(kGelaende), 0},
        {"timer payload", kTimer, TQRCodeEncoding::qrAuto, Latin1(kTimer), 0},
        {"numeric", u"0123456789012345", TQRCodeEncoding::qrAuto, "0123456789012345", 21},
        {"alphanumeric", u"HELLO WORLD $%*+-./:0", TQRCodeEncoding::qrAuto, "HELLO WORLD $%*+-./:0",
         21},
        {"ISO-8859-1", u"Grüße aus Köln: ÄÖÜ äöü ß", TQRCodeEncoding::qrAuto,
         "Gr\xFC\xDF"
         "e aus K\xF6ln: \xC4\xD6\xDC \xE4\xF6\xFC \xDF",
         0},
        {"UTF-8 with euro and emoji", u"5 € für 😀", TQRCodeEncoding::qrAuto,
         "5 \xE2\x82\xAC f\xC3\xBCr \xF0\x9F\x98\x80", 0},
        {"UTF-8 with the mark", u"ä€", TQRCodeEncoding::qrUTF8BOM,
         "\xEF\xBB\xBF\xC3\xA4\xE2\x82\xAC", 0},
        {"UTF-8 asked for", u"äb", TQRCodeEncoding::qrUTF8NoBOM,
         "\xC3\xA4"
         "b",
         0},
        {"ISO-8859-1 drops the euro", u"€uro ä", TQRCodeEncoding::qrISO88591, "uro \xE4", 0},
        {"numeric keeps digits", u"12a34", TQRCodeEncoding::qrNumeric, "1234", 0},
        {"alphanumeric keeps its set", u"Ab C-1", TQRCodeEncoding::qrAlphanumeric, "A C-1", 0},
        {"empty text", u"", TQRCodeEncoding::qrAuto, "", 21},
    };
}

TEST(RoundTripTest, PayloadsAndEncodings) {
    for (const TPayloadCase& c : PayloadCases()) {
        SCOPED_TRACE(c.What);
        const TScan scan = EncodeAndScan(c.Text, c.Encoding);
        // A Size of 0 leaves the version unchecked, for payloads whose length decides it.
        if (c.Size != 0) {
            EXPECT_EQ(scan.Size, c.Size);
        }
        ASSERT_TRUE(scan.Bytes.has_value()) << scan.Picture;
        EXPECT_EQ(*scan.Bytes, c.Expected);
    }
}

TEST(RoundTripTest, EncodeToModulesScansDirectly) {
    T2DBooleanArray modules;
    // The modules come without a quiet zone, so the renderer below adds kQuietZone modules of
    // margin.
    EncodeToModules(kServer, TQRCodeEncoding::qrAuto, modules);
    ASSERT_FALSE(modules.empty());
    const auto image = qrtest::RenderModules(
        static_cast<int>(modules.size()),
        [&modules](int row, int column) {
            // The outer index of the module array is the column, the inner one the row.
            return modules[static_cast<size_t>(column)][static_cast<size_t>(row)] != 0;
        },
        kScale, kQuietZone);
    EXPECT_EQ(qrtest::DecodeQr(image), Latin1(kServer));
}

TEST(RoundTripTest, FullByteTextInEveryVersion) {
    for (int32_t version = 1; version <= 40; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        // Byte-mode count field: 8 bits up to version 9, 16 bits above.
        const int32_t countBits = version <= 9 ? 8 : 16;
        // Capacity bits minus 4 mode bits and the count field, in whole bytes; version 1: (152 - 4
        // - 8) / 8 = 17 bytes.
        const int32_t length = (DataCodewordsL(version) * 8 - 4 - countBits) / 8;
        const std::u16string text = ByteText(length);
        const TScan scan = EncodeAndScan(text, TQRCodeEncoding::qrAuto);
        ASSERT_EQ(scan.Size, 4 * version + 17);
        ASSERT_TRUE(scan.Bytes.has_value()) << scan.Picture;
        EXPECT_EQ(*scan.Bytes, Latin1(text));
        // One byte more needs the next version.
        if (version < 40) {
            // Version 1 with 18 bytes needs 12 + 144 = 156 bits, more than its 152, so the symbol
            // grows by four modules to version 2.
            EXPECT_EQ(EncodeAndScan(text + u"x", TQRCodeEncoding::qrAuto).Size, 4 * version + 21);
        }
    }
}

// The most digits, or alphanumeric characters, that a version holds with a count field of
// countBits.
int32_t MaxNumeric(int32_t version, int32_t countBits) {
    // Ten bits per three digits, then 4 bits for one left-over digit or 7 for two; version 9 with
    // a 10-bit count: 1856 - 14 = 1842 bits give 3 * 184 = 552 digits.
    const int32_t bits = DataCodewordsL(version) * 8 - 4 - countBits;
    return 3 * (bits / 10) + (bits % 10 >= 7 ? 2 : bits % 10 >= 4 ? 1 : 0);
}

int32_t MaxAlphanumeric(int32_t version, int32_t countBits) {
    // Eleven bits per pair and 6 for a single character; version 9 with a 9-bit count: 1843 bits
    // give 2 * 167 + 1 = 335 characters.
    const int32_t bits = DataCodewordsL(version) * 8 - 4 - countBits;
    return 2 * (bits / 11) + (bits % 11 >= 6 ? 1 : 0);
}

std::u16string Digits(int32_t length) {
    std::u16string text;
    for (int32_t i = 0; i < length; ++i) {
        // Any digits stay in numeric mode; the pattern only varies them so the data bits are not
        // periodic.
        text += static_cast<char16_t>(u'0' + (i * 7 + i / 10) % 10);
    }
    return text;
}

std::u16string Alphanumerics(int32_t length) {
    const std::u16string set = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    std::u16string text;
    for (int32_t i = 0; i < length; ++i) {
        text += set[static_cast<size_t>(i * 13 + i / 45) % set.size()];
    }
    return text;
}

// The count field widens after versions 9 and 26 (numeric 10, 12, 14 bits; alphanumeric 9, 11,
// 13), so one character beyond a full version 9 or 26 must land in the next version with the wider
// count.
TEST(RoundTripTest, CountWidthBorders) {
    struct TBorder {
        const char* What;
        std::u16string Text;
        int32_t Version;
    };
    const TBorder borders[] = {
        {"numeric, full version 9", Digits(MaxNumeric(9, 10)), 9},
        {"numeric, one more", Digits(MaxNumeric(9, 10) + 1), 10},
        {"numeric, full version 26", Digits(MaxNumeric(26, 12)), 26},
        {"numeric, one more", Digits(MaxNumeric(26, 12) + 1), 27},
        {"numeric, full version 40", Digits(MaxNumeric(40, 14)), 40},
        {"alphanumeric, full version 9", Alphanumerics(MaxAlphanumeric(9, 9)), 9},
        {"alphanumeric, one more", Alphanumerics(MaxAlphanumeric(9, 9) + 1), 10},
        {"alphanumeric, full version 26", Alphanumerics(MaxAlphanumeric(26, 11)), 26},
        {"alphanumeric, one more", Alphanumerics(MaxAlphanumeric(26, 11) + 1), 27},
        {"alphanumeric, full version 40", Alphanumerics(MaxAlphanumeric(40, 13)), 40},
    };
    for (const TBorder& b : borders) {
        SCOPED_TRACE(std::string(b.What) + ", " + std::to_string(b.Text.size()) + " characters");
        const TScan scan = EncodeAndScan(b.Text, TQRCodeEncoding::qrAuto);
        // ASSERT stops this case at a wrong version, before the scan is compared.
        ASSERT_EQ(scan.Size, 4 * b.Version + 17);
        ASSERT_TRUE(scan.Bytes.has_value()) << scan.Picture;
        EXPECT_EQ(*scan.Bytes, Latin1(b.Text));
    }
}

} // namespace
