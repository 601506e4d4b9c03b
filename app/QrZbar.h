#pragma once
// The one place that calls the zbar library: finds the QR symbols in a grey picture and returns
// the raw bytes of each, exactly as the symbol carries them (binary mode, no character set
// guessing). A build configured with KVEX_WITH_ZBAR=OFF compiles zbar out: then no reader is
// available and every scan finds nothing.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>

// Whether this build can read QR symbols at all.
bool QrReaderAvailable();

// A symbol found: its bytes and where it lies in the picture.
struct TQrFund {
    QByteArray Bytes;
    QRectF Area;
};
QList<TQrFund> ScanQrSymbolsPlaced(const QImage& picture);

// The bytes of every QR symbol in `picture` (Format_Grayscale8, dark modules dark), in the
// order zbar reports them; empty when there is none or no reader.
QList<QByteArray> ScanQrSymbols(const QImage& picture);
