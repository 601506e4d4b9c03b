#pragma once
// Test helper: renders a module grid as an 8-bit grey image and reads it back with zbar,
// an independent decoder, in binary mode so that it returns the raw bytes of the symbol.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrtest {

// Row-major 8-bit grey pixels: 0 is black, 255 is white.
struct GreyImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
};

// Paints size × size modules, isBlack(row, column) true for a dark module, each module
// scale × scale pixels, inside a light border of quietZone modules on every side.
template <class IsBlack>
GreyImage RenderModules(int size, IsBlack isBlack, int scale = 4, int quietZone = 4) {
    GreyImage image;
    image.Width = image.Height = (size + 2 * quietZone) * scale;
    image.Pixels.assign(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height), 255);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            if (!isBlack(row, column)) {
                continue;
            }
            for (int dy = 0; dy < scale; ++dy) {
                const size_t y = static_cast<size_t>((row + quietZone) * scale + dy);
                const size_t x = static_cast<size_t>((column + quietZone) * scale);
                std::fill_n(image.Pixels.begin() + static_cast<ptrdiff_t>(y * image.Width + x),
                            scale, uint8_t{0});
            }
        }
    }
    return image;
}

// The bytes a byte-mode symbol of text carries, worked out independently of the encoder: one
// byte per code unit (ISO-8859-1, low eight bits), or UTF-8 with an unpaired surrogate as
// U+FFFD (EF BF BD).
std::string Latin1Bytes(std::u16string_view text);
std::string Utf8Bytes(std::u16string_view text);

// The raw bytes of the one QR symbol zbar finds in the image, or nothing when it finds none
// (or more than one).
std::optional<std::string> DecodeQr(const GreyImage& image);

} // namespace qrtest
