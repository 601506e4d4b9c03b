#include "QrExport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QPaintEngine>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr double kMillimetresPerMetre = 1000.0;

struct TFormatInfo {
    TQrFileFormat Format;
    const char* Filter;
    const char* Suffix;
};

constexpr TFormatInfo kFormats[] = {
    {TQrFileFormat::Png, "PNG-Bild (*.png)", "png"},
    {TQrFileFormat::Svg, "SVG-Grafik (*.svg)", "svg"},
    {TQrFileFormat::Pdf, "PDF-Dokument (*.pdf)", "pdf"},
};

const TFormatInfo& InfoOf(TQrFileFormat format) {
    return *std::find_if(std::begin(kFormats), std::end(kFormats),
                         [format](const TFormatInfo& info) { return info.Format == format; });
}

// The symbol of modules again with a quiet zone of 4, whatever zone it came with.
int ExportSide(const TQrModules& modules) {
    return modules.SymbolSide() + 2 * QrExportQuietZone;
}
bool IsBlackInExport(const TQrModules& modules, int row, int column) {
    const int shift = QrExportQuietZone - modules.QuietZone;
    const int r = row - shift;
    const int c = column - shift;
    return r >= 0 && c >= 0 && r < modules.Side && c < modules.Side && modules.IsBlack(r, c);
}

QString Quoted(const QString& path) {
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

constexpr auto kNoSpace = "Auf dem Datenträger ist nicht genug Platz frei.";

// Why path cannot be written, in the user's words. A full disk is told by the failed write
// itself; the free space of the folder is only a guess for failures that say less.
QString SaveFailureReason(const QString& path, const QSaveFile& file, qint64 size, bool noSpace) {
    if (noSpace) {
        return QString::fromUtf8(kNoSpace);
    }
    const QFileInfo target(path);
    if (target.isDir()) {
        return QStringLiteral("Unter diesem Namen gibt es schon einen Ordner.");
    }
    // The nearest part of the path that exists tells what is wrong with the folder.
    QFileInfo folder(target.absolutePath());
    while (!folder.exists() && !folder.isRoot()) {
        folder = QFileInfo(folder.absolutePath());
    }
    if (!folder.isDir()) {
        return QStringLiteral("%1 ist eine Datei, kein Ordner.").arg(Quoted(folder.filePath()));
    }
    if (folder.absoluteFilePath() != target.absolutePath()) {
        return QStringLiteral("Den Ordner %1 gibt es nicht.").arg(Quoted(target.absolutePath()));
    }
    const QStorageInfo storage(folder.absoluteFilePath());
    if (storage.isValid() && storage.isReadOnly()) {
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    }
    if (!folder.isWritable()) {
        return QStringLiteral("Im Ordner %1 fehlt die Schreibberechtigung.")
            .arg(Quoted(folder.filePath()));
    }
    if (target.exists() && !target.isWritable()) {
        return QStringLiteral("Die vorhandene Datei ist schreibgeschützt.");
    }
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < size) {
        return QString::fromUtf8(kNoSpace);
    }
    return QStringLiteral("Die Datei konnte nicht geschrieben werden (Meldung des Systems: %1).")
        .arg(file.errorString());
}

QString SaveFailure(const QString& path, const QSaveFile& file, qint64 size, bool noSpace = false) {
    return QStringLiteral("Die Datei %1 konnte nicht gespeichert werden. %2")
        .arg(Quoted(path), SaveFailureReason(path, file, size, noSpace));
}

// Forces the written bytes onto the disk while the old file is still in place: a file system
// that finds out only then that it is full (a network share) must not replace it.
bool SyncToDisk(QSaveFile& file, bool* noSpace) {
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        *noSpace = errno == ENOSPC || errno == EDQUOT;
        return false;
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(noSpace);
#endif
    return true;
}

} // namespace

QStringList QrFileFilters() {
    QStringList filters;
    for (const TFormatInfo& info : kFormats) {
        filters << QString::fromUtf8(info.Filter);
    }
    return filters;
}

QString QrFileFilter(TQrFileFormat format) {
    return QString::fromUtf8(InfoOf(format).Filter);
}

TQrFileFormat QrFileFormatOfFilter(const QString& filter) {
    for (const TFormatInfo& info : kFormats) {
        if (filter == QString::fromUtf8(info.Filter)) {
            return info.Format;
        }
    }
    return TQrFileFormat::Png;
}

