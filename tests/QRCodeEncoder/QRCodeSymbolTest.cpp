/*
 * Tests the QR code record, the text encoder and the symbol object built on them. EncodeText
 * chooses mode and version and fills a TQRCode with level, mode, version, mask and matrix;
 * EncodeToModules returns the same matrix as columns of rows. TQRCodeSymbol keeps data, encoding
 * and quiet zone, encodes again when one of them changes, and answers IsBlack(row, column) with
 * the quiet zone added around the matrix. Text that fits no version leaves no matrix, raises the
 * encoder's flag and leaves a symbol that is all light. The record's At and IsValid are checked on
 * hand-built records.
 */
#include "MatrixUtil.h"
#include "QRCode.h"
#include "SymbolText.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

using symboltext::MatrixText;
using symboltext::SymbolText;

// A byte-mode text that the tests expect to fit version 2 (25 modules).
const std::u16string kWorkedExample = u"Modell#M1;E1;G2;F0;K;S;B;N0;";
// Level L holds at most 2953 bytes in version 40.
const std::u16string kTooLong(2954, u'a');

// Every position of the area and a band around it reads light.
bool AllLight(const TQRCodeSymbol& symbol) {
    // The three-cell band outside the area checks that out-of-range reads answer light.
    for (int32_t row = -3; row < symbol.Rows() + 3; ++row) {
        for (int32_t column = -3; column < symbol.Columns() + 3; ++column) {
            if (symbol.IsBlack(row, column)) {
                return false;
            }
        }
    }
    return true;
}

// ---- TQRCode record ----

TEST(QRCodeTest, NewRecord) {
    // Unset counts read -1, and there is no level and no matrix.
    TQRCode record;
    EXPECT_EQ(record.Mode(), TMode::qmTerminator);
    EXPECT_EQ(record.ECLevel(), nullptr);
    EXPECT_EQ(record.Version(), -1);
    EXPECT_EQ(record.MatrixWidth(), -1);
    EXPECT_EQ(record.MaskPattern(), -1);
    EXPECT_EQ(record.NumTotalBytes(), -1);
    EXPECT_EQ(record.NumDataBytes(), -1);
    EXPECT_EQ(record.NumECBytes(), -1);
    EXPECT_EQ(record.NumRSBlocks(), -1);
    EXPECT_EQ(record.Matrix(), nullptr);
    EXPECT_FALSE(record.QRCodeError());
    EXPECT_FALSE(record.IsValid());
    // Reading a record without a matrix is an error, not a crash.
    EXPECT_EQ(record.At(0, 0), -1);
    EXPECT_TRUE(record.QRCodeError());
}

TEST(QRCodeTest, AtFlagsAnythingButALightOrDarkModule) {
    TQRCode record;
    // A newly constructed TByteMatrix reads 0, as (2, 2) below shows; only (0, 0) and (1, 0) are
    // set.
    auto matrix = std::make_unique<TByteMatrix>(3, 3);
    matrix->SetInteger(0, 0, 1);
    matrix->SetInteger(1, 0, -1);
    record.SetMatrix(std::move(matrix));
    EXPECT_EQ(record.At(0, 0), 1);
    EXPECT_EQ(record.At(2, 2), 0);
    EXPECT_FALSE(record.QRCodeError());
    // A cell holding neither 0 nor 1 reads -1 and raises the flag, just like a position outside
    // the matrix.
    EXPECT_EQ(record.At(1, 0), -1);
    EXPECT_TRUE(record.QRCodeError());

    TQRCode outside;
    outside.SetMatrix(std::make_unique<TByteMatrix>(3, 3));
    EXPECT_EQ(outside.At(3, 0), -1);
    EXPECT_TRUE(outside.QRCodeError());
}

