// libFuzzer target: the way a picture file takes through "--lesen" and "QR-Code öffnen…":
// bytes → image (with its size limits) → every QR symbol zbar finds → text → parser. Hostile
// files must end in a message, never in a crash, a hang or an allocation past the limits.

#include "QrImport.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 kMaxScannedPixels = 1'000'000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Image plugins (JPEG, GIF) load through the application object; no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const TQrSchritt<QImage> picture = LoadQrPicture(buffer);
    if (!picture.Wert) {
        if (picture.Message.isEmpty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    const qint64 pixels = qint64{picture.Wert->width()} * picture.Wert->height();
    if (pixels > QrMaxPicturePixels) {
        std::abort();
    }
    // Scanning takes time in proportion to the pixels, seconds for the largest picture let
    // through: the limits are what is tested here, the scan on pictures a fuzzer can vary.
    if (pixels > kMaxScannedPixels) {
        return 0;
    }
    const TQrSchritt<QList<QByteArray>> codes = ScanQrPictureAlle(*picture.Wert);
    for (const QByteArray& code : codes.Wert.value_or(QList<QByteArray>{})) {
        const TQrSchritt<std::u16string> text = QrBytesToText(code);
        if (text.Wert) {
            (void)ReadQrPayloadText(*text.Wert);
        }
    }
    return 0;
}