TQrFileFormat QrFileFormatOfPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const TFormatInfo& info : kFormats) {
        if (suffix == QLatin1String(info.Suffix)) {
            return info.Format;
        }
    }
    return TQrFileFormat::Png;
}

QString QrFileSuffix(TQrFileFormat format) {
    return QString::fromLatin1(InfoOf(format).Suffix);
}

namespace {

// Names Windows opens as a device whatever follows the first dot ("NUL.png", "lpt1.txt.png"),
// the digits ¹²³ counted too.
bool IstGeraetename(const QString& name) {
    static const QRegularExpression kGeraet(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9\u00B9\u00B2\u00B3]|LPT[0-9\u00B9\u00B2\u00B3])"
                       "[ .]*(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return kGeraet.match(name).hasMatch();
}

// Marks and overrides that reverse what follows: "gpj.exe" shown for "exe.jpg".
bool IstRichtungszeichen(QChar c) {
    const char16_t code = c.unicode();
    return code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

QString QrSafeFileBaseName(const QString& name, const QString& fallback) {
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (const QChar c : name) {
        const bool forbidden = c.category() == QChar::Other_Control || kForbidden.contains(c) ||
                               IstRichtungszeichen(c);
        safe += forbidden ? QChar(u'_') : c;
    }
    const auto isTrimmed = [](QChar c) { return c.isSpace() || c == u'.'; };
    while (!safe.isEmpty() && isTrimmed(safe.front())) {
        safe.remove(0, 1);
    }
    const auto cut = [&] {
        // Never half of a surrogate pair: it would reach the file system as a replacement mark.
        safe.truncate(safe.size() > 80 && safe.at(79).isHighSurrogate() ? 79 : 80);
        while (!safe.isEmpty() && isTrimmed(safe.back())) {
            safe.chop(1);
        }
    };
    cut();
    if (safe.isEmpty()) {
        return fallback;
    }
    // A leading "_" rather than a changed character: the name stays as the table has it, can
    // no longer be a device, and a command given the file ("rm -rf.png") takes it for no option.
    if (safe.startsWith(u'-') || IstGeraetename(safe)) {
        safe.prepend(u'_');
        cut();
    }
    return safe;
}

QImage QrSymbolImage(const TQrModules& modules, int modulePixels, double millimetres) {
    if (modules.Side == 0 || modulePixels <= 0) {
        return {};
    }
    const int side = ExportSide(modules);
    QImage image(side * modulePixels, side * modulePixels, QImage::Format_Mono);
    if (image.isNull()) {
        return image;
    }
    // Index 0 black, 1 white: a grey-scale PNG of bit depth 1.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    // Each module row is drawn once into its first pixel line and copied to the others.
    const auto lineBytes = static_cast<size_t>(image.bytesPerLine());
    for (int row = 0; row < side; ++row) {
        const int top = row * modulePixels;
        for (int column = 0; column < side; ++column) {
            if (IsBlackInExport(modules, row, column)) {
                for (int x = column * modulePixels; x < (column + 1) * modulePixels; ++x) {
                    image.setPixel(x, top, 0);
                }
            }
        }
        for (int y = top + 1; y < top + modulePixels; ++y) {
            std::memcpy(image.scanLine(y), image.constScanLine(top), lineBytes);
        }
    }
    if (millimetres > 0) {
        const double symbolPixels = static_cast<double>(modules.SymbolSide()) * modulePixels;
        const int perMetre =
            static_cast<int>(std::lround(symbolPixels * kMillimetresPerMetre / millimetres));
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
    }
    return image;
}

QByteArray QrPngBytes(const TQrModules& modules, int modulePixels, double millimetres) {
    const QImage image = QrSymbolImage(modules, modulePixels, millimetres);
    if (image.isNull()) {
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        return {};
    }
    return png;
}

QByteArray QrSvgBytes(const TQrModules& modules, double millimetres) {
    if (modules.Side == 0 || millimetres <= 0) {
        return {};
    }
    const int side = ExportSide(modules);
    const QString size =
        QString::number(millimetres * side / modules.SymbolSide(), 'f', 3) + QStringLiteral("mm");
    // One path: a run of dark modules in a row is one closed rectangle of height 1.
    QByteArray path;
    for (int row = 0; row < side; ++row) {
        int column = 0;
        while (column < side) {
            if (!IsBlackInExport(modules, row, column)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < side && IsBlackInExport(modules, row, column)) {
                ++column;
            }
            path += 'M' + QByteArray::number(start) + ' ' + QByteArray::number(row) + 'h' +
                    QByteArray::number(column - start) + "v1h-" +
                    QByteArray::number(column - start) + 'z';
        }
    }
    QByteArray svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + size.toLatin1() +
           "\" height=\"" + size.toLatin1() + "\" viewBox=\"0 0 " + QByteArray::number(side) + ' ' +
           QByteArray::number(side) + "\" shape-rendering=\"crispEdges\">\n";
    svg += "<rect width=\"" + QByteArray::number(side) + "\" height=\"" + QByteArray::number(side) +
           "\" fill=\"#fff\"/>\n";
    svg += "<path fill=\"#000\" d=\"" + path + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}

QByteArray QrFileBytes(const TQrSaveRequest& request, const TQrCard& card) {
    const double millimetres =
        std::clamp(request.SymbolMillimetres, QrCardMinMillimetres, QrCardMaxMillimetres);
    switch (request.Format) {
    case TQrFileFormat::Png:
        return QrPngBytes(QrModulesOf(card.Payload, QrExportQuietZone),
                          std::clamp(request.ModulePixels, QrMinModulePixels, QrMaxModulePixels),
                          millimetres);
    case TQrFileFormat::Svg:
        return QrSvgBytes(QrModulesOf(card.Payload, QrExportQuietZone), millimetres);
    case TQrFileFormat::Pdf: {
        TQrCard sized = card;
        sized.SymbolMillimetres = millimetres;
        return QrCardPdf(sized);
    }
    }
    return {};
}

QString WriteQrFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered: a buffered write succeeds into memory, and the error of the real write at
    // close would be lost, the empty file linked into place all the same.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return SaveFailure(path, file, bytes.size());
    }
    bool noSpace = false;
    qint64 written = 0;
    while (written < bytes.size() && file.error() == QFileDevice::NoError) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) {
            break;
        }
        written += step;
    }
    if (written != bytes.size() || file.error() != QFileDevice::NoError) {
        // Qt reports a full disk on write as a resource error.
        noSpace = file.error() == QFileDevice::ResourceError;
    } else if (SyncToDisk(file, &noSpace) && file.commit()) {
        return {};
    }
    const QString message = SaveFailure(path, file, bytes.size(), noSpace);
    file.cancelWriting();
    return message;
}