TEST(QRCodeTest, IsValidNeedsEveryPartConsistent) {
    // A record that passes IsValid: level, counts, mask 3 and a 21 x 21 matrix that matches the
    // width given to SetAll. Each case below breaks one part of it.
    auto makeValid = [] {
        auto record = std::make_unique<TQRCode>();
        TErrorCorrectionLevel level;
        level.FBits = 1;
        record->SetECLevel(level);
        record->SetAll(1, 26, 19, 1, 7, 21);
        record->SetMaskPattern(3);
        record->SetMatrix(std::make_unique<TByteMatrix>(21, 21));
        return record;
    };
    EXPECT_TRUE(makeValid()->IsValid());

    auto badMask = makeValid();
    badMask->SetMaskPattern(8);
    EXPECT_FALSE(badMask->IsValid());
    EXPECT_FALSE(TQRCode::IsValidMaskPattern(8));
    EXPECT_FALSE(TQRCode::IsValidMaskPattern(-1));
    EXPECT_TRUE(TQRCode::IsValidMaskPattern(0));
    EXPECT_TRUE(TQRCode::IsValidMaskPattern(7));

    auto badSum = makeValid();
    // The fifth count goes from 7 to 8, so 19 + 8 no longer makes 26.
    badSum->SetAll(1, 26, 19, 1, 8, 21);
    EXPECT_FALSE(badSum->IsValid());

    auto badWidth = makeValid();
    // A 21 x 25 matrix does not match width 21.
    badWidth->SetMatrix(std::make_unique<TByteMatrix>(21, 25));
    EXPECT_FALSE(badWidth->IsValid());

    auto unset = makeValid();
    // A -1 count counts as unset and makes the record invalid.
    unset->SetAll(1, 26, 19, -1, 7, 21);
    EXPECT_FALSE(unset->IsValid());

    // No SetECLevel call, so ECLevel stays null.
    TQRCode noLevel;
    noLevel.SetAll(1, 26, 19, 1, 7, 21);
    noLevel.SetMaskPattern(0);
    noLevel.SetMatrix(std::make_unique<TByteMatrix>(21, 21));
    EXPECT_FALSE(noLevel.IsValid());
}

// ---- EncodeText ----

TEST(EncodeTextTest, RecordDescribesTheMatrixItHolds) {
    // The texts cover the mode choice: digits only, uppercase and space, other characters, and the
    // largest byte text.
    const std::pair<std::u16string, TMode> cases[] = {
        {u"0123456789", TMode::qmNumeric},
        {u"HELLO WORLD", TMode::qmAlphanumeric},
        {kWorkedExample, TMode::qmByte},
        {std::u16string(2953, u'x'), TMode::qmByte},
    };
    for (const auto& [text, mode] : cases) {
        auto level = std::make_unique<TErrorCorrectionLevel>();
        level->FBits = 1;
        TEncoder encoder;
        TQRCode record;
        TQRCodeEncoding encoding = TQRCodeEncoding::qrAuto;
        // The encoding is passed as a variable, and the check below makes sure qrAuto stays as it
        // was.
        encoder.EncodeText(text, encoding, *level, record);
        // The record must keep its own copy of the level, since the original is destroyed before
        // ECLevel is read.
        level.reset(); // the record holds its own copy
        EXPECT_FALSE(encoder.EncoderError());
        EXPECT_EQ(encoding, TQRCodeEncoding::qrAuto);

        ASSERT_NE(record.Matrix(), nullptr);
        ASSERT_NE(record.ECLevel(), nullptr);
        EXPECT_EQ(record.ECLevel()->Bits(), 1);
        EXPECT_EQ(record.Mode(), mode);
        // The side is 4 × version + 17; version 2 gives 25.
        const int32_t n = 4 * record.Version() + 17;
        EXPECT_EQ(record.Matrix()->Width(), n);
        EXPECT_EQ(record.Matrix()->Height(), n);
        EXPECT_TRUE(TQRCode::IsValidMaskPattern(record.MaskPattern()));
        // Not written by the driver.
        EXPECT_EQ(record.MatrixWidth(), -1);
        EXPECT_EQ(record.NumTotalBytes(), -1);
        EXPECT_EQ(record.NumDataBytes(), -1);
        EXPECT_EQ(record.NumECBytes(), -1);
        EXPECT_EQ(record.NumRSBlocks(), -1);

        // The format information (second copy) carries the recorded level and mask.
        TMatrixUtil util;
        TBitArray format;
        // The format word is composed again from the level and mask the record holds.
        util.ComposeFormatInfo(*record.ECLevel(), record.MaskPattern(), format);
        for (int32_t i = 0; i < 15; ++i) {
            const int32_t x = i < 8 ? n - 1 - i : 8;
            const int32_t y = i < 8 ? 8 : n - 15 + i;
            // Index 14 - i because array index 0 is bit 14; bits 0 to 7 run left along row 8, then
            // 8 to 14 down column 8.
            EXPECT_EQ(record.Matrix()->Get(x, y), format.Get(14 - i) ? 1 : 0) << "bit " << i;
        }
    }
}

