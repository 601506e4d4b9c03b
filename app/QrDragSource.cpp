/*
 * Turns a left-button press on the picture, followed by a move of at least the platform's drag
 * distance, into a drag of data built at that moment. The event filter on the frame keeps the
 * press state. StartDrag asks the data function, hands the result to the starter when one is set,
 * and otherwise runs a QDrag showing a 96-pixel-wide copy of the image.
 */
#include "QrDragSource.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include <memory>

TQrDragSource::TQrDragSource(QWidget* frame, QWidget* picture, std::function<QMimeData*()> data)
    : QObject(frame), fFrame(frame), fPicture(picture), fData(std::move(data)) {
    // The frame, not the picture, receives the mouse events; being the frame's child, this object
    // is destroyed with it.
    fFrame->installEventFilter(this);
}

void TQrDragSource::SetDragStarter(std::function<void(std::unique_ptr<QMimeData>)> starter) {
    fStarter = std::move(starter);
}

bool TQrDragSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched != fFrame) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Picture's geometry is in the frame's coordinates because the frame is its parent, so the
        // press position can be tested against it directly.
        fPressed = mouse->button() == Qt::LeftButton &&
                   fPicture->geometry().contains(mouse->position().toPoint());
        fPressPosition = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (fPressed && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - fPressPosition).manhattanLength() >=
                QApplication::startDragDistance()) {
            fPressed = false;
            StartDrag();
            // Returning true consumes the move that started the drag.
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        fPressed = false;
        break;
    default:
        break;
    }
    return false;
}

void TQrDragSource::StartDrag() {
    // A null from the data function means nothing to drag; the unique_ptr owns the data until it
    // is handed on.
    std::unique_ptr<QMimeData> data(fData ? fData() : nullptr);
    if (!data) {
        return;
    }
    if (fStarter) {
        fStarter(std::move(data));
        return;
    }
    auto* drag = new QDrag(fFrame);
    const QImage image = qvariant_cast<QImage>(data->imageData());
    drag->setPixmap(QPixmap::fromImage(image).scaledToWidth(96, Qt::FastTransformation));
    // The QDrag takes ownership of the data, so the unique_ptr lets go of it.
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction);
}
