#pragma once
// Turns a payload into the black-and-white picture of its QR symbol, and the picture into the
// 200 × 200 bitmap that goes to the clipboard.
//
// The picture is square, S × S pixels, Format_ARGB32: dark modules 0xFF000000, everything else
// 0xFFFFFFFF. The symbol, with a quiet zone of 2 modules, starts at the top left corner; each
// module is S / Columns whole pixels, so a strip narrower than one module stays white at the
// right and at the bottom.

#include <QImage>
#include <QSizeF>

#include <cstdint>
#include <string>
#include <vector>

// Quiet zone, in modules, around every symbol the window shows.
inline constexpr int QrPictureQuietZone = 2;

// Size of the clipboard bitmap and where the picture lands in it: two white columns at the
// left, and the picture's last two target columns cut off at the right.
inline constexpr int QrClipboardSide = 200;
inline const QRect QrClipboardTarget{2, 0, 200, 200};

// S for an image control of the given size in logical pixels: the smaller side, rounded to the
// nearest whole number, a half to the even neighbour. Never negative.
int QrPictureSide(QSizeF controlSize);

// A white side × side picture.
QImage MakeBlankQrPicture(int side);

// The picture of the symbol of text (not empty) for an image control of controlSize. Returns a
// white picture and sets *hasSymbol false when no QR version holds the text.
QImage DrawQrCode(QSizeF controlSize, const std::u16string& text, bool* hasSymbol = nullptr);

// The clipboard bitmap: white, with the whole picture scaled without interpolation into
// QrClipboardTarget.
QImage MakeClipboardImage(const QImage& picture);

// A symbol's modules with its quiet zone, row by row; Side is 0 when no QR version holds the
// text.
struct TQrModules {
    int Side = 0;      // modules per side, quiet zone included
    int QuietZone = 0; // light modules on every side
    std::vector<uint8_t> Dark;

    bool IsBlack(int row, int column) const {
        return Dark[static_cast<size_t>(row) * static_cast<size_t>(Side) +
                    static_cast<size_t>(column)] != 0;
    }
    // Modules per side of the symbol itself, 21 to 177 (0 without a symbol).
    int SymbolSide() const { return Side == 0 ? 0 : Side - 2 * QuietZone; }
};

// The symbol of text (qrAuto, level L) with quietZone light modules around it.
TQrModules QrModulesOf(const std::u16string& text, int quietZone);

// The window's picture for a screen of devicePixelRatio: the geometry of DrawQrCode in logical
// pixels (side S, module side S / Columns from the top left), in ceil(S × ratio) device pixels,
// every module edge rounded to a whole device pixel so that no pixel is grey. The result
// carries a device pixel ratio of 1.
QImage DrawQrCodeForScreen(int side, const TQrModules& modules, double devicePixelRatio);