TEST(EncodeTextTest, SmallestAndLargestSymbols) {
    TErrorCorrectionLevel level;
    level.FBits = 1;
    TEncoder small;
    TQRCode smallRecord;
    // Empty text still makes a symbol: version 1, 21 wide.
    small.EncodeText(u"", TQRCodeEncoding::qrAuto, level, smallRecord);
    EXPECT_EQ(smallRecord.Version(), 1);
    ASSERT_NE(smallRecord.Matrix(), nullptr);
    EXPECT_EQ(smallRecord.Matrix()->Width(), 21);

    TEncoder large;
    TQRCode largeRecord;
    // 7089 digits in numeric mode still fit version 40 (177 = 4 × 40 + 17).
    large.EncodeText(std::u16string(7089, u'7'), TQRCodeEncoding::qrAuto, level, largeRecord);
    EXPECT_EQ(largeRecord.Version(), 40);
    EXPECT_EQ(largeRecord.Mode(), TMode::qmNumeric);
    ASSERT_NE(largeRecord.Matrix(), nullptr);
    EXPECT_EQ(largeRecord.Matrix()->Width(), 177);
}

TEST(EncodeTextTest, TextNoVersionHoldsGivesNoSymbol) {
    // Each text is too long for its encoding; 2951 characters fail under qrUTF8BOM although 2953
    // plain bytes fit, so that encoding adds bytes of its own.
    const std::pair<std::u16string, TQRCodeEncoding> cases[] = {
        {kTooLong, TQRCodeEncoding::qrAuto},
        {std::u16string(7090, u'1'), TQRCodeEncoding::qrAuto},
        {std::u16string(4297, u'A'), TQRCodeEncoding::qrAlphanumeric},
        {std::u16string(2951, u'a'), TQRCodeEncoding::qrUTF8BOM},
    };
    for (const auto& [text, encoding] : cases) {
        TErrorCorrectionLevel level;
        level.FBits = 1;
        TEncoder encoder;
        TQRCode record;
        encoder.EncodeText(text, encoding, level, record);
        EXPECT_TRUE(encoder.EncoderError()) << text.size();
        // On failure the record keeps no matrix and its version stays -1.
        EXPECT_EQ(record.Matrix(), nullptr) << text.size();
        EXPECT_EQ(record.Version(), -1);

        T2DBooleanArray modules;
        // EncodeToModules gives an empty result for the same text.
        EncodeToModules(text, encoding, modules);
        EXPECT_TRUE(modules.empty());
    }
}

// The flag records every failure over an encoder's life, but a reused encoder still gives valid
// text its symbol: only the encoding at hand decides.
TEST(EncodeTextTest, ReusedEncoderEncodesValidTextAfterAFailure) {
    TErrorCorrectionLevel level;
    level.FBits = 1;
    TEncoder encoder;
    TQRCode failed;
    encoder.EncodeText(kTooLong, TQRCodeEncoding::qrAuto, level, failed);
    ASSERT_TRUE(encoder.EncoderError());
    ASSERT_EQ(failed.Matrix(), nullptr);

    TQRCode record;
    encoder.EncodeText(u"HELLO 42", TQRCodeEncoding::qrAuto, level, record);
    EXPECT_TRUE(encoder.EncoderError()); // never reset
    ASSERT_NE(record.Matrix(), nullptr);
    EXPECT_EQ(record.Version(), 1);
    TEncoder fresh;
    TQRCode freshRecord;
    fresh.EncodeText(u"HELLO 42", TQRCodeEncoding::qrAuto, level, freshRecord);
    EXPECT_FALSE(fresh.EncoderError());
    ASSERT_NE(freshRecord.Matrix(), nullptr);
    // Apart from the flag, the reused encoder's matrix and mask match a fresh encoder's.
    EXPECT_EQ(record.Matrix()->GetArray(), freshRecord.Matrix()->GetArray());
    EXPECT_EQ(record.MaskPattern(), freshRecord.MaskPattern());

    // And a failure after a success is still a failure.
    TQRCode again;
    encoder.EncodeText(kTooLong, TQRCodeEncoding::qrAuto, level, again);
    // The failed call still leaves the new record without a matrix, whatever came before.
    EXPECT_EQ(again.Matrix(), nullptr);
}

// ---- EncodeToModules ----

