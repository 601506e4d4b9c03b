#include "QrDecode.h"

#include <memory>
#include <zbar.h>

namespace qrtest {

std::optional<std::string> DecodeQr(const GreyImage& image) {
    using namespace zbar; // the C++ view of zbar's C header wraps it in this namespace
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height)) {
        return std::nullopt;
    }
    std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    // Binary mode: byte segments come back as they were written, not re-encoded as text.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);

    std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> zimage(zbar_image_create(),
                                                                        &zbar_image_destroy);
    zbar_image_set_format(zimage.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage.get(), static_cast<unsigned>(image.Width),
                        static_cast<unsigned>(image.Height));
    zbar_image_set_data(zimage.get(), image.Pixels.data(), image.Pixels.size(), nullptr);

    if (zbar_scan_image(scanner.get(), zimage.get()) != 1) {
        return std::nullopt;
    }
    const zbar_symbol_t* symbol = zbar_image_first_symbol(zimage.get());
    if (symbol == nullptr || zbar_symbol_get_type(symbol) != ZBAR_QRCODE) {
        return std::nullopt;
    }
    return std::string(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
}

} // namespace qrtest
