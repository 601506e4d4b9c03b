#pragma once

// The two ends of the encoder: the result record that EncodeText fills, and the QR symbol facade
// that the rest of the system uses.

#include "BitArray.h"
#include "Encoder.h"
#include "Version.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The outcome of one encoding: mode, level, version, mask and the finished module matrix. The
// record owns its copy of the level and its matrix from the moment they are set. EncodeText
// writes the level, mode, version, mask and matrix; the width and the four counts keep -1 unless
// SetAll writes them.
class TQRCode {
  public:
    TQRCode() = default;

    TMode Mode() const { return FMode; }
    void SetMode(TMode value) { FMode = value; }
    int32_t Version() const { return FVersion; }
    void SetVersion(int32_t value) { FVersion = value; }
    int32_t MaskPattern() const { return FMaskPattern; }
    void SetMaskPattern(int32_t value) { FMaskPattern = value; }

    // The record's own copy of the level; null until SetECLevel.
    const TErrorCorrectionLevel* ECLevel() const { return FECLevel.get(); }
    int32_t MatrixWidth() const { return FMatrixWidth; }
    int32_t NumTotalBytes() const { return FNumTotalBytes; }
    int32_t NumDataBytes() const { return FNumDataBytes; }
    int32_t NumECBytes() const { return FNumECBytes; }
    int32_t NumRSBlocks() const { return FNumRSBlocks; }
    bool QRCodeError() const { return FQRCodeError; }
    // The finished symbol; null when no symbol was made.
    const TByteMatrix* Matrix() const { return FMatrix.get(); }

    // Replaces the held level with a copy of newECLevel; the caller keeps newECLevel.
    void SetECLevel(const TErrorCorrectionLevel& newECLevel);
    // Takes newMatrix over, freeing the matrix held before.
    void SetMatrix(std::unique_ptr<TByteMatrix> newMatrix);

    // The matrix cell (x, y): -1, 0 or 1. Anything but 0 or 1 sets QRCodeError; so does a read
    // without a matrix or outside it, which gives -1.
    int32_t At(int32_t x, int32_t y);
    // True for 0 to 7.
    static bool IsValidMaskPattern(int32_t maskPattern);
    // True only when the level and a matrix are held, no field is -1, the mask is valid, data
    // plus error-correction codewords make the total, and the matrix is MatrixWidth square.
    bool IsValid() const;
    void SetAll(int32_t versionNum, int32_t numBytes, int32_t numDataBytes, int32_t numRSBlocks,
                int32_t numECBytes, int32_t matrixWidth);

  private:
    TMode FMode = TMode::qmTerminator;
    std::unique_ptr<TErrorCorrectionLevel> FECLevel;
    int32_t FVersion = -1;
    int32_t FMatrixWidth = -1;
    int32_t FMaskPattern = -1;
    int32_t FNumTotalBytes = -1;
    int32_t FNumDataBytes = -1;
    int32_t FNumECBytes = -1;
    int32_t FNumRSBlocks = -1;
    std::unique_ptr<TByteMatrix> FMatrix;
    bool FQRCodeError = false;
};

// The boolean module matrix: a vector of columns, each indexed by row; element [x][y] is nonzero
// when the module in column x, row y is dark. Bytes rather than vector<bool>, for fast reads.
using T2DBooleanArray = std::vector<std::vector<uint8_t>>;

// Encodes text at level L and fills modules (expected empty) with the symbol's N columns of N
// modules. When no symbol can be made (no version holds the text) modules stays as it came.
void EncodeToModules(const std::u16string& text, TQRCodeEncoding encoding,
                     T2DBooleanArray& modules);

// A QR symbol of a text, read module by module with its quiet zone. Every change of Data or
// Encoding re-encodes the whole symbol; a change of QuietZone only resizes the symbol already
// encoded (the modules do not depend on it). A new object holds no symbol (Rows and Columns 0)
// until the first change, which encodes whatever it is. After an encoding Rows = Columns = N + 2 *
// QuietZone, N the symbol's size (0 when the text fits no version).
class TQRCodeSymbol {
  public:
    TQRCodeSymbol() = default;

    const std::u16string& Data() const { return FData; }
    // Re-encodes when value differs from the current text.
    void SetData(const std::u16string& value);
    TQRCodeEncoding Encoding() const { return FEncoding; }
    // Re-encodes when value differs from the current encoding.
    void SetEncoding(TQRCodeEncoding value);
    // Quiet zone in modules on every side, 0 to 100 (4 on a new object).
    int32_t QuietZone() const { return FQuietZone; }
    // Takes value when it differs and lies in 0 to 100 (encoding the text if nothing is encoded
    // yet); any other value is ignored.
    void SetQuietZone(int32_t value);

    int32_t Rows() const { return FRows; }
    int32_t Columns() const { return FColumns; }

    // True for a dark module at row, column counted from the outer edge of the quiet zone; the
    // quiet zone and every position outside the symbol read as light.
    bool IsBlack(int32_t row, int32_t column) const { return GetIsBlack(row, column); }
    bool GetIsBlack(int32_t row, int32_t column) const;

  private:
    void Reencode();
    // Rows and Columns from the symbol's size and the quiet zone.
    void UpdateSize();

    std::u16string FData;
    int32_t FRows = 0;
    int32_t FColumns = 0;
    TQRCodeEncoding FEncoding = TQRCodeEncoding::qrAuto;
    int32_t FQuietZone = 4;
    T2DBooleanArray FElements;
    // True once FElements holds the encoding of the current Data and Encoding.
    bool FEncoded = false;
};