TEST(EncodeToModulesTest, ColumnsOfRowsFromTheRecordMatrix) {
    T2DBooleanArray modules;
    EncodeToModules(kWorkedExample, TQRCodeEncoding::qrAuto, modules);
    // The outer index is the column, so there are 25 columns of 25 rows.
    ASSERT_EQ(modules.size(), 25U) << "version 2";
    for (const auto& column : modules) {
        ASSERT_EQ(column.size(), 25U);
    }

    TErrorCorrectionLevel level;
    level.FBits = 1;
    TEncoder encoder;
    TQRCode record;
    encoder.EncodeText(kWorkedExample, TQRCodeEncoding::qrAuto, level, record);
    ASSERT_NE(record.Matrix(), nullptr);
    for (int32_t x = 0; x < 25; ++x) {
        for (int32_t y = 0; y < 25; ++y) {
            // A non-zero entry must match a 1 in the record's matrix at the same (x, y).
            EXPECT_EQ(modules[static_cast<size_t>(x)][static_cast<size_t>(y)] != 0,
                      record.Matrix()->Get(x, y) == 1)
                << x << "," << y << MatrixText(*record.Matrix());
        }
    }
    // Column 8, row 17 is the dark module.
    EXPECT_NE(modules[8][17], 0);
}

// ---- TQRCodeSymbol ----

TEST(QRCodeSymbolTest, NewObjectHoldsNoSymbol) {
    // A new symbol has not been encoded: no rows, no columns, and every read is light.
    const TQRCodeSymbol symbol;
    EXPECT_TRUE(symbol.Data().empty());
    EXPECT_EQ(symbol.Encoding(), TQRCodeEncoding::qrAuto);
    EXPECT_EQ(symbol.QuietZone(), 4);
    EXPECT_EQ(symbol.Rows(), 0);
    EXPECT_EQ(symbol.Columns(), 0);
    EXPECT_TRUE(AllLight(symbol));
}

// Only a real change encodes: the data and encoding equal their defaults, 4 is the current zone,
// and -1 and 101 are ignored, so Rows stays 0.
TEST(QRCodeSymbolTest, EqualWritesEncodeNothing) {
    TQRCodeSymbol symbol;
    symbol.SetData(u"");
    symbol.SetEncoding(TQRCodeEncoding::qrAuto);
    symbol.SetQuietZone(4);
    symbol.SetQuietZone(-1);
    symbol.SetQuietZone(101);
    EXPECT_EQ(symbol.Rows(), 0) << "nothing changed, nothing encoded";
    EXPECT_EQ(symbol.QuietZone(), 4);
}

TEST(QRCodeSymbolTest, QuietZoneOnANewObjectEncodesTheEmptyText) {
    TQRCodeSymbol symbol;
    // Changing the quiet zone encodes the current data even when it is the empty default: 21 + 2 ×
    // 2 = 25.
    symbol.SetQuietZone(2);
    EXPECT_EQ(symbol.Rows(), 25) << "version 1 with two modules on each side";
    EXPECT_EQ(symbol.Columns(), 25);

    // Corner of the top-left finder and the dark module (column 8, row 13).
    EXPECT_TRUE(symbol.IsBlack(2, 2));
    EXPECT_TRUE(symbol.GetIsBlack(2, 2));
    EXPECT_TRUE(symbol.IsBlack(15, 10));
    for (const int32_t edge : {0, 1, 23, 24}) {
        for (int32_t i = 0; i < 25; ++i) {
            EXPECT_FALSE(symbol.IsBlack(edge, i)) << edge << "," << i;
            EXPECT_FALSE(symbol.IsBlack(i, edge)) << i << "," << edge;
        }
    }
    // Far-off and extreme indices read light too.
    for (const int32_t outside : {-1, 25, 26, 1000, INT_MIN, INT_MAX}) {
        EXPECT_FALSE(symbol.IsBlack(outside, 2)) << outside;
        EXPECT_FALSE(symbol.IsBlack(2, outside)) << outside;
        EXPECT_FALSE(symbol.IsBlack(outside, outside)) << outside;
    }
}

TEST(QRCodeSymbolTest, QuietZoneRangeIsZeroToHundred) {
    TQRCodeSymbol symbol;
    symbol.SetData(kWorkedExample);
    // 25 modules plus 4 on each side.
    EXPECT_EQ(symbol.Rows(), 25 + 8);
    symbol.SetQuietZone(-1);
    EXPECT_EQ(symbol.QuietZone(), 4);
    symbol.SetQuietZone(101);
    EXPECT_EQ(symbol.QuietZone(), 4);
    EXPECT_EQ(symbol.Rows(), 33);
    symbol.SetQuietZone(0);
    EXPECT_EQ(symbol.QuietZone(), 0);
    EXPECT_EQ(symbol.Rows(), 25);
    // With no quiet zone, (0, 0) is the top-left finder's dark corner.
    EXPECT_TRUE(symbol.IsBlack(0, 0));
    symbol.SetQuietZone(100);
    EXPECT_EQ(symbol.QuietZone(), 100);
    EXPECT_EQ(symbol.Rows(), 225);
    EXPECT_EQ(symbol.Columns(), 225);
    // With zone 100: 25 + 200 = 225, and the finder starts at (100, 100).
    EXPECT_FALSE(symbol.IsBlack(99, 99));
    EXPECT_TRUE(symbol.IsBlack(100, 100));
}

