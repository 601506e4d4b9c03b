#include "QrImport.h"

#include "QrZbar.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace {

// Room for the largest picture let through (50 megapixels at four bytes each) and no more.
constexpr int kAllocationLimitMb = 256;
constexpr qint64 kAllocationLimitBytes = qint64{kAllocationLimitMb} * 1024 * 1024;

template <class T> TQrSchritt<T> Refused(const QString& message) {
    return {std::nullopt, message};
}

QString DateText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

TQrSchritt<QImage> ReadWith(QImageReader& reader, const QString& what) {
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    const QSize size = reader.size(); // from the header alone
    if (size.isValid() && qint64{size.width()} * size.height() > QrMaxPicturePixels) {
        return Refused<QImage>(QStringLiteral("%1 ist mit %2 × %3 Pixeln zu groß: höchstens "
                                              "50 Megapixel werden gelesen.")
                                   .arg(what)
                                   .arg(size.width())
                                   .arg(size.height()));
    }
    // A deep format (16 bits a channel) needs more than the limit below 50 megapixels; the
    // reader would refuse it only while decoding, and say no more than that it failed.
    const QImage::Format format = reader.imageFormat(); // from the header, where it tells
    if (size.isValid() && format != QImage::Format_Invalid) {
        const qint64 bitsPerLine =
            qint64{size.width()} * QImage::toPixelFormat(format).bitsPerPixel();
        const qint64 bytes = (bitsPerLine + 31) / 32 * 4 * size.height();
        if (bytes > kAllocationLimitBytes) {
            return Refused<QImage>(QStringLiteral("%1 ist mit %2 × %3 Pixeln in dieser Farbtiefe "
                                                  "zu groß: höchstens %4 MB Bilddaten werden "
                                                  "gelesen.")
                                       .arg(what)
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(kAllocationLimitMb));
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // The reader's own reason is English and technical; the user needs only the outcome.
        return Refused<QImage>(QStringLiteral("%1 ist kein lesbares Bild.").arg(what));
    }
    if (qint64{image.width()} * image.height() > QrMaxPicturePixels) {
        return Refused<QImage>(QStringLiteral("%1 ist zu groß: höchstens 50 Megapixel werden "
                                              "gelesen.")
                                   .arg(what));
    }
    return {image, {}};
}

// The picture in grey on a white margin: transparent pixels count as white, as on a page, and
// the margin gives a symbol cut close to its edge (ours keep only two modules) the quiet zone
// the reader looks for.
QImage GreyOnWhite(const QImage& picture) {
    QImage grey;
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        grey = flat.convertToFormat(QImage::Format_Grayscale8);
    } else {
        grey = picture.convertToFormat(QImage::Format_Grayscale8);
    }
    // From the shorter side, which bounds any symbol in the picture: from the longer one, a
    // long thin picture would get a margin, and a canvas, many times its own size.
    const int margin = std::max(16, std::min(grey.width(), grey.height()) / 8);
    QImage canvas(grey.width() + 2 * margin, grey.height() + 2 * margin, QImage::Format_Grayscale8);
    if (canvas.isNull()) {
        return canvas;
    }
    canvas.fill(255);
    for (int y = 0; y < grey.height(); ++y) {
        std::copy_n(grey.constScanLine(y), grey.width(), canvas.scanLine(y + margin) + margin);
    }
    return canvas;
}

} // namespace

QString QrPictureFileFilter() {
    return QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif);;Alle Dateien (*)");
}

TQrSchritt<QImage> LoadQrPicture(const QString& path) {
    const QString what = QStringLiteral("Die Datei \"%1\"").arg(QFileInfo(path).fileName());
    QFile file(path);
    if (!file.exists()) {
        return Refused<QImage>(QStringLiteral("%1 gibt es nicht.").arg(what));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return Refused<QImage>(QStringLiteral("%1 lässt sich nicht lesen.").arg(what));
    }
    if (file.size() == 0) {
        return Refused<QImage>(QStringLiteral("%1 ist leer.").arg(what));
    }
    QImageReader reader(&file);
    return ReadWith(reader, what);
}

TQrSchritt<QImage> LoadQrPicture(QIODevice& device) {
    QImageReader reader(&device);
    return ReadWith(reader, QStringLiteral("Das Bild"));
}

TQrSchritt<QImage> QrPictureFromMime(const QMimeData& mime) {
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) {
            return LoadQrPicture(url.toLocalFile());
        }
    }
    // Encoded data first: its header is checked before anything is decoded. Common formats
    // before exotic ones, and the next format when one cannot be read.
    QStringList formats = mime.formats().filter(QRegularExpression(QStringLiteral("^image/")));
    std::stable_partition(formats.begin(), formats.end(), [](const QString& format) {
        return QStringList{QStringLiteral("image/png"), QStringLiteral("image/bmp"),
                           QStringLiteral("image/jpeg"), QStringLiteral("image/gif")}
            .contains(format);
    });
    std::optional<TQrSchritt<QImage>> firstRefusal;
    for (const QString& format : formats) {
        QByteArray data = mime.data(format);
        if (data.isEmpty()) {
            continue;
        }
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TQrSchritt<QImage> picture = LoadQrPicture(buffer);
        if (picture.Wert) {
            return picture;
        }
        if (!firstRefusal) {
            firstRefusal = std::move(picture);
        }
    }
    if (mime.hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        if (qint64{image.width()} * image.height() > QrMaxPicturePixels) {
            return Refused<QImage>(
                QStringLiteral("Das Bild ist zu groß: höchstens 50 Megapixel werden gelesen."));
        }
        if (!image.isNull()) {
            return {image, {}};
        }
    }
    if (firstRefusal) {
        return *firstRefusal;
    }
    return Refused<QImage>(QStringLiteral("Hier ist kein Bild, aus dem ein QR-Code gelesen "
                                          "werden könnte."));
}

