#pragma once
// The symbol as files and as clipboard or drag data: PNG (1 bit, whole pixels per module),
// SVG (one path in modules) and PDF (the printable card), each with a quiet zone of four
// modules and a physical size; default file names; writing that never leaves a partial file.

#include "QrCard.h"
#include "QrRenderer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>

class QMimeData;
class QPrinter;

inline constexpr int QrExportQuietZone = 4;
// Pixels per module of a saved or dragged PNG, 2 to 40.
inline constexpr int QrDefaultModulePixels = 10;
inline constexpr int QrMinModulePixels = 2;
inline constexpr int QrMaxModulePixels = 40;

enum class TQrFileFormat { Png, Svg, Pdf };

// What "Speichern unter…" writes: the file, its format, the symbol's printed side in
// millimetres (quiet zone excluded) and, for PNG, the pixels per module.
struct TQrSaveRequest {
    QString Path;
    TQrFileFormat Format = TQrFileFormat::Png;
    double SymbolMillimetres = QrCardDefaultMillimetres;
    int ModulePixels = QrDefaultModulePixels;
};

// The save dialog's filters, PNG first, and the format a filter or a file name stands for.
QStringList QrFileFilters();
QString QrFileFilter(TQrFileFormat format);
TQrFileFormat QrFileFormatOfFilter(const QString& filter);
// The format of a file name by its suffix (case-blind); PNG for any other suffix.
TQrFileFormat QrFileFormatOfPath(const QString& path);
QString QrFileSuffix(TQrFileFormat format);

// A file name without folder and suffix made from name: characters that no file system takes
// ("/ \ : * ? " < > |", control characters) and the bidirectional marks and overrides become
// "_", outer blanks and dots go, at most 80 characters; a name that begins with "-" or that
// Windows takes for a device (CON, PRN, AUX, NUL, COM0–9, LPT0–9, any case, with any
// extension) gets a leading "_". fallback when nothing is left.
QString QrSafeFileBaseName(const QString& name, const QString& fallback);

// The symbol of modules (quiet zone 4) in 1-bit black and white, modulePixels per module; its
// resolution makes the symbol millimetres wide. Null without a symbol.
QImage QrSymbolImage(const TQrModules& modules, int modulePixels, double millimetres);
QByteArray QrPngBytes(const TQrModules& modules, int modulePixels, double millimetres);

// An SVG of modules (quiet zone 4): a white square and one black path, viewBox in modules,
// width and height in millimetres so that the symbol is millimetres wide, crisp edges.
QByteArray QrSvgBytes(const TQrModules& modules, double millimetres);

// The bytes of the file request asks for, from the card (its payload gives the symbol). Empty
// when no QR version holds the payload.
QByteArray QrFileBytes(const TQrSaveRequest& request, const TQrCard& card);

// Writes bytes to path through a temporary file that replaces path only when all is written:
// on failure neither a partial file nor a changed old file remains. Returns the empty text on
// success, else a German message naming the file and the reason.
QString WriteQrFileAtomically(const QString& path, const QByteArray& bytes);

// Prints card on printer, as the print dialog set it up. A PDF file chosen there is made in
// memory and written by WriteQrFileAtomically, so that a full disk leaves no truncated file;
// a printer (or the print preview) is painted on directly. Returns the empty text on success,
// else a German message naming the file or the printer.
QString PrintQrCardTo(QPrinter& printer, const TQrCard& card);

// What "Kopiere QR Grafik" puts on the clipboard for picture (the window's S × S picture of
// the symbol of modules, quiet zone 2). The 200 × 200 bitmap while it gets at least two pixels
// per module: MX × 200 ≥ 2 × S with MX = S / Columns (whole pixels). Otherwise the symbol alone
// with a quiet zone of 4: k = max(2, 200 / (N + 8)) pixels per module, (N + 8) × k pixels per
// side, N the symbol's modules per side.
QImage QrClipboardImage(const QImage& picture, const TQrModules& modules);
bool QrClipboardKeepsPicture(int pictureSide, int columns);

// Drag data of the symbol of text: the PNG a saved file holds at the defaults ("image/png" and
// an image) and the payload as plain text. Null without a symbol.
QMimeData* QrMimeData(const std::u16string& text);
