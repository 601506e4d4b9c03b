#pragma once
// Reading a QR picture back into the form, as a pipeline of small steps:
//
//   file, clipboard or drop  →  picture      LoadQrPicture, QrPictureFromMime
//   picture                  →  bytes        ScanQrPicture (zbar, binary mode)
//   bytes                    →  text         QrBytesToText (the encoder's byte rules)
//   text                     →  records      ParsePayload (payload/)
//   records                  →  form         the form page of the payload's kind (FormPages.h)
//
// Every step here is a pure function: it gives its value, or no value and a German message
// saying why. Nothing reaches the form unless every step before succeeded.

#include "PayloadParser.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QIODevice;
class QMimeData;

// A step's value, or its German message.
template <class T> struct TQrSchritt {
    std::optional<T> Wert;
    QString Message;
};

// Pictures with more pixels than this are refused from their header, before decoding.
inline constexpr qint64 QrMaxPicturePixels = 50'000'000;

// The file dialog's name filter: the formats a QR picture is opened from.
QString QrPictureFileFilter();

// Decodes a picture from a file or a device (PNG, JPEG, BMP, GIF, and whatever else Qt reads),
// refusing an unreadable or empty one and, from its header, one above QrMaxPicturePixels.
TQrSchritt<QImage> LoadQrPicture(const QString& path);
TQrSchritt<QImage> LoadQrPicture(QIODevice& device);

// The picture a clipboard or a drop offers: a local image file, else encoded image data (read
// through the guarded loader), else an image already decoded.
TQrSchritt<QImage> QrPictureFromMime(const QMimeData& mime);

// The bytes of the one QR symbol in the picture; no symbol or several are refused.
TQrSchritt<QByteArray> ScanQrPicture(const QImage& picture);

// The bytes of every QR symbol in the picture in reading order, rows from the top and codes in
// a row from the left, as on a printed sheet; only a picture without any is refused.
TQrSchritt<QList<QByteArray>> ScanQrPictureAlle(const QImage& picture);

// The text the encoder wrote these bytes from: after a UTF-8 byte-order mark, UTF-8; else UTF-8
// when the bytes are valid UTF-8 holding a character above U+00FF (the only case in which the
// encoder writes UTF-8 by itself); else ISO-8859-1, one character per byte.
TQrSchritt<std::u16string> QrBytesToText(const QByteArray& bytes);

// Picture → bytes → text → records.
TQrSchritt<TGelesenerPayload> ReadQrPicture(const QImage& picture);

// Text → records: the parser's refusal as the step's message.
TQrSchritt<TGelesenerPayload> ReadQrPayloadText(std::u16string_view text);

// What the user must know after a server payload was applied to the form: a guest date other
// than heute is named, since the code generated from the form is for today. Empty otherwise.
QString QrGastDatumHinweis(const TGelesenerPayload& payload, const QDate& heute);