TQrSchritt<QByteArray> ScanQrPicture(const QImage& picture) {
    if (!QrReaderAvailable()) {
        return Refused<QByteArray>(
            QStringLiteral("Diese Ausgabe des Programms kann keine QR-Codes lesen."));
    }
    const QList<QByteArray> symbols = ScanQrSymbols(GreyOnWhite(picture));
    if (symbols.isEmpty()) {
        return Refused<QByteArray>(QStringLiteral("Im Bild wurde kein QR-Code gefunden."));
    }
    if (symbols.size() > 1) {
        return Refused<QByteArray>(QStringLiteral("Das Bild enthält %1 QR-Codes; es darf nur "
                                                  "einer sein.")
                                       .arg(symbols.size()));
    }
    return {symbols.front(), {}};
}

TQrSchritt<QList<QByteArray>> ScanQrPictureAlle(const QImage& picture) {
    if (!QrReaderAvailable()) {
        return Refused<QList<QByteArray>>(
            QStringLiteral("Diese Ausgabe des Programms kann keine QR-Codes lesen."));
    }
    QList<TQrFund> funde = ScanQrSymbolsPlaced(GreyOnWhite(picture));
    if (funde.isEmpty()) {
        return Refused<QList<QByteArray>>(QStringLiteral("Im Bild wurde kein QR-Code gefunden."));
    }
    // Reading order of a sheet: a code whose centre lies within half a code's height of a
    // row's first code belongs to that row; rows from the top, codes in a row from the left.
    std::sort(funde.begin(), funde.end(), [](const TQrFund& a, const TQrFund& b) {
        return a.Area.center().y() < b.Area.center().y();
    });
    QList<QList<TQrFund>> rows;
    for (const TQrFund& fund : funde) {
        if (rows.isEmpty() || fund.Area.center().y() > rows.last().first().Area.center().y() +
                                                           rows.last().first().Area.height() / 2) {
            rows.append(QList<TQrFund>());
        }
        rows.last().append(fund);
    }
    QList<QByteArray> codes;
    for (QList<TQrFund>& row : rows) {
        std::sort(row.begin(), row.end(), [](const TQrFund& a, const TQrFund& b) {
            return a.Area.center().x() < b.Area.center().x();
        });
        for (const TQrFund& fund : row) {
            codes << fund.Bytes;
        }
    }
    return {codes, {}};
}

TQrSchritt<std::u16string> QrBytesToText(const QByteArray& bytes) {
    static const QByteArray kBom("\xEF\xBB\xBF");
    const bool withBom = bytes.startsWith(kBom);
    // Stateless and without BOM handling of its own: the mark is dealt with here.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = utf8.decode(withBom ? bytes.mid(kBom.size()) : bytes);
    if (withBom) {
        if (utf8.hasError()) {
            return Refused<std::u16string>(
                QStringLiteral("Der QR-Code enthält kein gültiges UTF-8."));
        }
        return {decoded.toStdU16String(), {}};
    }
    const bool aboveLatin1 =
        std::any_of(decoded.begin(), decoded.end(), [](QChar c) { return c.unicode() > 0xFF; });
    if (!utf8.hasError() && aboveLatin1) {
        return {decoded.toStdU16String(), {}};
    }
    return {QString::fromLatin1(bytes).toStdU16String(), {}};
}

TQrSchritt<TGelesenerPayload> ReadQrPicture(const QImage& picture) {
    const TQrSchritt<QByteArray> bytes = ScanQrPicture(picture);
    if (!bytes.Wert) {
        return Refused<TGelesenerPayload>(bytes.Message);
    }
    const TQrSchritt<std::u16string> text = QrBytesToText(*bytes.Wert);
    if (!text.Wert) {
        return Refused<TGelesenerPayload>(text.Message);
    }
    return ReadQrPayloadText(*text.Wert);
}

TQrSchritt<TGelesenerPayload> ReadQrPayloadText(std::u16string_view text) {
    TPayloadLesung lesung = ParsePayload(text);
    if (!lesung.Payload) {
        return Refused<TGelesenerPayload>(QString::fromStdU16String(lesung.Message));
    }
    return {std::move(lesung.Payload), {}};
}

QString QrGastDatumHinweis(const TGelesenerPayload& payload, const QDate& heute) {
    if (!payload.GastDatum) {
        return {};
    }
    const QDate gast(payload.GastDatum->Jahr, payload.GastDatum->Monat, payload.GastDatum->Tag);
    if (gast == heute) {
        return {};
    }
    return QStringLiteral("Der Gastzugang im QR-Code %1 für den %2. Der angezeigte Code gilt "
                          "für heute, den %3.")
        .arg(gast < heute ? QStringLiteral("galt") : QStringLiteral("gilt"), DateText(gast),
             DateText(heute));
}
