/*
 * Shows the QR picture pixel-exact on any screen. ShowQrPicture stores the logical picture and its
 * modules and drops the cached device picture; paintEvent asks DevicePicture for a copy drawn at
 * the current ratio and paints it one to one from a rounded device pixel.
 */
#include "QrImageLabel.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

TQrImageLabel::TQrImageLabel(QWidget* parent) : QLabel(parent) {}

void TQrImageLabel::ShowQrPicture(const QImage& picture, const std::u16string& text) {
    fPicture = picture;
    fModules = text.empty() ? TQrModules{} : QrModulesOf(text, QrPictureQuietZone);
    // Resetting the cache makes the next paint rebuild it, even at an unchanged ratio.
    fDevicePicture = QImage();
    fDeviceRatio = 0.0;
    setPixmap(QPixmap::fromImage(picture));
}

const QImage& TQrImageLabel::DevicePicture(double ratio) {
    if (ratio != fDeviceRatio || fDevicePicture.isNull()) {
        // At ratio 1.0 logical and device pixels coincide, so the picture itself serves.
        fDevicePicture =
            ratio == 1.0 ? fPicture : DrawQrCodeForScreen(fPicture.width(), fModules, ratio);
        fDeviceRatio = ratio;
    }
    return fDevicePicture;
}

void TQrImageLabel::paintEvent(QPaintEvent* event) {
    if (fPicture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QImage& picture = DevicePicture(devicePixelRatioF());
    // Paint in device pixels from the nearest whole device pixel: a pure whole-pixel
    // translation copies the picture pixel for pixel, with no scaling and no smoothing.
    const QTransform toDevice = painter.deviceTransform();
    const QPointF origin = toDevice.map(QPointF(contentsRect().topLeft()));
    const QPointF snapped(std::round(origin.x()), std::round(origin.y()));
    // World times device transform leaves only the snapped translation: scale one, origin on a
    // whole device pixel.
    painter.setWorldTransform(QTransform::fromTranslate(snapped.x(), snapped.y()) *
                              toDevice.inverted());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(0, 0), picture);
}