TEST(QRCodeSymbolTest, QuietZoneShiftsTheUnchangedModules) {
    TQRCodeSymbol symbol;
    symbol.SetData(kWorkedExample);
    symbol.SetQuietZone(2);
    const std::string before = SymbolText(symbol);
    std::vector<std::vector<bool>> modules(25, std::vector<bool>(25));
    for (int32_t row = 0; row < 25; ++row) {
        for (int32_t column = 0; column < 25; ++column) {
            modules[static_cast<size_t>(row)][static_cast<size_t>(column)] =
                symbol.IsBlack(row + 2, column + 2);
        }
    }
    // A new zone encodes again. The same data must give the same modules, only moved: 25 + 2 × 7 =
    // 39.
    symbol.SetQuietZone(7);
    EXPECT_EQ(symbol.Rows(), 39);
    for (int32_t row = 0; row < 25; ++row) {
        for (int32_t column = 0; column < 25; ++column) {
            ASSERT_EQ(symbol.IsBlack(row + 7, column + 7),
                      modules[static_cast<size_t>(row)][static_cast<size_t>(column)])
                << row << "," << column << before << SymbolText(symbol);
        }
    }
}

// Every expected level L format word in the matrix tests starts with 11, so these four cells are
// dark at level L whatever the mask.
TEST(QRCodeSymbolTest, EverySymbolIsAtLevelL) {
    // Bits 14 and 13 of the format information, (0, 8) and (1, 8), and their second copies
    // (8, N - 1) and (8, N - 2), with the row first.
    const std::u16string texts[] = {u"", u"123", kWorkedExample, std::u16string(500, u'k'),
                                    std::u16string(2953, u'x')};
    for (const std::u16string& text : texts) {
        TQRCodeSymbol symbol;
        symbol.SetData(text);
        // The data of the empty text equals the default, so only this zone change encodes it.
        symbol.SetQuietZone(3); // encodes the empty text too
        const int32_t q = symbol.QuietZone();
        // The matrix side is found by removing the quiet zone from both sides.
        const int32_t n = symbol.Rows() - 2 * q;
        EXPECT_TRUE(symbol.IsBlack(q + 8, q + 0)) << text.size();
        EXPECT_TRUE(symbol.IsBlack(q + 8, q + 1)) << text.size();
        EXPECT_TRUE(symbol.IsBlack(q + n - 1, q + 8)) << text.size();
        EXPECT_TRUE(symbol.IsBlack(q + n - 2, q + 8)) << text.size();
    }
}

TEST(QRCodeSymbolTest, TooLongTextGivesNoSymbol) {
    TQRCodeSymbol symbol;
    symbol.SetData(u"short");
    ASSERT_EQ(symbol.Rows(), 21 + 8);
    symbol.SetData(kTooLong);
    // With no symbol, only the quiet zone remains, 2 × 4 wide, and all of it is light.
    EXPECT_EQ(symbol.Rows(), 8) << "twice the quiet zone";
    EXPECT_EQ(symbol.Columns(), 8);
    EXPECT_TRUE(AllLight(symbol));
    symbol.SetQuietZone(0);
    EXPECT_EQ(symbol.Rows(), 0);
    EXPECT_TRUE(AllLight(symbol));
    // A fitting text brings the symbol back.
    symbol.SetData(u"short");
    // Once the text fits again, the symbol comes back in version 1, and quiet zone 0 leaves 21.
    EXPECT_EQ(symbol.Rows(), 21);
}

TEST(QRCodeSymbolTest, EncodingChangeReencodes) {
    TQRCodeSymbol symbol;
    symbol.SetData(u"12345");
    symbol.SetQuietZone(0);
    const std::string numeric = SymbolText(symbol);
    // Forcing qrUTF8BOM on digits must change the modules. Going back to qrAuto must give the
    // numeric symbol again, exactly.
    symbol.SetEncoding(TQRCodeEncoding::qrUTF8BOM);
    EXPECT_EQ(symbol.Encoding(), TQRCodeEncoding::qrUTF8BOM);
    EXPECT_NE(SymbolText(symbol), numeric);
    symbol.SetEncoding(TQRCodeEncoding::qrAuto);
    EXPECT_EQ(SymbolText(symbol), numeric);
}

} // namespace
