/*
 * Paints QR symbols as square black-and-white pictures. DrawQrCode encodes the text with
 * TQRCodeSymbol and fills each module as a block of whole pixels. MakeClipboardImage scales such a
 * picture into the clipboard bitmap. QrModulesOf captures the module grid once, so
 * DrawQrCodeForScreen can paint it for any device pixel ratio without encoding again.
 */
#include "QrRenderer.h"

#include "QRCode.h"

#include <QPainter>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Fills module (row, column) of size moduleSide from the top left corner.
void FillModule(QImage& picture, int row, int column, int moduleSide, QRgb colour) {
    for (int y = row * moduleSide; y < (row + 1) * moduleSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        std::fill(line + column * moduleSide, line + (column + 1) * moduleSide, colour);
    }
}

} // namespace

int QrPictureSide(QSizeF controlSize) {
    // The smaller side, with negative values clamped to 0.
    const double side = std::max(0.0, std::min(controlSize.width(), controlSize.height()));
    // nearbyint follows the rounding mode; make sure it is the default, to nearest even.
    const int savedMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // Rounds half to even: 2.5 gives 2, 3.5 gives 4, 101.5 gives 102.
    const double rounded = std::nearbyint(side);
    // Restores the caller's rounding mode.
    std::fesetround(savedMode);
    return static_cast<int>(rounded);
}

QImage MakeBlankQrPicture(int side) {
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(kWhite);
    return picture;
}

QImage DrawQrCode(QSizeF controlSize, const std::u16string& text, bool* hasSymbol) {
    const int side = QrPictureSide(controlSize);
    QImage picture = MakeBlankQrPicture(side);

    TQRCodeSymbol symbol;
    symbol.SetData(text);
    symbol.SetEncoding(TQRCodeEncoding::qrAuto);
    symbol.SetQuietZone(QrPictureQuietZone);

    // A text no version holds leaves the facade with its quiet zone alone.
    const bool symbolFound = symbol.Columns() > 2 * QrPictureQuietZone;
    if (hasSymbol != nullptr) {
        *hasSymbol = symbolFound;
    }
    if (!symbolFound || picture.isNull()) {
        return picture;
    }

    // Rows equals Columns, so the modules are square; MX = 0 paints nothing.
    const int moduleSide = side / symbol.Columns();
    for (int row = 0; row < symbol.Rows(); ++row) {
        for (int column = 0; column < symbol.Columns(); ++column) {
            FillModule(picture, row, column, moduleSide,
                       symbol.IsBlack(row, column) ? kBlack : kWhite);
        }
    }
    return picture;
}

QImage MakeClipboardImage(const QImage& picture) {
    QImage bitmap(QrClipboardSide, QrClipboardSide, QImage::Format_ARGB32);
    bitmap.fill(kWhite);
    QPainter painter(&bitmap);
    // Nearest neighbour: every target pixel takes one source pixel, no grey edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Source replaces the white pixels instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QrClipboardTarget, picture);
    return bitmap;
}

TQrModules QrModulesOf(const std::u16string& text, int quietZone) {
    TQrModules modules;
    TQRCodeSymbol symbol;
    symbol.SetData(text);
    symbol.SetEncoding(TQRCodeEncoding::qrAuto);
    symbol.SetQuietZone(quietZone);
    // The same test as DrawQrCode. Side stays 0 and Dark stays empty.
    if (symbol.Columns() <= 2 * quietZone) {
        return modules;
    }
    modules.Side = symbol.Columns();
    modules.QuietZone = quietZone;
    modules.Dark.resize(static_cast<size_t>(modules.Side) * static_cast<size_t>(modules.Side));
    for (int row = 0; row < modules.Side; ++row) {
        for (int column = 0; column < modules.Side; ++column) {
            // Row-major storage, the layout IsBlack reads.
            modules.Dark[static_cast<size_t>(row * modules.Side + column)] =
                symbol.IsBlack(row, column) ? 1 : 0;
        }
    }
    return modules;
}

QImage DrawQrCodeForScreen(int side, const TQrModules& modules, double devicePixelRatio) {
    // For example, side 100 at ratio 1.5 gives 150 device pixels.
    const int deviceSide = static_cast<int>(std::ceil(side * devicePixelRatio));
    QImage picture = MakeBlankQrPicture(deviceSide);
    if (modules.Side == 0 || picture.isNull()) {
        return picture;
    }
    // Whole logical pixels per module, as in DrawQrCode.
    const int moduleSide = side / modules.Side;
    // Module edge k in device pixels; edges of neighbours meet exactly, so nothing is blended.
    const auto edge = [&](int k) {
        // Example: side 100 with 29 modules gives moduleSide 3. At ratio 1.5, edge(1) =
        // lround(4.5) = 5 and edge(2) = 9, so neighbouring modules are 5 and 4 pixels wide.
        return static_cast<int>(std::lround(k * moduleSide * devicePixelRatio));
    };
    for (int row = 0; row < modules.Side; ++row) {
        for (int column = 0; column < modules.Side; ++column) {
            // Light modules keep the white from the blank picture.
            if (!modules.IsBlack(row, column)) {
                continue;
            }
            for (int y = edge(row); y < edge(row + 1); ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                std::fill(line + edge(column), line + edge(column + 1), kBlack);
            }
        }
    }
    return picture;
}