QString PrintQrCardTo(QPrinter& printer, const TQrCard& card) {
    // The preview paints through a picture engine of its own, whatever output was chosen.
    const bool toPdfFile = printer.outputFormat() == QPrinter::PdfFormat &&
                           !printer.outputFileName().isEmpty() &&
                           printer.paintEngine()->type() == QPaintEngine::Pdf;
    if (toPdfFile) {
        const QString path = printer.outputFileName();
        const QByteArray pdf = QrCardPdf(card, printer.pageLayout(), printer.resolution());
        return pdf.isEmpty() ? QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.")
                                   .arg(Quoted(path))
                             : WriteQrFileAtomically(path, pdf);
    }
    if (!PrintQrCard(printer, card)) {
        return QStringLiteral("Der Drucker „%1“ hat den Auftrag nicht angenommen.")
            .arg(printer.printerName());
    }
    return {};
}

bool QrClipboardKeepsPicture(int pictureSide, int columns) {
    if (pictureSide <= 0 || columns <= 0) {
        return false;
    }
    const int moduleSide = pictureSide / columns;
    return moduleSide * QrClipboardSide >= 2 * pictureSide;
}

QImage QrClipboardImage(const QImage& picture, const TQrModules& modules) {
    if (modules.Side == 0 || QrClipboardKeepsPicture(picture.width(), modules.Side)) {
        return MakeClipboardImage(picture);
    }
    const int modulePixels = std::max(2, QrClipboardSide / ExportSide(modules));
    return QrSymbolImage(modules, modulePixels, 0).convertToFormat(QImage::Format_ARGB32);
}

QMimeData* QrMimeData(const std::u16string& text) {
    const TQrModules modules = QrModulesOf(text, QrExportQuietZone);
    const QByteArray png = QrPngBytes(modules, QrDefaultModulePixels, QrCardDefaultMillimetres);
    if (png.isEmpty()) {
        return nullptr;
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    data->setImageData(QImage::fromData(png, "png"));
    data->setText(QString::fromStdU16String(text));
    return data;
}
