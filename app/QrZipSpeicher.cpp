/*
 * Provides minizip's file callbacks over one TZipSpeicher, whose address travels as the opaque
 * pointer. Opening hands that same pointer back as the stream, so every callback works on the same
 * bytes and the same shared Position. Reads stop at the end, writes grow the array, and a seek may
 * never go past the end.
 */
#include "QrZipSpeicher.h"

#include <algorithm>
#include <cstring>

namespace {

// Serves for both opaque and stream, since Oeffnen returns opaque as the stream.
TZipSpeicher& Speicher(voidpf stream) {
    return *static_cast<TZipSpeicher*>(stream);
}

// The name is ignored and each opening restarts at 0. A write request on a store that is not
// Schreibbar returns null, which minizip treats as a failed open.
voidpf ZCALLBACK Oeffnen(voidpf opaque, const void* /*filename*/, int mode) {
    TZipSpeicher& s = Speicher(opaque);
    if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0 && !s.Schreibbar) {
        return nullptr;
    }
    s.Position = 0;
    return opaque;
}

uLong ZCALLBACK Lesen(voidpf /*opaque*/, voidpf stream, void* buf, uLong size) {
    TZipSpeicher& s = Speicher(stream);
    // The count is the bytes left, capped at size and floored at 0. With 100 bytes, Position 90
    // and size 32, 10 bytes are read; at or past the end, 0.
    const qint64 n = std::clamp<qint64>(s.Bytes.size() - s.Position, 0, static_cast<qint64>(size));
    if (n > 0) {
        std::memcpy(buf, s.Bytes.constData() + s.Position, static_cast<size_t>(n));
    }
    s.Position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK Schreiben(voidpf /*opaque*/, voidpf stream, const void* buf, uLong size) {
    TZipSpeicher& s = Speicher(stream);
    if (!s.Schreibbar) {
        return 0;
    }
    // Writing overwrites from Position and grows the array only as far as needed: 12 bytes,
    // Position 8, size 10 gives 18 bytes.
    const qint64 end = s.Position + static_cast<qint64>(size);
    if (end > s.Bytes.size()) {
        s.Bytes.resize(end);
    }
    std::memcpy(s.Bytes.data() + s.Position, buf, size);
    s.Position = end;
    return size;
}

ZPOS64_T ZCALLBACK Position(voidpf /*opaque*/, voidpf stream) {
    return static_cast<ZPOS64_T>(Speicher(stream).Position);
}

long ZCALLBACK Suchen(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    TZipSpeicher& s = Speicher(stream);
    qint64 basis = 0;
    // An unknown origin fails the seek with -1 and leaves Position as it was.
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        basis = s.Position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        basis = s.Bytes.size();
        break;
    default:
        return -1;
    }
    // Nothing lies beyond the end: an offset from a forged directory must not wrap around.
    if (offset > static_cast<ZPOS64_T>(s.Bytes.size()) ||
        basis + static_cast<qint64>(offset) > s.Bytes.size()) {
        return -1;
    }
    s.Position = basis + static_cast<qint64>(offset);
    return 0;
}

// The bytes belong to the TZipSpeicher, so closing releases nothing, and no error state is ever
// reported.
int ZCALLBACK Schliessen(voidpf /*opaque*/, voidpf /*stream*/) {
    return 0;
}

int ZCALLBACK Fehler(voidpf /*opaque*/, voidpf /*stream*/) {
    return 0;
}

} // namespace

// Only the address of speicher is kept, so it must stay alive as long as the zip opened with these
// functions.
zlib_filefunc64_def ZipSpeicherFunktionen(TZipSpeicher& speicher) {
    zlib_filefunc64_def funktionen{};
    funktionen.zopen64_file = Oeffnen;
    funktionen.zread_file = Lesen;
    funktionen.zwrite_file = Schreiben;
    funktionen.ztell64_file = Position;
    funktionen.zseek64_file = Suchen;
    funktionen.zclose_file = Schliessen;
    funktionen.zerror_file = Fehler;
    funktionen.opaque = &speicher;
    return funktionen;
}
