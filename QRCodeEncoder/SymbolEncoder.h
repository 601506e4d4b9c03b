#pragma once

// Text to finished symbol without the result record: the encoding the facade, sheets and the
// command line run, into room the caller keeps, so that a loop of encodings allocates nothing.

#include "Encoder.h"

#include <cstdint>
#include <string>
#include <vector>

// Room for one symbol of any version with everything its encoding works in. Allocated once, for
// version 40, by the constructor; every later encoding reuses it.
class TSymbolBuffer {
  public:
    TSymbolBuffer();

    // Modules per side of the last symbol; 0 when the last text gave none.
    int32_t Size() const { return FSize; }
    int32_t Version() const { return FVersion; }
    TMode Mode() const { return FMode; }
    int32_t MaskPattern() const { return FMaskPattern; }
    // Column x (0 to Size() - 1) of the last symbol: Size() bytes, row y at [y], 1 for dark.
    const uint8_t* Column(int32_t x) const {
        return FModules.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(FSize);
    }
    bool IsDark(int32_t x, int32_t y) const { return Column(x)[y] != 0; }

  private:
    friend bool EncodeSymbol(const std::u16string& text, TQRCodeEncoding encoding,
                             TSymbolBuffer& buffer);

    int32_t FSize = 0;
    int32_t FVersion = 0;
    TMode FMode = TMode::qmTerminator;
    int32_t FMaskPattern = -1;
    std::vector<uint8_t> FModules;   // column by column
    std::vector<uint8_t> FData;      // data codewords
    std::vector<uint8_t> FCodewords; // interleaved data and error correction, then zeros
    std::vector<uint64_t> FBaseRows; // unmasked symbol, format cells light
    std::vector<uint64_t> FBaseColumns;
    std::vector<uint64_t> FRows; // under the mask being tried
    std::vector<uint64_t> FColumns;
};

// Encodes text at level L into buffer: the very symbol TEncoder::EncodeText records, bit for
// bit. False, with buffer.Size() 0, when no version holds the text. After one encoding of each
// version the buffer allocates nothing.
bool EncodeSymbol(const std::u16string& text, TQRCodeEncoding encoding, TSymbolBuffer& buffer);
