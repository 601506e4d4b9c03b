#include "QrDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

QSpinBox* NewMillimetreBox(double millimetres, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QStringLiteral("sbQrMillimeter"));
    box->setRange(static_cast<int>(QrCardMinMillimetres), static_cast<int>(QrCardMaxMillimetres));
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(static_cast<int>(std::lround(millimetres)));
    box->setAccessibleName(QStringLiteral("Größe des QR-Codes in Millimetern"));
    return box;
}

// Qt's file dialog that turns the typed name into the file actually written before it accepts,
// so that its question before overwriting is about that file (a name like "St. Peter" has a
// suffix of its own, which the dialog's default suffix leaves alone).
class TQrSaveDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QString typed = selectedFiles().value(0);
        TQrFileFormat format = TQrFileFormat::Png;
        const QString path = QrSavePath(typed, QrFileFormatOfFilter(selectedNameFilter()), &format);
        if (!typed.isEmpty() && !QFileInfo(typed).isDir() && path != typed) {
            // The suffix goes onto the name as typed: selectFile would leave a focused field.
            auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name != nullptr && !name->text().isEmpty() && typed.endsWith(name->text())) {
                name->setText(name->text() + path.mid(typed.size()));
            } else {
                selectFile(path);
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

QString QrSavePath(const QString& typed, TQrFileFormat filterFormat, TQrFileFormat* format) {
    const QString suffix = QFileInfo(typed).suffix().toLower();
    if (suffix == QrFileSuffix(QrFileFormatOfPath(typed))) {
        *format = QrFileFormatOfPath(typed);
        return typed;
    }
    *format = filterFormat;
    return typed + QLatin1Char('.') + QrFileSuffix(filterFormat);
}

std::optional<TQrSaveRequest> AskQrSaveRequest(QWidget* parent, const TQrSaveRequest& proposal) {
    TQrSaveDialog dialog(parent, QStringLiteral("QR-Code speichern unter"));
    // Qt's own dialog: the fields for size and module pixels go into its layout.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QrFileFilters());
    dialog.selectNameFilter(QrFileFilter(proposal.Format));
    dialog.selectFile(proposal.Path);
    // A name typed without suffix gets the chosen format's, inside the dialog: the file it
    // then asks about before overwriting is the one that gets written.
    dialog.setDefaultSuffix(QrFileSuffix(proposal.Format));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         dialog.setDefaultSuffix(QrFileSuffix(QrFileFormatOfFilter(filter)));
                     });

    QSpinBox* millimetres = NewMillimetreBox(proposal.SymbolMillimetres, &dialog);
    auto* modulePixels = new QSpinBox(&dialog);
    modulePixels->setObjectName(QStringLiteral("sbQrModulPixel"));
    modulePixels->setRange(QrMinModulePixels, QrMaxModulePixels);
    modulePixels->setSuffix(QStringLiteral(" px"));
    modulePixels->setValue(proposal.ModulePixels);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        auto* sizeLabel = new QLabel(QStringLiteral("Größe des Codes:"), &dialog);
        sizeLabel->setBuddy(millimetres);
        grid->addWidget(sizeLabel, row, 0);
        grid->addWidget(millimetres, row, 1);
        auto* pixelLabel = new QLabel(QStringLiteral("Pixel je Modul (PNG):"), &dialog);
        pixelLabel->setBuddy(modulePixels);
        grid->addWidget(pixelLabel, row + 1, 0);
        grid->addWidget(modulePixels, row + 1, 1);
    }

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    TQrSaveRequest request;
    request.Path = QrSavePath(dialog.selectedFiles().constFirst(),
                              QrFileFormatOfFilter(dialog.selectedNameFilter()), &request.Format);
    request.SymbolMillimetres = millimetres->value();
    request.ModulePixels = modulePixels->value();
    return request;
}

std::optional<QString> ExecQrPrintPreview(QWidget* parent, QPrinter& printer, TQrCard& card) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Druckvorschau: ") + card.Caption);
    QString failure;
    QObject::connect(
        &dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [&card, &failure](QPrinter* target) { failure = PrintQrCardTo(*target, card); });
    // The size field leads the preview's own tool bar, where it never folds away.
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        QSpinBox* millimetres = NewMillimetreBox(card.SymbolMillimetres, bar);
        auto* label = new QLabel(QStringLiteral("Größe des Codes: "), bar);
        label->setBuddy(millimetres);
        QAction* first = bar->actions().isEmpty() ? nullptr : bar->actions().constFirst();
        bar->insertWidget(first, label);
        bar->insertWidget(first, millimetres);
        bar->insertSeparator(first);
        QObject::connect(millimetres, &QSpinBox::valueChanged, &dialog,
                         [&card, preview](int value) {
                             card.SymbolMillimetres = value;
                             if (preview != nullptr) {
                                 preview->updatePreview();
                             }
                         });
        // Wide enough for the whole tool bar, print button included.
        dialog.resize(std::max(dialog.sizeHint().width(), bar->sizeHint().width() + 24),
                      std::max(dialog.sizeHint().height(), 760));
    }
    // The preview paints through the same signal; the dialog is accepted only after printing.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return failure;
}
