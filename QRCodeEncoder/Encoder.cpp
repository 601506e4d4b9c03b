// The data stage: text to the terminated, padded data codewords of one version.

#include "Encoder.h"
#include "TextBytes.h"

#include <array>
#include <cstddef>
#include <limits>

namespace {

// Must equal the number of TMode enumerators, because both tables below are indexed by the
// enumerator's ordinal.
constexpr std::size_t kModeCount = 10;

// Mode indicator, by TMode ordinal.
constexpr std::array<int32_t, kModeCount> kModeIndicators = {
    0,  // qmTerminator
    1,  // qmNumeric
    2,  // qmAlphanumeric
    3,  // qmStructuredAppend
    4,  // qmByte
    7,  // qmECI
    8,  // qmKanji
    5,  // qmFNC1FirstPosition
    9,  // qmFNC1SecondPosition
    13, // qmHanzi
};

// Character count width for versions 1-9, 10-26 and 27-40, by TMode ordinal.
constexpr std::array<std::array<int32_t, 3>, kModeCount> kCountWidths = {{
    {0, 0, 0},    // qmTerminator
    {10, 12, 14}, // qmNumeric
    {9, 11, 13},  // qmAlphanumeric
    {0, 0, 0},    // qmStructuredAppend
    {8, 16, 16},  // qmByte
    {0, 0, 0},    // qmECI
    {8, 10, 12},  // qmKanji
    {0, 0, 0},    // qmFNC1FirstPosition
    {0, 0, 0},    // qmFNC1SecondPosition
    {8, 10, 12},  // qmHanzi
}};

// Alphanumeric value by character code 0 to 95; -1 outside the set.
// clang-format off
constexpr std::array<int32_t, 96> kAlphanumericValues = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, // 0x00
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, // 0x10
    36, -1, -1, -1, 37, 38, -1, -1, -1, -1, 39, 40, -1, 41, 42, 43, // 0x20  space $ % * + - . /
     0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 44, -1, -1, -1, -1, -1, // 0x30  0-9 :
    -1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, // 0x40  A-O
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1, -1, -1, // 0x50  P-Z
};
// clang-format on

constexpr uint8_t kPadCodewords[2] = {0xEC, 0x11};

// Only ASCII '0' to '9' count, so AppendDigits can subtract 48 from any kept character and get a
// value from 0 to 9.
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// An ordinal past the tables falls back to row 0, the terminator's row. The lookup then stays in
// bounds and yields indicator 0 and count width 0.
std::size_t ModeIndex(TMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    return index < kModeCount ? index : 0;
}

// UTF-8 bytes of UTF-16 text; a surrogate without its partner becomes U+FFFD.
void AppendUtf8(const std::u16string& text, TBitArray& bits) {
    // Each UTF-8 byte arrives as a uint32_t and is appended as 8 bits, most significant first.
    ForEachUtf8Byte(text,
                    [&bits](uint32_t byte) { bits.AppendBits(static_cast<int32_t>(byte), 8); });
}

} // namespace

// Every character costs at least three data bits, so a longer text fits no version; refusing it
// up front keeps huge texts from building huge streams.
bool TooLongForAnyVersion(std::size_t keptLength) {
    // This counts every codeword of version 40, error correction included, so the bound is loose.
    // A text that passes here can still fit no version, and ChooseVersion then reports that.
    const int64_t maxBits = int64_t{8} * TVersion::GetTotalCodewordsForNumber(40);
    return keptLength > static_cast<uint64_t>(maxBits / 3);
}

// For example, qmByte gives 4, which AppendModeIndicator writes as 0100.
int32_t ModeIndicatorValue(TMode mode) {
    return kModeIndicators[ModeIndex(mode)];
}

