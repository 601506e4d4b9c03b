#pragma once

// The encoder: text to data codewords (data stage), codewords to interleaved blocks with error
// correction (block stage), mask choice, and the driver that makes a finished symbol.

#include "BitArray.h"
#include "QRTypes.h"
#include "Version.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

class TQRCode;
class TSymbolLayout;

// The text encoding asked of the encoder.
enum class TQRCodeEncoding {
    qrAuto,
    qrNumeric,
    qrAlphanumeric,
    qrISO88591,
    qrUTF8NoBOM,
    qrUTF8BOM
};

// The QR modes; only numeric, alphanumeric and byte are ever written.
enum class TMode {
    qmTerminator,
    qmNumeric,
    qmAlphanumeric,
    qmStructuredAppend,
    qmByte,
    qmECI,
    qmKanji,
    qmFNC1FirstPosition,
    qmFNC1SecondPosition,
    qmHanzi
};

// The 4-bit mode indicator of mode.
int32_t ModeIndicatorValue(TMode mode);
// Width in bits of the character count indicator of mode in version (ranges 1-9, 10-26, 27-40).
int32_t CountFieldWidth(TMode mode, const TVersion& version);
// The same for the version numbered versionNumber.
int32_t CountWidthForNumber(TMode mode, int32_t versionNumber);
// True when a text of keptLength characters that the mode can write fits no version whatever
// its mode: every character costs at least three data bits.
bool TooLongForAnyVersion(std::size_t keptLength);

// The numECBytes (1 to 32) error-correction codewords of the length data codewords at data,
// written to ec: the Reed-Solomon remainder, highest degree first.
void ComputeECCodewords(const uint8_t* data, std::size_t length, int32_t numECBytes, uint8_t* ec);

// One data block with its error-correction codewords (the Reed-Solomon remainder, highest degree
// first).
class TBlockPair {
  public:
    TBlockPair(TByteArray dataBytes, TByteArray errorCorrectionBytes)
        : FDataBytes(std::move(dataBytes)), FErrorCorrectionBytes(std::move(errorCorrectionBytes)) {
    }
    const TByteArray& GetDataBytes() const { return FDataBytes; }
    const TByteArray& GetErrorCorrectionBytes() const { return FErrorCorrectionBytes; }

  private:
    TByteArray FDataBytes;
    TByteArray FErrorCorrectionBytes;
};

// The data stage's outcome. Version is null when no version holds the text; then the stage has
// set EncoderError and the stream is not meaningful.
struct TDataStage {
    std::unique_ptr<TVersion> Version;
    TMode Mode = TMode::qmTerminator;
    int32_t NumDataBytes = 0;
    TBitArray Bits;
};

// Encodes one text into one QR symbol. Nothing throws: a step that finds its precondition broken
// sets EncoderError and returns normally. The flag is never reset: it tells whether anything
// failed over the encoder's life, so a caller that wants one encoding's outcome uses a fresh
// TEncoder per encoding. EncodeText itself judges only its own encoding, so a reused encoder
// still encodes valid text after an earlier failure.
class TEncoder {
  public:
    using TDataStage = ::TDataStage;

    bool EncoderError() const { return FEncoderError; }

    // ---- Data stage (Encoder.cpp) ----

    // Text and encoding to the terminated, padded data codewords of the smallest version that
    // holds them at ecLevel. One segment, numeric, alphanumeric or byte; the count is written in
    // the width of the chosen version.
    TDataStage EncodeData(const std::u16string& text, TQRCodeEncoding encoding,
                          const TErrorCorrectionLevel& ecLevel);

    // The mode for encoding; qrAuto is resolved from the text and encoding becomes qrISO88591
    // or qrUTF8NoBOM for byte mode. Other encodings are not changed.
    TMode SelectMode(const std::u16string& text, TQRCodeEncoding& encoding) const;
    // The characters of text that mode and encoding can write, in order.
    std::u16string StripUnencodable(const std::u16string& text, TMode mode,
                                    TQRCodeEncoding encoding) const;
    // 0 to 44 for a character of the alphanumeric set, else -1.
    static int32_t AlphanumericValue(int32_t code);

