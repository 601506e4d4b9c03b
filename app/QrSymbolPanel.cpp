#include "QrSymbolPanel.h"

#include "Accessibility.h"
#include "FormStyle.h"
#include "Logos.h"
#include "QrDragSource.h"
#include "QrExport.h"
#include "QrRenderer.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPayloadLabelHeight = 48;

} // namespace

TQrSymbolPanel::TQrSymbolPanel(QWidget* parent) : QGroupBox(QStringLiteral("QR Code"), parent) {
    gbQRCode = this;
    setObjectName(QStringLiteral("gbQRCode"));

    lbBigQrCodeCaption = new QLabel(QString::fromUtf8(QrArtInfo(TPayloadArt::paFtp).Caption));
    lbBigQrCodeCaption->setObjectName(QStringLiteral("lbBigQrCodeCaption"));
    KVEXLogo = new QLabel;
    KVEXLogo->setObjectName(QStringLiteral("KVEXLogo"));
    KVEXLogo->setPixmap(MakeKvexLogo(FormLogoSide, 0.4));
    KVEXLogo->setAccessibleName(QStringLiteral("KVEX Logo"));
    QFrame* band = NewTitleBand(lbBigQrCodeCaption, KVEXLogo, this);

    rctQR = new QFrame(this);
    rctQR->setObjectName(QStringLiteral("rctQR"));
    rctQR->setFrameShape(QFrame::NoFrame); // a drawn border would add to the 5-pixel padding
    ImageBigFtpCode = new TQrImageLabel(rctQR);
    ImageBigFtpCode->setObjectName(QStringLiteral("ImageBigFtpCode"));
    // Shown at its natural size from the top left: one picture pixel per screen pixel.
    ImageBigFtpCode->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImageBigFtpCode->setScaledContents(false);
    ImageBigFtpCode->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ImageBigFtpCode->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImageBigFtpCode->setAccessibleName(QStringLiteral("QR Code"));
    ImageBigFtpCode->setAccessibleDescription(NoQrPictureDescription());
    auto* frameLayout = new QVBoxLayout(rctQR);
    frameLayout->setContentsMargins(5, 5, 5, 5);
    frameLayout->addWidget(ImageBigFtpCode);

    // The payload text can be selected and copied. Its area is 48 high and grows with longer
    // texts up to a quarter of the QR area; beyond that, and for a word wider than the area, it
    // scrolls, so that no part of the payload is ever cut off.
    lbQRText = new QLabel;
    lbQRText->setObjectName(QStringLiteral("lbQRText"));
    lbQRText->setTextFormat(Qt::PlainText); // a payload is never markup
    lbQRText->setAlignment(Qt::AlignCenter);
    lbQRText->setWordWrap(true);
    lbQRText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fQrTextScroll = new QScrollArea(this);
    fQrTextScroll->setObjectName(QStringLiteral("scrQRText"));
    fQrTextScroll->setFrameShape(QFrame::NoFrame);
    fQrTextScroll->setFocusPolicy(Qt::NoFocus);
    fQrTextScroll->setWidget(lbQRText);
    fQrTextScroll->setFixedHeight(kPayloadLabelHeight);

    auto* layout = NewBoxLayout(this);
    layout->addWidget(band);
    layout->addWidget(rctQR, 1);
    layout->addWidget(fQrTextScroll);

    fDragSource = new TQrDragSource(rctQR, ImageBigFtpCode, [this]() -> QMimeData* {
        return fShown ? QrMimeData(fBuild.Payload) : nullptr;
    });
    // The picture follows the image control, whose size follows the window; the payload text
    // follows the panel.
    ImageBigFtpCode->installEventFilter(this);
    fQrTextScroll->installEventFilter(this);
}

bool TQrSymbolPanel::Show(const TQrBuild& build) {
    fBuild = build;
    if (!fBuild.HasSymbol() || !DrawQrCode()) {
        fBuild.Payload.clear();
        Clear();
    } else {
        SetShown(true);
        ImageBigFtpCode->setAccessibleDescription(
            QrPictureDescription(lbBigQrCodeCaption->text(), fBuild.Subject));
    }
    lbQRText->setText(QString::fromStdU16String(fBuild.Payload));
    FitPayloadText();
    return fShown;
}

void TQrSymbolPanel::Clear() {
    fPicture.fill(Qt::white);
    SetQrPicture(fPicture);
    SetShown(false);
    lbQRText->clear();
    ImageBigFtpCode->setAccessibleDescription(NoQrPictureDescription());
    FitPayloadText();
}

void TQrSymbolPanel::SetCaption(const QString& caption) {
    lbBigQrCodeCaption->setText(caption);
}

void TQrSymbolPanel::Redraw() {
    // A shown symbol is drawn again at the new size rather than left as a white picture that
    // "Kopiere QR Grafik" would still copy.
    if (fShown && DrawQrCode()) {
        return;
    }
    ResetQrImage();
}

void TQrSymbolPanel::ResetQrImage() {
    SetQrPicture(MakeBlankQrPicture(QrPictureSide(ImageBigFtpCode->size())));
}

bool TQrSymbolPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == ImageBigFtpCode) {
            emit PictureResized();
        } else if (watched == fQrTextScroll) {
            FitPayloadText();
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TQrSymbolPanel::resizeEvent(QResizeEvent* event) {
    FitPayloadText();
    QGroupBox::resizeEvent(event);
}

bool TQrSymbolPanel::DrawQrCode() {
    bool hasSymbol = false;
    const QImage picture = ::DrawQrCode(ImageBigFtpCode->size(), fBuild.Payload, &hasSymbol);
    SetQrPicture(picture, hasSymbol ? fBuild.Payload : std::u16string());
    return hasSymbol;
}

void TQrSymbolPanel::SetQrPicture(const QImage& picture, const std::u16string& text) {
    fPicture = picture;
    ImageBigFtpCode->ShowQrPicture(fPicture, text);
}

void TQrSymbolPanel::SetShown(bool shown) {
    fShown = shown;
    emit SymbolShownChanged(shown);
}

// Sizes the payload label to hold every line of its text: lines wrap at the area's width, and a
// word wider than the area widens the label. The area follows the label's height between 48
// pixels and a quarter of the QR area, and scrolls where the label is larger.
void TQrSymbolPanel::FitPayloadText() {
    const int most = std::max(kPayloadLabelHeight, height() / 4);
    const int barHeight = fQrTextScroll->horizontalScrollBar()->sizeHint().height();
    const int longestWord = lbQRText->minimumSizeHint().width();
    const auto layOut = [&](int areaWidth, int* labelWidth, int* labelHeight) {
        *labelWidth = std::max(areaWidth, longestWord);
        *labelHeight = lbQRText->heightForWidth(*labelWidth);
        return *labelHeight + (*labelWidth > areaWidth ? barHeight : 0);
    };
    int labelWidth = 0;
    int labelHeight = 0;
    int areaHeight = layOut(fQrTextScroll->width(), &labelWidth, &labelHeight);
    if (areaHeight > most) {
        // The vertical scroll bar takes its width from the lines.
        const int barWidth = fQrTextScroll->verticalScrollBar()->sizeHint().width();
        layOut(fQrTextScroll->width() - barWidth, &labelWidth, &labelHeight);
    }
    areaHeight = std::clamp(areaHeight, kPayloadLabelHeight, most);
    fQrTextScroll->setFixedHeight(areaHeight);
    const int shown = areaHeight - (labelWidth > fQrTextScroll->width() ? barHeight : 0);
    lbQRText->resize(labelWidth, std::max(labelHeight, shown));
}
