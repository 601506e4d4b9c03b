#include "QRCode.h"

#include "SymbolEncoder.h"

#include <cstddef>
#include <utility>

namespace {

constexpr int32_t kMinQuietZone = 0;
constexpr int32_t kMaxQuietZone = 100;

} // namespace

void TQRCode::SetECLevel(const TErrorCorrectionLevel& newECLevel) {
    auto copy = std::make_unique<TErrorCorrectionLevel>();
    copy->Assign(newECLevel);
    FECLevel = std::move(copy);
}

void TQRCode::SetMatrix(std::unique_ptr<TByteMatrix> newMatrix) {
    FMatrix = std::move(newMatrix);
}

int32_t TQRCode::At(int32_t x, int32_t y) {
    if (!FMatrix || x < 0 || y < 0 || x >= FMatrix->Width() || y >= FMatrix->Height()) {
        FQRCodeError = true;
        return -1;
    }
    const int32_t value = FMatrix->Get(x, y);
    if (value != 0 && value != 1) {
        FQRCodeError = true;
    }
    return value;
}

bool TQRCode::IsValidMaskPattern(int32_t maskPattern) {
    return maskPattern >= 0 && maskPattern <= 7;
}

bool TQRCode::IsValid() const {
    if (!FECLevel || !FMatrix) {
        return false;
    }
    if (FVersion == -1 || FMatrixWidth == -1 || FMaskPattern == -1 || FNumTotalBytes == -1 ||
        FNumDataBytes == -1 || FNumECBytes == -1 || FNumRSBlocks == -1) {
        return false;
    }
    return IsValidMaskPattern(FMaskPattern) && FNumDataBytes + FNumECBytes == FNumTotalBytes &&
           FMatrix->Width() == FMatrixWidth && FMatrix->Height() == FMatrixWidth;
}

void TQRCode::SetAll(int32_t versionNum, int32_t numBytes, int32_t numDataBytes,
                     int32_t numRSBlocks, int32_t numECBytes, int32_t matrixWidth) {
    FVersion = versionNum;
    FNumTotalBytes = numBytes;
    FNumDataBytes = numDataBytes;
    FNumRSBlocks = numRSBlocks;
    FNumECBytes = numECBytes;
    FMatrixWidth = matrixWidth;
}

void EncodeToModules(const std::u16string& text, TQRCodeEncoding encoding,
                     T2DBooleanArray& modules) {
    // One buffer per thread, kept: after the first symbol of each size the encoding itself
    // allocates nothing, only the copy below does.
    thread_local TSymbolBuffer buffer;
    if (!EncodeSymbol(text, encoding, buffer)) {
        return;
    }
    // Columns first: element [x][y] is column x, row y, as the buffer holds them.
    const auto size = static_cast<std::size_t>(buffer.Size());
    modules.resize(size);
    for (std::size_t x = 0; x < size; ++x) {
        const uint8_t* column = buffer.Column(static_cast<int32_t>(x));
        modules[x].assign(column, column + size);
    }
}

void TQRCodeSymbol::SetData(const std::u16string& value) {
    if (value != FData) {
        FData = value;
        Reencode();
    }
}

void TQRCodeSymbol::SetEncoding(TQRCodeEncoding value) {
    if (value != FEncoding) {
        FEncoding = value;
        Reencode();
    }
}

void TQRCodeSymbol::SetQuietZone(int32_t value) {
    if (value != FQuietZone && value >= kMinQuietZone && value <= kMaxQuietZone) {
        FQuietZone = value;
        // The modules do not depend on the quiet zone: once the text is encoded, only the outer
        // size changes. Encoding the unchanged text again would give the very same modules.
        if (FEncoded) {
            UpdateSize();
        } else {
            Reencode();
        }
    }
}

bool TQRCodeSymbol::GetIsBlack(int32_t row, int32_t column) const {
    // 64-bit so that no index, however far out, can overflow on the way.
    const int64_t y = int64_t{row} - FQuietZone;
    const int64_t x = int64_t{column} - FQuietZone;
    if (y < 0 || x < 0) {
        return false;
    }
    if (y >= int64_t{FRows} - 2 * FQuietZone || x >= int64_t{FColumns} - 2 * FQuietZone) {
        return false;
    }
    return FElements[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] != 0;
}

void TQRCodeSymbol::Reencode() {
    T2DBooleanArray modules;
    EncodeToModules(FData, FEncoding, modules);
    FElements = std::move(modules);
    FEncoded = true;
    UpdateSize();
}

void TQRCodeSymbol::UpdateSize() {
    const auto size = static_cast<int32_t>(FElements.size());
    FRows = size + 2 * FQuietZone;
    FColumns = FRows;
}