    // The segment's data bits by mode; any mode but numeric, alphanumeric, byte sets the flag.
    void AppendSegmentData(const std::u16string& text, TMode mode, TBitArray& bits,
                           TQRCodeEncoding encoding);
    // Digits in groups of three (10 bits), two (7) and one (4). Characters are not checked.
    void AppendDigits(const std::u16string& text, TBitArray& bits);
    // Pairs in 11 bits, a last single character in 6; a character outside the set sets the flag
    // and ends the writing.
    void AppendAlphanumerics(const std::u16string& text, TBitArray& bits);
    // ISO-8859-1 bytes (low 8 bits), or UTF-8 with or without the mark EF BB BF. An unpaired
    // surrogate becomes U+FFFD. Any other encoding writes nothing.
    void AppendTextBytes(const std::u16string& text, TBitArray& bits, TQRCodeEncoding encoding);
    void AppendModeIndicator(TMode mode, TBitArray& bits);
    // count in the count width of mode in versionNumber; the flag is set and nothing appended
    // when count does not fit (or the version number is not 1 to 40).
    void AppendCharacterCount(int32_t count, int32_t versionNumber, TBitArray& bits, TMode mode);
    // Terminator, alignment to a byte and pad codewords EC 11 ... up to numDataBytes bytes. A
    // stream longer than that sets the flag and stays unchanged.
    void TerminateAndPad(int32_t numDataBytes, TBitArray& bits);

    // ---- Block stage (EncoderBlocks.cpp) ----

    // Data and error-correction codewords of block blockID (0-based); the first group's blocks
    // are the shorter ones. False, with the flag set and the outputs untouched, when blockID is
    // not in [0, numRSBlocks) or the sizes are inconsistent.
    bool GetBlockSizes(int32_t numTotalBytes, int32_t numDataBytes, int32_t numRSBlocks,
                       int32_t blockID, int32_t& numDataBytesInBlock, int32_t& numECBytesInBlock);
    // The numECBytes error-correction codewords of one block (empty for numECBytes <= 0). A
    // block longer than 255 codewords sets the flag and gets none.
    TByteArray ComputeECBytes(const TByteArray& dataBytes, int32_t numECBytes);
    // Splits bits (numDataBytes bytes) into blocks, computes their error correction and appends
    // the interleaved codewords to result (empty, created by the caller). Inconsistent sizes, a
    // block without data or a block longer than 255 codewords set the flag; result then stays
    // empty (or, when only its final length is wrong, as built).
    void InterleaveBlocks(const TBitArray& bits, int32_t numTotalBytes, int32_t numDataBytes,
                          int32_t numRSBlocks, TBitArray& result);

    // ---- Mask choice (EncoderMask.cpp) ----
    // The mask (0 to 7) whose symbol of bits at ecLevel and version scores lowest, the lowest
    // number among equals. matrix is the scratch for the trials and holds mask 7's symbol after.
    int32_t SelectMaskPattern(const TBitArray& bits, const TErrorCorrectionLevel& ecLevel,
                              int32_t version, TByteMatrix& matrix);
    static int32_t ScoreMatrix(const TByteMatrix& matrix);
    static int32_t ScoreRuns(const TByteMatrix& matrix);
    static int32_t ScoreLineRuns(const TByteMatrix& matrix, bool horizontal);
    static int32_t ScoreBlocks(const TByteMatrix& matrix);
    static int32_t ScoreFinderLikePatterns(const TByteMatrix& matrix);
    static int32_t ScoreDarkBalance(const TByteMatrix& matrix);
    // Rule 4 from a count of dark modules among total.
    static int32_t DarkBalancePenalty(int64_t dark, int64_t total);
    // The lowest-penalty mask of layout (the lowest number among equals); leaves layout under
    // mask 7.
    static int32_t ChooseMask(TSymbolLayout& layout);
    // The four rules on the symbol under layout's last applied mask: ScoreMatrix of that symbol.
    // With a bound, the rules stop as soon as their sum reaches it, and that partial sum (still
    // at least bound) is returned.
    static int32_t ScoreLayout(const TSymbolLayout& layout,
                               int32_t bound = std::numeric_limits<int32_t>::max());
    // ScoreLayout of a symbol given as its row and column lines (as TSymbolLayout holds them),
    // size 1 to 177 modules in (size + 63) / 64 words a line; anything else scores 0.
    static int32_t ScoreLines(const uint64_t* rows, const uint64_t* columns, int32_t size,
                              int32_t words, int32_t bound);

    // ---- Driver (EncodeText.cpp) ----
    // The symbol of text in qrCode, or no matrix at all when this encoding fails.
    void EncodeText(const std::u16string& text, TQRCodeEncoding encoding,
                    const TErrorCorrectionLevel& ecLevel, TQRCode& qrCode);

  private:
    // EncodeText without the flag's earlier history: FEncoderError is false on entry.
    void EncodeFreshText(const std::u16string& text, TQRCodeEncoding encoding,
                         const TErrorCorrectionLevel& ecLevel, TQRCode& qrCode);

    // Any member of TEncoder may set it; once true it stays true (EncodeText sets it aside only
    // while it runs).
    bool FEncoderError = false;
};