int32_t CountWidthForNumber(TMode mode, int32_t versionNumber) {
    // Version 9 picks range 0, 10 picks range 1 and 27 picks range 2. So numeric mode has 10 bits
    // at version 9 but 12 at version 10. Numbers below 1 fall in range 0 and numbers above 40 in
    // range 2.
    const std::size_t range = versionNumber <= 9 ? 0 : (versionNumber <= 26 ? 1 : 2);
    return kCountWidths[ModeIndex(mode)][range];
}

int32_t CountFieldWidth(TMode mode, const TVersion& version) {
    return CountWidthForNumber(mode, version.VersionNumber);
}

// ---- The stage as a whole ----

TDataStage TEncoder::EncodeData(const std::u16string& text, TQRCodeEncoding encoding,
                                const TErrorCorrectionLevel& ecLevel) {
    TDataStage stage;
    stage.Mode = SelectMode(text, encoding);
    // Characters the mode cannot write are dropped without setting the flag. The count written
    // later is the kept length.
    const std::u16string kept = StripUnencodable(text, stage.Mode, encoding);
    // This check runs before any stream is built, so an oversized text never allocates large bit
    // arrays.
    if (TooLongForAnyVersion(kept.size())) {
        FEncoderError = true;
        return stage;
    }

    // The data bits are built apart from the header so that their length is known before the count
    // width, and with it the version, is chosen.
    TBitArray dataBits;
    TBitArray headerBits;
    AppendSegmentData(kept, stage.Mode, dataBits, encoding);
    AppendModeIndicator(stage.Mode, headerBits);
    // The mode indicator plus the data, without the count field, whose width depends on the
    // version.
    const int32_t segmentBits = headerBits.GetSize() + dataBits.GetSize();

    // Size with the narrowest count field first, then again with the width of that first choice:
    // a choice in a later range may need the wider field.
    const auto firstChoice =
        TVersion::ChooseVersion(CountWidthForNumber(stage.Mode, 1) + segmentBits, ecLevel);
    // A null version means nothing holds even the narrowest count field. Version stays null, which
    // tells the caller the stage failed.
    if (firstChoice == nullptr) {
        FEncoderError = true;
        return stage;
    }
    // The second choice uses the count width of the first choice's range. For example, a numeric
    // text first placed in version 10 is re-sized with 12 count bits instead of 10.
    stage.Version =
        TVersion::ChooseVersion(CountFieldWidth(stage.Mode, *firstChoice) + segmentBits, ecLevel);
    if (stage.Version == nullptr) {
        FEncoderError = true;
        return stage;
    }

    // A byte segment counts bytes, the others characters.
    const int32_t count =
        stage.Mode == TMode::qmByte ? dataBits.GetSizeInBytes() : static_cast<int32_t>(kept.size());
    // The stream order is mode indicator, then character count, then data.
    stage.Bits.AppendBitArray(headerBits);
    AppendCharacterCount(count, stage.Version->VersionNumber, stage.Bits, stage.Mode);
    stage.Bits.AppendBitArray(dataBits);

    // The data capacity is the version's total codewords minus the error-correction codewords of
    // ecLevel.
    stage.NumDataBytes = stage.Version->GetTotalCodewords() -
                         stage.Version->GetECBlocksForLevel(ecLevel).GetTotalECCodewords();
    TerminateAndPad(stage.NumDataBytes, stage.Bits);
    return stage;
}

// ---- Mode and characters ----

