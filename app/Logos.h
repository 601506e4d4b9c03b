#pragma once
// The tool's own pictures, painted at run time so that no image file has to ship with it.

#include <QPixmap>
#include <QSize>

// The small logo of the title bands: a glider over a QR finder, side × side pixels, drawn with
// the given opacity (0 to 1) on a transparent background.
QPixmap MakeKvexLogo(int side, qreal opacity = 1.0);

// The maker's banner of the licence dialog.
QPixmap MakeTorvixBanner(QSize size);
