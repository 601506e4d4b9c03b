#pragma once
// The image control that shows the QR picture. It keeps the picture's geometry in logical
// pixels but paints the symbol at the screen's device pixel ratio, from a whole device pixel,
// so that a module edge never falls between two device pixels and nothing is smoothed grey.

#include "QrRenderer.h"

#include <QImage>
#include <QLabel>

#include <string>

class TQrImageLabel : public QLabel {
    Q_OBJECT

  public:
    explicit TQrImageLabel(QWidget* parent = nullptr);

    // Shows picture (S × S logical pixels, as DrawQrCode paints it) of the symbol of text;
    // text is empty for a white picture.
    void ShowQrPicture(const QImage& picture, const std::u16string& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The picture in device pixels for ratio, made again only when the ratio changes.
    const QImage& DevicePicture(double ratio);

    QImage fPicture;
    TQrModules fModules;
    QImage fDevicePicture;
    double fDeviceRatio = 0.0;
};