TMode TEncoder::SelectMode(const std::u16string& text, TQRCodeEncoding& encoding) const {
    // Explicit encodings set the mode without looking at the text. StripUnencodable later removes
    // what that mode cannot write.
    switch (encoding) {
    case TQRCodeEncoding::qrNumeric:
        return TMode::qmNumeric;
    case TQRCodeEncoding::qrAlphanumeric:
        return TMode::qmAlphanumeric;
    case TQRCodeEncoding::qrISO88591:
    case TQRCodeEncoding::qrUTF8NoBOM:
    case TQRCodeEncoding::qrUTF8BOM:
        return TMode::qmByte;
    case TQRCodeEncoding::qrAuto:
        break;
    }
    // One pass over the text tracks all three character classes at once.
    bool allDigits = true;
    bool allAlphanumeric = true;
    bool allLatin1 = true;
    for (const char16_t c : text) {
        allDigits = allDigits && IsDigit(c);
        allAlphanumeric = allAlphanumeric && AlphanumericValue(c) >= 0;
        allLatin1 = allLatin1 && c <= 0xFF;
    }
    // Numeric is tried before alphanumeric because every digit is also alphanumeric. Empty text
    // skips both and ends in byte mode.
    if (!text.empty() && allDigits) {
        return TMode::qmNumeric;
    }
    if (!text.empty() && allAlphanumeric) {
        return TMode::qmAlphanumeric;
    }
    // Text with only characters up to 0xFF, such as "é", gets ISO-8859-1. One character above
    // 0xFF, or an empty text, gives UTF-8 without the mark.
    encoding =
        (!text.empty() && allLatin1) ? TQRCodeEncoding::qrISO88591 : TQRCodeEncoding::qrUTF8NoBOM;
    return TMode::qmByte;
}

std::u16string TEncoder::StripUnencodable(const std::u16string& text, TMode mode,
                                          TQRCodeEncoding encoding) const {
    std::u16string kept;
    switch (mode) {
    case TMode::qmNumeric:
        for (const char16_t c : text) {
            if (IsDigit(c)) {
                kept.push_back(c);
            }
        }
        break;
    case TMode::qmAlphanumeric:
        for (const char16_t c : text) {
            if (AlphanumericValue(c) >= 0) {
                kept.push_back(c);
            }
        }
        break;
    case TMode::qmByte:
        // ISO-8859-1 drops characters above 0xFF and UTF-8 keeps everything. Any other encoding
        // paired with byte mode keeps nothing.
        if (encoding == TQRCodeEncoding::qrISO88591) {
            for (const char16_t c : text) {
                if (c <= 0xFF) {
                    kept.push_back(c);
                }
            }
        } else if (encoding == TQRCodeEncoding::qrUTF8NoBOM ||
                   encoding == TQRCodeEncoding::qrUTF8BOM) {
            kept = text;
        }
        break;
    default:
        break;
    }
    return kept;
}

int32_t TEncoder::AlphanumericValue(int32_t code) {
    // Codes from 96 upward, lowercase letters included, and negative codes are outside the table.
    // For example, 'A' (0x41) gives 10 and space gives 36.
    if (code < 0 || code >= static_cast<int32_t>(kAlphanumericValues.size())) {
        return -1;
    }
    return kAlphanumericValues[static_cast<std::size_t>(code)];
}

// ---- Data writers ----

void TEncoder::AppendSegmentData(const std::u16string& text, TMode mode, TBitArray& bits,
                                 TQRCodeEncoding encoding) {
    switch (mode) {
    case TMode::qmNumeric:
        AppendDigits(text, bits);
        break;
    case TMode::qmAlphanumeric:
        AppendAlphanumerics(text, bits);
        break;
    case TMode::qmByte:
        AppendTextBytes(text, bits, encoding);
        break;
    default:
        FEncoderError = true;
        break;
    }
}

void TEncoder::AppendDigits(const std::u16string& text, TBitArray& bits) {
    const std::size_t n = text.size();
    // For example, "12345" is written as 123 in 10 bits, then 45 in 7 bits.
    const auto digit = [&text](std::size_t i) { return static_cast<int32_t>(text[i]) - 48; };
    std::size_t i = 0;
    while (i < n) {
        if (i + 2 < n) {
            bits.AppendBits(100 * digit(i) + 10 * digit(i + 1) + digit(i + 2), 10);
            i += 3;
        } else if (i + 1 < n) {
            bits.AppendBits(10 * digit(i) + digit(i + 1), 7);
            i += 2;
        } else {
            bits.AppendBits(digit(i), 4);
            i += 1;
        }
    }
}

