#pragma once
// "QR Code": the area that shows a code. Under a title band with the code's caption, the
// picture of its symbol (drawn again whenever the picture's size changes) and the payload text,
// which grows and scrolls so that no part of it is ever cut off. A shown symbol can be dragged
// out of the picture. The panel holds the code last built, shown or cleared.

#include "FormPages.h"
#include "QrBuild.h"
#include "QrImageLabel.h"

#include <QGroupBox>
#include <QImage>

#include <string>

class QFrame;
class QLabel;
class QScrollArea;
class TQrDragSource;

struct TQrPanelControls {
    QGroupBox* gbQRCode = nullptr;
    QLabel* lbBigQrCodeCaption = nullptr;
    QLabel* KVEXLogo = nullptr;
    QFrame* rctQR = nullptr;
    TQrImageLabel* ImageBigFtpCode = nullptr;
    QLabel* lbQRText = nullptr;
};

class TQrSymbolPanel : public QGroupBox, public TQrPanelControls {
    Q_OBJECT

  public:
    explicit TQrSymbolPanel(QWidget* parent);

    // Keeps build as the code last built and shows its symbol with its payload; a build without
    // a symbol clears the picture. True when a symbol is shown.
    bool Show(const TQrBuild& build);
    // White picture, empty payload text; the code last built is kept.
    void Clear();
    void SetCaption(const QString& caption);
    // The symbol again at the picture's present size, or a white picture without a symbol.
    void Redraw();
    // A white picture of the picture's present size.
    void ResetQrImage();

    bool SymbolShown() const { return fShown; }
    // The code last built; its payload is empty after a refused build.
    const TQrBuild& LastBuild() const { return fBuild; }
    // The picture shown: S × S, white while no symbol is shown.
    const QImage& Picture() const { return fPicture; }
    TQrDragSource* DragSource() const { return fDragSource; }

  signals:
    // A symbol was shown, or the shown one cleared: what needs a symbol follows.
    void SymbolShownChanged(bool shown);
    // The picture changed its size (the window was resized).
    void PictureResized();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool DrawQrCode();
    void SetQrPicture(const QImage& picture, const std::u16string& text = {});
    void SetShown(bool shown);
    void FitPayloadText();

    TQrBuild fBuild;
    QImage fPicture;
    bool fShown = false;
    QScrollArea* fQrTextScroll = nullptr;
    TQrDragSource* fDragSource = nullptr;
};
