#include "Logos.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kSkyBlue(0x1f, 0x5f, 0xa8);
const QColor kSunYellow(0xf2, 0xb7, 0x05);

// A glider seen from above, nose pointing up-right, in a 100 × 100 box.
QPainterPath GliderPath() {
    QPainterPath path;
    path.moveTo(8, 62);  // left wing tip
    path.lineTo(52, 44); // wing root, leading edge
    path.lineTo(70, 18); // nose
    path.lineTo(62, 48); // wing root, trailing edge
    path.lineTo(94, 40); // right wing tip
    path.lineTo(60, 58);
    path.lineTo(50, 84); // tail
    path.lineTo(46, 60);
    path.closeSubpath();
    return path;
}

} // namespace

QPixmap MakeKvexLogo(int side, qreal opacity) {
    if (opacity < 1.0) {
        // Faded as a whole: layers faded one by one would show through each other and add up
        // where they overlap.
        QPixmap faded(side, side);
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, MakeKvexLogo(side));
        return faded;
    }
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 100.0, side / 100.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(kSkyBlue);
    painter.drawRoundedRect(QRectF(2, 2, 96, 96), 18, 18);

    // A finder square in the lower left corner says "QR".
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(12, 60, 28, 28));
    painter.setBrush(kSkyBlue);
    painter.drawRect(QRectF(16, 64, 20, 20));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(21, 69, 10, 10));

    painter.setBrush(kSunYellow);
    painter.drawPath(GliderPath());
    return pixmap;
}

QPixmap MakeTorvixBanner(QSize size) {
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, size.width(), 0);
    sky.setColorAt(0, kSkyBlue);
    sky.setColorAt(1, QColor(0x8c, 0xc4, 0xf0));
    painter.fillRect(pixmap.rect(), sky);

    const int logoSide = size.height() - 16;
    painter.drawPixmap(12, 8, MakeKvexLogo(logoSide));

    QFont font = painter.font();
    font.setPixelSize(size.height() / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect textRect(logoSide + 28, 0, size.width() - logoSide - 40, size.height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Torvix Vereinssoftware"));

    font.setPixelSize(size.height() / 7);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(textRect.adjusted(0, 0, 0, -8), Qt::AlignBottom | Qt::AlignRight,
                     QStringLiteral("Software für Modellflugvereine"));
    return pixmap;
}
