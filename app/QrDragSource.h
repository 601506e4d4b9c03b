#pragma once
// Lets the user drag the shown symbol out of the window. The picture itself ignores mouse
// hits, so the frame around it watches the presses; a drag that starts on the picture carries
// what the data function gives (a PNG and the payload text), or nothing starts.

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class QMimeData;
class QWidget;

class TQrDragSource : public QObject {
    Q_OBJECT

  public:
    // Watches frame, the parent of picture; data returns new drag data owned by the caller, or
    // null while there is nothing to drag.
    TQrDragSource(QWidget* frame, QWidget* picture, std::function<QMimeData*()> data);

    // How a drag runs. Empty (the default): QDrag with copy action. Tests record the data.
    void SetDragStarter(std::function<void(std::unique_ptr<QMimeData>)> starter);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void StartDrag();

    QWidget* fFrame;
    QWidget* fPicture;
    std::function<QMimeData*()> fData;
    std::function<void(std::unique_ptr<QMimeData>)> fStarter;
    QPoint fPressPosition;
    bool fPressed = false;
};
