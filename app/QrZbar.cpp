/*
 * With zbar built in, a grey picture is copied into a tightly packed buffer and scanned for QR
 * symbols alone in binary mode, and each symbol's bytes are returned with the bounding rectangle
 * of its corner points. Without zbar, QrReaderAvailable is false and a scan finds nothing.
 * ScanQrSymbols runs the placed scan and keeps only the bytes.
 */
#include "QrZbar.h"

#include <QPolygonF>

#if KVEX_WITH_ZBAR

#include <algorithm>
#include <memory>
#include <vector>
#include <zbar.h>

bool QrReaderAvailable() {
    return true;
}

QList<TQrFund> ScanQrSymbolsPlaced(const QImage& picture) {
    using namespace zbar; // the C header, seen from C++, puts its names in this namespace
    QList<TQrFund> symbols;
    // A null picture or any other format gives an empty list with no conversion, since the copy
    // below takes exactly one byte per pixel.
    if (picture.isNull() || picture.format() != QImage::Format_Grayscale8) {
        return symbols;
    }
    const auto width = static_cast<std::size_t>(picture.width());
    const auto height = static_cast<std::size_t>(picture.height());
    // zbar wants rows without the padding a QImage scan line may carry.
    std::vector<unsigned char> pixels(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        const uchar* line = picture.constScanLine(static_cast<int>(y));
        std::copy(line, line + width, pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
    }

    // The deleters free the scanner and the image on every return, the early one after a failed
    // scan included.
    const std::unique_ptr<zbar_image_scanner_t, decltype(&zbar_image_scanner_destroy)> scanner(
        zbar_image_scanner_create(), &zbar_image_scanner_destroy);
    // Every symbology is switched off first and then QR alone on, so no other barcode is reported;
    // binary mode hands over the symbol's bytes without character set decoding.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    const std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> image(zbar_image_create(),
                                                                             &zbar_image_destroy);
    // Y800 is one 8-bit grey byte per pixel, the layout of the packed buffer; `pixels` is declared
    // before `image` and so outlives it, which is why no cleanup handler is passed.
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
    zbar_image_set_data(image.get(), pixels.data(), pixels.size(), nullptr);

    // zbar returns the number of symbols found, negative on error; zero or less ends with the
    // empty list.
    if (zbar_scan_image(scanner.get(), image.get()) <= 0) {
        return symbols;
    }
    for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image.get()); symbol != nullptr;
         symbol = zbar_symbol_next(symbol)) {
        if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE) {
            continue;
        }
        QPolygonF corners;
        // The corner points reported for the symbol; their bounding rectangle becomes the found
        // area.
        for (unsigned i = 0; i < zbar_symbol_get_loc_size(symbol); ++i) {
            corners << QPointF(zbar_symbol_get_loc_x(symbol, i), zbar_symbol_get_loc_y(symbol, i));
        }
        // The length is passed explicitly, so data holding zero bytes is kept whole.
        symbols.append({QByteArray(zbar_symbol_get_data(symbol),
                                   static_cast<qsizetype>(zbar_symbol_get_data_length(symbol))),
                        corners.boundingRect()});
    }
    return symbols;
}

#else

bool QrReaderAvailable() {
    return false;
}

QList<TQrFund> ScanQrSymbolsPlaced(const QImage&) {
    return {};
}

#endif

QList<QByteArray> ScanQrSymbols(const QImage& picture) {
    QList<QByteArray> symbols;
    for (const TQrFund& fund : ScanQrSymbolsPlaced(picture)) {
        symbols << fund.Bytes;
    }
    return symbols;
}