void TEncoder::AppendAlphanumerics(const std::u16string& text, TBitArray& bits) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Characters are checked here as well, so text that did not pass through StripUnencodable
        // sets the flag instead of writing garbage.
        const int32_t x = AlphanumericValue(text[i]);
        if (x == -1) {
            FEncoderError = true;
            return;
        }
        if (i + 1 < n) {
            const int32_t y = AlphanumericValue(text[i + 1]);
            if (y == -1) {
                FEncoderError = true;
                return;
            }
            // A pair costs 11 bits. "AC" becomes 10 * 45 + 12 = 462, and the largest pair is 44 *
            // 45 + 44 = 2024, below 2048.
            bits.AppendBits(x * 45 + y, 11);
            i += 2;
        } else {
            bits.AppendBits(x, 6);
            i += 1;
        }
    }
}

void TEncoder::AppendTextBytes(const std::u16string& text, TBitArray& bits,
                               TQRCodeEncoding encoding) {
    switch (encoding) {
    case TQRCodeEncoding::qrISO88591:
        for (const char16_t c : text) {
            // Kept text in this encoding holds only characters up to 0xFF, so the mask keeps each
            // value whole.
            bits.AppendBits(c & 0xFF, 8);
        }
        break;
    case TQRCodeEncoding::qrUTF8BOM:
        // The mark is part of the data bits, so it is counted in the byte count written before it.
        bits.AppendBits(0xEF, 8);
        bits.AppendBits(0xBB, 8);
        bits.AppendBits(0xBF, 8);
        AppendUtf8(text, bits);
        break;
    case TQRCodeEncoding::qrUTF8NoBOM:
        AppendUtf8(text, bits);
        break;
    default:
        break;
    }
}

// ---- Header, count and completion ----

void TEncoder::AppendModeIndicator(TMode mode, TBitArray& bits) {
    bits.AppendBits(ModeIndicatorValue(mode), 4);
}

void TEncoder::AppendCharacterCount(int32_t count, int32_t versionNumber, TBitArray& bits,
                                    TMode mode) {
    // The version number is checked before the table lookup, whose ranges would otherwise absorb
    // any number.
    if (versionNumber < 1 || versionNumber > 40) {
        FEncoderError = true;
        return;
    }
    const int32_t width = CountWidthForNumber(mode, versionNumber);
    // For example, byte mode at version 5 has 8 bits, so the count can be at most 255. A count of
    // 256 sets the flag, and the stream is left without a count field.
    if (count < 0 || int64_t{count} > (int64_t{1} << width) - 1) {
        FEncoderError = true;
        return;
    }
    bits.AppendBits(count, width);
}

void TEncoder::TerminateAndPad(int32_t numDataBytes, TBitArray& bits) {
    // The capacity is computed in 64 bits so that a large numDataBytes cannot overflow the
    // multiplication.
    const int64_t capacity = int64_t{8} * numDataBytes;
    if (bits.GetSize() > capacity || capacity > std::numeric_limits<int32_t>::max()) {
        FEncoderError = true;
        return;
    }
    // The terminator is up to four zero bits, but fewer when the stream is within four bits of
    // capacity.
    for (int32_t i = 0; i < 4 && bits.GetSize() < capacity; ++i) {
        bits.AppendBit(false);
    }
    // For example, a 21-bit stream gets 3 zero bits and becomes 24 bits.
    if (bits.GetSize() % 8 != 0) {
        bits.AppendBits(0, 8 - bits.GetSize() % 8);
    }
    // When the aligned stream already fills the capacity, this count is zero and the loop appends
    // nothing. Otherwise the pad bytes alternate EC, 11, EC and so on.
    const int32_t numPadBytes = numDataBytes - bits.GetSizeInBytes();
    for (int32_t k = 0; k < numPadBytes; ++k) {
        bits.AppendBits(kPadCodewords[k % 2], 8);
    }
    // The final check confirms that the stream is exactly numDataBytes bytes long.
    if (bits.GetSize() != capacity) {
        FEncoderError = true;
    }
}
