// libFuzzer target: the QR symbol facade on arbitrary UTF-16 text (odd byte counts, unpaired
// surrogates and all), any of the six encodings and any quiet zone. Every read must agree with
// the facade's own invariants and with the module matrix of the same text.
//
// Input layout: byte 0 the quiet zone (value - 10, so -10 to 245: out-of-range values are
// ignored by the facade), byte 1 the encoding, the rest the text as little-endian code units; a
// trailing odd byte becomes a code unit of its own.

#include "QRCode.h"

#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::u16string TextFrom(const uint8_t* data, size_t size) {
    std::u16string text;
    text.reserve(size / 2 + 1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    if (size % 2 == 1) {
        text.push_back(static_cast<char16_t>(data[size - 1]));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const int32_t quietZone = static_cast<int32_t>(data[0]) - 10;
    const auto encoding = static_cast<TQRCodeEncoding>(data[1] % 6);
    const std::u16string text = TextFrom(data + 2, size - 2);

    TQRCodeSymbol symbol;
    symbol.SetData(text);
    symbol.SetEncoding(encoding);
    symbol.SetQuietZone(quietZone);

    const bool zoneTaken = quietZone >= 0 && quietZone <= 100;
    const int32_t zone = zoneTaken ? quietZone : 4;
    Require(symbol.QuietZone() == zone);
    Require(symbol.Data() == text);
    Require(symbol.Encoding() == encoding);

    // A new object that saw no change holds no symbol at all.
    const bool encoded = !text.empty() || encoding != TQRCodeEncoding::qrAuto || (zoneTaken && zone != 4);
    Require(symbol.Rows() == symbol.Columns());
    if (!encoded) {
        Require(symbol.Rows() == 0);
        return 0;
    }

    T2DBooleanArray modules;
    EncodeToModules(text, encoding, modules);
    const int32_t n = static_cast<int32_t>(modules.size());
    Require(n == 0 || (n >= 21 && n <= 177 && (n - 17) % 4 == 0));
    Require(symbol.Rows() == n + 2 * zone);

    for (int32_t row = -1; row <= symbol.Rows(); ++row) {
        for (int32_t column = -1; column <= symbol.Columns(); ++column) {
            const int32_t y = row - zone;
            const int32_t x = column - zone;
            const bool inside = x >= 0 && y >= 0 && x < n && y < n;
            Require(static_cast<size_t>(n) == (inside ? modules[static_cast<size_t>(x)].size()
                                                      : static_cast<size_t>(n)));
            const bool expected = inside && modules[static_cast<size_t>(x)][static_cast<size_t>(y)] != 0;
            Require(symbol.IsBlack(row, column) == expected);
        }
    }
    return 0;
}
