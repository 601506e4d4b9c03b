// The driver: text to finished symbol in four named steps (data stage, blocks, mask choice,
// symbol), recorded in a TQRCode.

#include "Encoder.h"
#include "QRCode.h"
#include "SymbolLayout.h"

#include <memory>
#include <utility>

void TEncoder::EncodeText(const std::u16string& text, TQRCodeEncoding encoding,
                          const TErrorCorrectionLevel& ecLevel, TQRCode& qrCode) {
    // Whether this text gets a symbol depends on this encoding alone; an earlier failure stays
    // recorded in the flag.
    const bool failedBefore = std::exchange(FEncoderError, false);
    EncodeFreshText(text, encoding, ecLevel, qrCode);
    FEncoderError = FEncoderError || failedBefore;
}

void TEncoder::EncodeFreshText(const std::u16string& text, TQRCodeEncoding encoding,
                               const TErrorCorrectionLevel& ecLevel, TQRCode& qrCode) {
    // Data stage. No version holds the text: the record gets no symbol at all.
    TDataStage data = EncodeData(text, encoding, ecLevel);
    if (data.Version == nullptr) {
        FEncoderError = true;
        return;
    }
    const TVersion& version = *data.Version;

    // Blocks.
    const int32_t numRSBlocks = version.GetECBlocksForLevel(ecLevel).GetNumBlocks();
    TBitArray finalBits;
    InterleaveBlocks(data.Bits, version.GetTotalCodewords(), data.NumDataBytes, numRSBlocks,
                     finalBits);
    // A failed stage leaves codewords that do not hold the text (an empty sequence would even
    // scan as a valid empty symbol): show no symbol rather than a wrong one.
    if (FEncoderError) {
        return;
    }

    qrCode.SetECLevel(ecLevel);
    qrCode.SetMode(data.Mode);
    qrCode.SetVersion(version.VersionNumber);
    const int32_t width = version.GetDimensionForVersion();

    // Mask choice and symbol from one layout: function patterns and data are placed once, and
    // each trial only applies its mask. The symbol is the chosen mask's, as the record holds it.
    // The symbol's own matrix is the layout's scratch until the symbol is written into it.
    auto matrix = std::make_unique<TByteMatrix>(width, width);
    TSymbolLayout layout(finalBits, *qrCode.ECLevel(), qrCode.Version(), *matrix);
    qrCode.SetMaskPattern(ChooseMask(layout));
    layout.ApplyMask(qrCode.MaskPattern());
    layout.WriteSymbol(*matrix);
    if (layout.LayoutError()) {
        FEncoderError = true;
        return;
    }
    qrCode.SetMatrix(std::move(matrix));
}
