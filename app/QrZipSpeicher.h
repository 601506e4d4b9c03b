#pragma once
// A zip held in memory for minizip: an .xlsx or .ods table is read, the blank workbook written,
// through minizip's file functions over a byte array, so no file is touched on any system.

#include <QByteArray>

#include <minizip/ioapi.h>

struct TZipSpeicher {
    QByteArray Bytes; // the zip read from, or growing as minizip writes
    qint64 Position = 0;
    bool Schreibbar = false; // false: minizip's request to open for writing is refused
};

// minizip's file functions over speicher, which must outlive the zip opened with them.
zlib_filefunc64_def ZipSpeicherFunktionen(TZipSpeicher& speicher);
