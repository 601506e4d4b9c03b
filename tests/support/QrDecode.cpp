/*
 * Reads back test QR images and computes the bytes they should hold. DecodeQr sets zbar up to find
 * QR codes only, in binary mode, hands it the grey pixels as an 8-bit image, and returns the bytes
 * of a symbol only when the scan finds exactly one. Latin1Bytes and Utf8Bytes build the expected
 * byte strings without using the encoder.
 */
#include "QrDecode.h"

#include <memory>
#include <zbar.h>

namespace qrtest {

std::optional<std::string> DecodeQr(const GreyImage& image) {
    using namespace zbar; // the C++ view of zbar's C header wraps it in this namespace
    // A pixel count other than Width × Height would make zbar read past the buffer or misread
    // rows, so it is rejected first.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() !=
            static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height)) {
        return std::nullopt;
    }
    // The destroy functions as deleters free the scanner and image on every return path.
    std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    // Every symbology is switched off first and then only QR is switched back on.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // Binary mode: byte segments come back as they were written, not re-encoded as text.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);

    std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> zimage(zbar_image_create(),
                                                                        &zbar_image_destroy);
    // Y800 is 8-bit greyscale with one byte per pixel, matching GreyImage.
    zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage.get(), static_cast<unsigned>(image.Width),
                        static_cast<unsigned>(image.Height));
    // A null cleanup handler means zbar does not free the pixels, which stay owned by the caller's
    // image.
    zbar_image_set_data(zimage.get(), image.Pixels.data(), image.Pixels.size(), nullptr);

    // zbar_scan_image returns the symbol count, so zero, several or an error all yield nothing.
    if (zbar_scan_image(scanner.get(), zimage.get()) != 1) {
        return std::nullopt;
    }
    const zbar_symbol_t* symbol = zbar_image_first_symbol(zimage.get());
    if (symbol == nullptr || zbar_symbol_get_type(symbol) != ZBAR_QRCODE) {
        return std::nullopt;
    }
    // Building from pointer and length keeps any NUL bytes inside the data.
    return std::string(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
}

std::string Latin1Bytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) {
        // Only the low byte survives, e.g. 'ä' U+00E4 becomes 0xE4 and U+20AC becomes 0xAC.
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

std::string Utf8Bytes(std::u16string_view text) {
    std::string bytes;
    // Encodes one code point in 1 to 4 bytes, e.g. U+00F6: 0xC0|(0xF6>>6) = 0xC3, then 0x80|0x36 =
    // 0xB6.
    const auto put = [&bytes](uint32_t c) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (c >> 18));
            bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units
            // are consumed.
            put(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            ++i;
        } else {
            // A lone high or low surrogate becomes U+FFFD, written as EF BF BD.
            put(high || low ? 0xFFFD : unit);
        }
    }
    return bytes;
}

} // namespace qrtest
