#pragma once
// The symbol as files and as clipboard or drag data: PNG (1 bit, whole pixels per module),
// SVG (one path in modules) and PDF (the printable card), each with a quiet zone of four
// modules and a physical size; default file names; writing that never leaves a partial file.

#include "QrCard.h"
#include "QrRenderer.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QMimeData;
class QPrinter;
class TQrCheckedDevice;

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

// Whether the finished file may take the place of whatever already has its name. Never: only
// a free name is taken, at the very moment the file takes it (the command line without
// "--ueberschreiben", the window when nobody confirmed a replacement). Allowed: what has the
// name is replaced in one step. A symbolic link at the name is never followed: it counts as
// taken, and a replacement replaces the link itself.
enum class TQrReplace { Never, Allowed };

// A file written into a temporary file in its folder that takes its name only at Commit, so
// that no partial file is ever seen under the name. On Linux, where the file system allows,
// the temporary file has no name at all (O_TMPFILE) and vanishes with the process on any
// signal; elsewhere it is a hidden ".name.…~" beside the target.
class TQrAtomicFile {
  public:
    explicit TQrAtomicFile(const QString& path);
    ~TQrAtomicFile(); // an uncommitted temporary file goes
    TQrAtomicFile(const TQrAtomicFile&) = delete;
    TQrAtomicFile& operator=(const TQrAtomicFile&) = delete;

    // Opens the temporary file; false when the folder takes none (Commit then says why).
    bool Open();
    // Where to write, after a successful Open; stays valid until Commit. The first failed write
    // is remembered whatever a writer does with the device afterwards (QPdfWriter closes it).
    QIODevice* Device() const;
    // False once a write failed; flushes what is buffered first, so that a full disk is seen
    // while writing rather than at the end.
    bool Healthy();
    // Writes the rest to the disk and gives the file its name as replace allows. Empty text on
    // success, else the German message naming the file and the reason. No temporary file
    // remains either way.
    QString Commit(TQrReplace replace);

  private:
    QString Failure(const QString& systemMessage, bool noSpace);
    void Discard();

    QString fPath;
    std::unique_ptr<QFile> fFile;
    std::unique_ptr<TQrCheckedDevice> fDevice; // what writers see, in front of fFile
    int fHandle = -1;                          // the temporary file's descriptor on Linux
    QString fTemporaryName; // a named temporary file, where the folder takes no unnamed one
    int fOpenError = 0;     // why Open failed, on Linux
    QString fOpenMessage;   // why Open failed, elsewhere
};

// Writes bytes to path through a TQrAtomicFile: on failure neither a partial file nor a changed
// old file remains. Returns the empty text on success, else a German message naming the file
// and the reason.
QString WriteQrFileAtomically(const QString& path, const QByteArray& bytes,
                              TQrReplace replace = TQrReplace::Never);

// True when something has the name path: a file, a folder or a symbolic link, dangling too.
bool QrNameTaken(const QString& path);
// What a file or print dialog's confirmation covers once it closed on path: the dialog asks
// before replacing what it sees (a file, or a link to one), so that may be replaced; the link
// then, never the file it points to, which the user never saw named. A dangling link was not
// asked about: it stays, and the save is refused.
TQrReplace QrReplaceConfirmed(const QString& path);

// Test seam: called with the target's path right before a finished file takes its name, so
// that a test can create a file at that moment. Empty: nothing is called.
void SetQrBeforeCommitHook(std::function<void(const QString&)> hook);

// Prints card on printer, as the print dialog set it up. A PDF file chosen there is made in
// memory and written by WriteQrFileAtomically, so that a full disk leaves no truncated file,
// replacing only what the dialog confirmed (QrReplaceConfirmed);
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
