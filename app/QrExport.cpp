/*
 * Turns a symbol into file bytes (PNG, SVG, or the card's PDF) and writes them so that the target
 * name either gets the whole new file or keeps what it had. It also builds the clipboard image and
 * the drag data. Every export redraws the symbol with the export quiet zone through ExportSide and
 * IsBlackInExport, whatever zone the modules came with. TQrAtomicFile writes through a
 * TQrCheckedDevice into an unnamed or hidden temporary file beside the target. Open comes first,
 * then writes to Device, then Commit; Commit, or the destructor, ends with Discard, which removes
 * any temporary. Failures become messages for the user from SaveFailureReason.
 */
#include "QrExport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QPaintEngine>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// Turns pixels per millimetre into the dots per metre that QImage stores.
constexpr double kMillimetresPerMetre = 1000.0;

struct TFormatInfo {
    TQrFileFormat Format;
    const char* Filter;
    const char* Suffix;
};

// The order here is the order of the dialog's filters; an unknown filter or suffix falls back to
// Png, the first entry.
constexpr TFormatInfo kFormats[] = {
    {TQrFileFormat::Png, "PNG-Bild (*.png)", "png"},
    {TQrFileFormat::Svg, "SVG-Grafik (*.svg)", "svg"},
    {TQrFileFormat::Pdf, "PDF-Dokument (*.pdf)", "pdf"},
};

// Precondition: format has an entry in kFormats, because the result of find_if is dereferenced as
// it is.
const TFormatInfo& InfoOf(TQrFileFormat format) {
    return *std::find_if(std::begin(kFormats), std::end(kFormats),
                         [format](const TFormatInfo& info) { return info.Format == format; });
}

// The symbol of modules again with a quiet zone of 4, whatever zone it came with.
int ExportSide(const TQrModules& modules) {
    // With the zone of 4, a symbol side of 21 becomes 29 on each axis.
    return modules.SymbolSide() + 2 * QrExportQuietZone;
}
bool IsBlackInExport(const TQrModules& modules, int row, int column) {
    // Shift moves export coordinates onto the module grid, whatever zone it carries. For modules
    // built with zone 0 the shift is 4, so export cell (4,4) is grid cell (0,0); cells outside the
    // grid are white.
    const int shift = QrExportQuietZone - modules.QuietZone;
    const int r = row - shift;
    const int c = column - shift;
    return r >= 0 && c >= 0 && r < modules.Side && c < modules.Side && modules.IsBlack(r, c);
}

// Native separators and German quotation marks, as each message shows a path.
QString Quoted(const QString& path) {
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

constexpr auto kNoSpace = "Auf dem Datenträger ist nicht genug Platz frei.";

// Why path cannot be written, in the user's words. A full disk is told by the failed write
// itself; the free space of the folder is only a guess for failures that say less.
QString SaveFailureReason(const QString& path, const QString& systemError, qint64 size,
                          bool noSpace) {
    // A write that itself reported a full disk beats every guess below.
    if (noSpace) {
        return QString::fromUtf8(kNoSpace);
    }
    const QFileInfo target(path);
    if (target.isDir() && !target.isSymLink()) {
        return QStringLiteral("Unter diesem Namen gibt es schon einen Ordner.");
    }
    // The nearest part of the path that exists tells what is wrong with the folder.
    QFileInfo folder(target.absolutePath());
    // Climbs to the nearest existing ancestor, stopping at the root.
    while (!folder.exists() && !folder.isRoot()) {
        folder = QFileInfo(folder.absolutePath());
    }
    if (!folder.isDir()) {
        return QStringLiteral("%1 ist eine Datei, kein Ordner.").arg(Quoted(folder.filePath()));
    }
    // The nearest existing folder is not the target's own, so some folder on the way is missing;
    // the message names the target's folder.
    if (folder.absoluteFilePath() != target.absolutePath()) {
        return QStringLiteral("Den Ordner %1 gibt es nicht.").arg(Quoted(target.absolutePath()));
    }
    const QStorageInfo storage(folder.absoluteFilePath());
    // The order of the checks matters: a read-only volume explains a folder without write
    // permission, so it is tested first.
    if (storage.isValid() && storage.isReadOnly()) {
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    }
    if (!folder.isWritable()) {
        return QStringLiteral("Im Ordner %1 fehlt die Schreibberechtigung.")
            .arg(Quoted(folder.filePath()));
    }
    // A symbolic link is left out because the link itself is replaced, not the file it points to.
    if (target.exists() && !target.isSymLink() && !target.isWritable()) {
        return QStringLiteral("Die vorhandene Datei ist schreibgeschützt.");
    }
    // A negative bytesAvailable means unknown; size is what had been accepted for writing before
    // the failure.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < size) {
        return QString::fromUtf8(kNoSpace);
    }
    // When nothing else explains the failure, the system's own message is passed on.
    return QStringLiteral("Die Datei konnte nicht geschrieben werden (Meldung des Systems: %1).")
        .arg(systemError);
}

QString SaveFailure(const QString& path, const QString& systemError, qint64 size,
                    bool noSpace = false) {
    return QStringLiteral("Die Datei %1 konnte nicht gespeichert werden. %2")
        .arg(Quoted(path), SaveFailureReason(path, systemError, size, noSpace));
}

// Link is true when a symbolic link now stands under the name.
QString TakenMeanwhile(const QString& path, bool link = false) {
    if (link) {
        return QStringLiteral("Unter dem Namen %1 steht ein Verweis (symbolischer Link); er "
                              "bleibt, wie er ist, und es wird nichts dorthin geschrieben.")
            .arg(Quoted(path));
    }
    return QStringLiteral("Die Datei %1 ist inzwischen entstanden; sie bleibt, wie sie ist.")
        .arg(Quoted(path));
}

#ifdef Q_OS_LINUX
bool IsNoSpace(int error) {
    // EDQUOT, a full quota, counts as a full disk as well.
    return error == ENOSPC || error == EDQUOT;
}
#endif

std::function<void(const QString&)>& BeforeCommitHook() {
    // A function-local static, empty by default, so it exists before any hook is set.
    static std::function<void(const QString&)> hook;
    return hook;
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

// Only an exact match of a filter text counts; anything else is Png.
TQrFileFormat QrFileFormatOfFilter(const QString& filter) {
    for (const TFormatInfo& info : kFormats) {
        if (filter == QString::fromUtf8(info.Filter)) {
            return info.Format;
        }
    }
    return TQrFileFormat::Png;
}

TQrFileFormat QrFileFormatOfPath(const QString& path) {
    // The suffix is compared in lower case, so "Karte.PDF" gives Pdf; "St. Peter" has the suffix "
    // Peter" and gives Png.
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
    // 0x061C and 0x200E/0x200F are marks, 0x202A to 0x202E embeddings and overrides, 0x2066 to
    // 0x2069 isolates.
    return code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

QString QrSafeFileBaseName(const QString& name, const QString& fallback) {
    // The characters Windows forbids in names, and the slash.
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    // Each UTF-16 unit is kept or replaced by "_", so the length stays the same until the cut.
    for (const QChar c : name) {
        const bool forbidden = c.category() == QChar::Other_Control || kForbidden.contains(c) ||
                               IstRichtungszeichen(c);
        safe += forbidden ? QChar(u'_') : c;
    }
    const auto isTrimmed = [](QChar c) { return c.isSpace() || c == u'.'; };
    // Leading spaces and dots go, so the name cannot become hidden: "..abc" gives "abc".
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
        // Empty or all-dot names such as "" or "..." get the fallback.
        return fallback;
    }
    // A leading "_" rather than a changed character: the name stays as the table has it, can
    // no longer be a device, and a command given the file ("rm -rf.png") takes it for no option.
    if (safe.startsWith(u'-') || IstGeraetename(safe)) {
        safe.prepend(u'_');
        // The prefix can push the name past 80 units again, hence a second cut: "-x" gives "_-x",
        // "CON" gives "_CON".
        cut();
    }
    return safe;
}

QImage QrSymbolImage(const TQrModules& modules, int modulePixels, double millimetres) {
    // An empty image means nothing to export: no symbol, or no pixels per module.
    if (modules.Side == 0 || modulePixels <= 0) {
        return {};
    }
    const int side = ExportSide(modules);
    // One bit per pixel; an export side of 29 at 10 pixels per module gives 290 by 290.
    QImage image(side * modulePixels, side * modulePixels, QImage::Format_Mono);
    // A null image here means the allocation failed, for instance at a very large size.
    if (image.isNull()) {
        return image;
    }
    // Index 0 black, 1 white: a grey-scale PNG of bit depth 1.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Index 1 is white, so the whole picture, quiet zone included, starts white.
    image.fill(1);
    // Each module row is drawn once into its first pixel line and copied to the others.
    const auto lineBytes = static_cast<size_t>(image.bytesPerLine());
    for (int row = 0; row < side; ++row) {
        const int top = row * modulePixels;
        for (int column = 0; column < side; ++column) {
            if (IsBlackInExport(modules, row, column)) {
                for (int x = column * modulePixels; x < (column + 1) * modulePixels; ++x) {
                    // Only the first pixel line of the module row is set; the copy below fills the
                    // rest.
                    image.setPixel(x, top, 0);
                }
            }
        }
        for (int y = top + 1; y < top + modulePixels; ++y) {
            // The whole line is copied byte for byte, padding included, which is the same for
            // every line.
            std::memcpy(image.scanLine(y), image.constScanLine(top), lineBytes);
        }
    }
    if (millimetres > 0) {
        // The physical size covers the symbol without its quiet zone: 21 modules at 10 pixels over
        // 50 mm give lround(210 × 1000 / 50) = 4200 dots per metre.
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
    // Empty bytes when there is no image or the PNG writer fails.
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
    // Empty bytes for no symbol or for a size that is not positive.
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
    // The viewBox counts modules, so one user unit is one module while width and height fix the
    // physical size.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + size.toLatin1() +
           "\" height=\"" + size.toLatin1() + "\" viewBox=\"0 0 " + QByteArray::number(side) + ' ' +
           QByteArray::number(side) + "\" shape-rendering=\"crispEdges\">\n";
    // The white square under the path makes the quiet zone part of the picture rather than a
    // transparent area.
    svg += "<rect width=\"" + QByteArray::number(side) + "\" height=\"" + QByteArray::number(side) +
           "\" fill=\"#fff\"/>\n";
    svg += "<path fill=\"#000\" d=\"" + path + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}

QByteArray QrFileBytes(const TQrSaveRequest& request, const TQrCard& card) {
    // The size is clamped for every format, the pixels per module for PNG only.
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
        // The copy carries the clamped size to the PDF and leaves the caller's card unchanged.
        TQrCard sized = card;
        sized.SymbolMillimetres = millimetres;
        return QrCardPdf(sized);
    }
    }
    // Reached only by a value outside the three formats.
    return {};
}

// Collects small writes into large ones and remembers the first failure: a writer that closes
// its device (QPdfWriter does) must not clear the error before the file is committed.
class TQrCheckedDevice final : public QIODevice {
  public:
    // Opens itself at construction, so a writer can write at once without opening it.
    explicit TQrCheckedDevice(QFile& file) : fFile(file) { open(QIODevice::WriteOnly); }

    bool Failed() const { return fFailed; }
    bool NoSpace() const { return fNoSpace; }
    QString Error() const { return fError; }
    qint64 Written() const { return fWritten; }

    // Hands what is collected to the file; false once any write failed.
    bool Drain() {
        // Writes nothing new once failed, since WriteThrough stops at the first failure, so the
        // error kept is the first one.
        WriteThrough(fBuffer.constData(), fBuffer.size());
        fBuffer.clear();
        if (!fFailed && !fFile.flush()) {
            Fail();
        }
        return !fFailed;
    }

  protected:
    // Reading is not supported.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // Collected bytes go out first when the new piece would push them past kChunk: 60000
        // collected plus 10000 more exceed 65536, so the 60000 are written and the 10000 are
        // collected.
        if (fFailed || (fBuffer.size() + size > kChunk && !Drain())) {
            return -1;
        }
        // A large piece goes straight on: a file made in memory is never copied once more.
        if (size >= kChunk) {
            WriteThrough(data, size);
        } else {
            fBuffer.append(data, size);
        }
        // Written counts every accepted byte, collected ones included; the failure message
        // compares it with the free space.
        fWritten += size;
        // WriteThrough can fail partway, so the result is checked again.
        return fFailed ? -1 : size;
    }

  private:
    static constexpr qsizetype kChunk = 1 << 16;
    QFile& fFile;
    QByteArray fBuffer;
    qint64 fWritten = 0;
    bool fFailed = false;
    bool fNoSpace = false;
    QString fError;

    void Fail() {
        fFailed = true;
        // Qt reports a full disk on write as a resource error.
        fNoSpace = fFile.error() == QFileDevice::ResourceError;
        fError = fFile.errorString();
    }
    void WriteThrough(const char* data, qint64 size) {
        qint64 done = 0;
        while (!fFailed && done < size) {
            // QFile may write less than asked; the loop resumes where it stopped, and a step of
            // zero or less ends it as a failure.
            const qint64 step = fFile.write(data + done, size - done);
            if (step <= 0) {
                Fail();
            } else {
                done += step;
            }
        }
    }
};

// Nothing touches the disk until Open.
TQrAtomicFile::TQrAtomicFile(const QString& path) : fPath(path) {}

TQrAtomicFile::~TQrAtomicFile() {
    // Anything not committed is thrown away, the temporary included.
    Discard();
}

void TQrAtomicFile::Discard() {
    // The device goes first because it refers to the file; the QFile goes before the descriptor,
    // which it does not close; the temporary name is removed last.
    fDevice.reset();
    if (fFile) {
        fFile->close();
        fFile.reset();
    }
#ifdef Q_OS_LINUX
    if (fHandle >= 0) {
        ::close(fHandle);
        fHandle = -1;
    }
#endif
    if (!fTemporaryName.isEmpty()) {
        QFile::remove(fTemporaryName);
        fTemporaryName.clear();
    }
}

QString TQrAtomicFile::Failure(const QString& systemMessage, bool noSpace) {
    // Written is read before Discard destroys the device.
    const qint64 written = fDevice ? fDevice->Written() : 0;
    Discard();
    return SaveFailure(fPath, systemMessage, written, noSpace);
}

namespace {

// A hidden name beside target that nothing has yet, for a temporary file or link.
QString TemporaryNameBeside(const QString& target) {
    const QFileInfo info(target);
    // A dot, up to 40 characters of the file name, a dot, 8 random hex digits and a tilde, such as
    // ".Karte.png.0a1b2c3d~". Freedom of the name is not checked here; callers create with
    // exclusive flags and try again on a clash.
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2~")
            .arg(info.fileName().left(40))
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

} // namespace

#ifdef Q_OS_LINUX

namespace {

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// Links the unnamed file fd to path; never replaces anything at path.
int LinkUnnamed(int fd, const QByteArray& path) {
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    // linkat through /proc/self/fd with AT_SYMLINK_FOLLOW links the file the descriptor refers to;
    // a taken path fails with EEXIST.
    if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    // ENOENT here means /proc is not there, so the second way is tried.
    if (errno != ENOENT) {
        return errno;
    }
    // Without /proc: the descriptor itself, which needs a privilege an ordinary user lacks.
    return ::linkat(fd, "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Interrupts and terminations wait while held, for steps that must not be parted.
class TSignalsHeld {
  public:
    TSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            sigaddset(&held, signal);
        }
        // The previous mask is kept, and the destructor puts it back, so held signals arrive after
        // the protected steps.
        pthread_sigmask(SIG_BLOCK, &held, &fBefore);
    }
    ~TSignalsHeld() { pthread_sigmask(SIG_SETMASK, &fBefore, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

  private:
    sigset_t fBefore{};
};

// Renames from to to only when to is free; 0 or the error.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
    // RENAME_NOREPLACE fails with EEXIST when to already exists.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL or ENOSYS means the flag is not supported here, so the hard link is tried.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without the flag: a hard link, which never replaces either.
    if (::link(from.constData(), to.constData()) != 0) {
        return errno;
    }
    ::unlink(from.constData());
    return 0;
}

} // namespace

bool TQrAtomicFile::Open() {
    const QFileInfo target(fPath);
    const QByteArray folder = Native(target.absolutePath());
    // An old file's permissions stay with its name, as an editor keeps them.
    mode_t mode = 0666;
    struct stat old {};
    // lstat does not follow links, so a symbolic link keeps the default mode; an old regular file
    // the user may not write ends Open with that error.
    if (::lstat(Native(target.absoluteFilePath()).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::access(Native(target.absoluteFilePath()).constData(), W_OK) != 0) {
            fOpenError = errno;
            return false;
        }
        // All permission bits are kept, setuid, setgid and sticky included.
        mode = old.st_mode & 07777;
    }
    // O_TMPFILE makes a file without a name in the folder; it vanishes if it is never linked.
    fHandle = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    // These errors mean the file system offers no unnamed files: up to 100 named attempts, tried
    // again only on a clash; O_NOFOLLOW refuses a link under the chosen name.
    if (fHandle < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100 && fHandle < 0; ++attempt) {
            const QString name = TemporaryNameBeside(target.absoluteFilePath());
            fHandle = ::open(Native(name).constData(),
                             O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, mode);
            if (fHandle >= 0) {
                fTemporaryName = name;
            } else if (errno != EEXIST) {
                break;
            }
        }
    }
    if (fHandle < 0) {
        // Errno still holds the error of the last open.
        fOpenError = errno;
        return false;
    }
    // umask applies at creation; the old file's mode is what counts.
    if (mode != 0666) {
        ::fchmod(fHandle, mode);
    }
    fFile = std::make_unique<QFile>();
    // DontCloseHandle leaves the descriptor to Discard; Unbuffered stops QFile from keeping bytes,
    // which TQrCheckedDevice collects itself.
    if (!fFile->open(fHandle, QIODevice::WriteOnly | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle)) {
        // The error Commit reports when Open did not get through.
        fOpenError = EBADF;
        ::close(fHandle);
        fHandle = -1;
        return false;
    }
    fDevice = std::make_unique<TQrCheckedDevice>(*fFile);
    return true;
}

QString TQrAtomicFile::Commit(TQrReplace replace) {
    // Commit is also reached after a failed Open and then reports the open error.
    if (!fFile) {
        return Failure(qt_error_string(fOpenError), IsNoSpace(fOpenError));
    }
    // Healthy hands the collected bytes to the file first, so a late write error is caught here.
    if (!Healthy()) {
        return Failure(fDevice->Error(), fDevice->NoSpace());
    }
    // The bytes on the disk while the old file is still in place: a file system that finds
    // out only then that it is full (a network share) must not replace it.
    if (::fsync(fHandle) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        return Failure(qt_error_string(error), IsNoSpace(error));
    }
    // Runs between the bytes reaching the disk and the name being taken, so a test can put
    // something under the name there.
    if (BeforeCommitHook()) {
        BeforeCommitHook()(fPath);
    }
    const QByteArray target = Native(QFileInfo(fPath).absoluteFilePath());
    int error = 0;
    if (replace == TQrReplace::Never) {
        // The unnamed file is linked straight to the target; a named temporary is renamed without
        // replacing.
        error = fTemporaryName.isEmpty() ? LinkUnnamed(fHandle, target)
                                         : RenameNoReplace(Native(fTemporaryName), target);
        // The name was taken in the meantime: a folder gives the generic failure, which reports
        // the folder; anything else keeps what is there.
        if (error == EEXIST) {
            Discard();
            const QFileInfo taken(fPath);
            return taken.isDir() && !taken.isSymLink() ? SaveFailure(fPath, {}, 0)
                                                       : TakenMeanwhile(fPath, taken.isSymLink());
        }
    } else {
        // The unnamed file gets a name only for the moment before the rename: an interrupt
        // then would leave it behind.
        const TSignalsHeld held;
        if (fTemporaryName.isEmpty()) {
            // rename needs a source name, so the unnamed file is linked under a random hidden
            // name, up to 100 tries while names clash.
            for (int attempt = 0; attempt < 100; ++attempt) {
                const QString name = TemporaryNameBeside(fPath);
                error = LinkUnnamed(fHandle, Native(name));
                if (error == 0) {
                    fTemporaryName = name;
                    break;
                }
                if (error != EEXIST) {
                    break;
                }
            }
        }
        // rename() replaces a symbolic link itself, never the file it points to.
        if (!fTemporaryName.isEmpty()) {
            error =
                ::rename(Native(fTemporaryName).constData(), target.constData()) == 0 ? 0 : errno;
            if (error == 0) {
                fTemporaryName.clear();
            } else {
                QFile::remove(fTemporaryName);
                fTemporaryName.clear();
            }
        }
    }
    if (error != 0) {
        // Also reports a failed link of the unnamed file, or 100 clashing names.
        return Failure(qt_error_string(error), IsNoSpace(error));
    }
    // After the link or rename the temporary name no longer belongs to this file, so Discard must
    // not remove it.
    fTemporaryName.clear();
    Discard();
    return {};
}

#elif defined(Q_OS_WIN)

bool TQrAtomicFile::Open() {
    // A plain file of our own, closed before the move: Windows moves no file that is still open
    // (the temporary-file class left it so: "Sharing violation").
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = TemporaryNameBeside(QFileInfo(fPath).absoluteFilePath());
        auto file = std::make_unique<QFile>(name);
        // NewOnly refuses an existing name; a clash leads to another random name, any other error
        // ends Open with its message.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            fTemporaryName = name;
            fFile = std::move(file);
            fDevice = std::make_unique<TQrCheckedDevice>(*fFile);
            return true;
        }
        if (!QFileInfo::exists(name)) {
            fOpenMessage = file->errorString();
            return false;
        }
    }
    // All 100 names were taken.
    fOpenMessage = QStringLiteral("Kein freier Name für eine vorläufige Datei.");
    return false;
}

QString TQrAtomicFile::Commit(TQrReplace replace) {
    if (!fFile) {
        return Failure(fOpenMessage, false);
    }
    if (!Healthy()) {
        return Failure(fDevice->Error(), fDevice->NoSpace());
    }
    // Closed first: Windows moves no file that is still open.
    fFile->close();
    if (BeforeCommitHook()) {
        BeforeCommitHook()(fPath);
    }
    const std::wstring from = QDir::toNativeSeparators(fTemporaryName).toStdWString();
    const std::wstring to =
        QDir::toNativeSeparators(QFileInfo(fPath).absoluteFilePath()).toStdWString();
    // MOVEFILE_WRITE_THROUGH returns only once the move is on the disk; without
    // MOVEFILE_REPLACE_EXISTING an existing target fails the move.
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    if (replace == TQrReplace::Allowed) {
        flags |= MOVEFILE_REPLACE_EXISTING;
    }
    if (!::MoveFileExW(from.c_str(), to.c_str(), flags)) {
        const DWORD error = ::GetLastError();
        // Read before Discard destroys the device.
        const qint64 written = fDevice->Written();
        Discard();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
            return TakenMeanwhile(fPath);
        }
        return SaveFailure(fPath, qt_error_string(static_cast<int>(error)), written,
                           error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL);
    }
    // The temporary was moved to the target, so Discard must not remove its old name.
    fTemporaryName.clear();
    Discard();
    return {};
}

#else
#error "TQrAtomicFile knows how to take a free name only on Linux and Windows"
#endif

QIODevice* TQrAtomicFile::Device() const {
    // Null before a successful Open and after Discard.
    return fDevice.get();
}

bool TQrAtomicFile::Healthy() {
    // Drains on every call, so each check pushes the collected bytes into the file.
    return fDevice && fDevice->Drain();
}

QString WriteQrFileAtomically(const QString& path, const QByteArray& bytes, TQrReplace replace) {
    TQrAtomicFile file(path);
    // A failed Open writes nothing and goes straight to Commit, which reports why.
    if (file.Open()) {
        qint64 written = 0;
        while (written < bytes.size()) {
            const qint64 step =
                file.Device()->write(bytes.constData() + written, bytes.size() - written);
            // A short write or a failed device stops the loop; Commit then reports the failure
            // through Healthy.
            if (step <= 0 || !file.Healthy()) {
                break;
            }
            written += step;
        }
    }
    return file.Commit(replace);
}

bool QrNameTaken(const QString& path) {
    const QFileInfo info(path);
    // isSymLink also catches a dangling link, for which exists is false because it follows the
    // link.
    return info.exists() || info.isSymLink();
}

TQrReplace QrReplaceConfirmed(const QString& path) {
    // Replacing is allowed only for what exists when asked; a name taken later is kept, and a
    // dangling link gives Never, so the link is left alone.
    return QFileInfo::exists(path) ? TQrReplace::Allowed : TQrReplace::Never;
}

void SetQrBeforeCommitHook(std::function<void(const QString&)> hook) {
    BeforeCommitHook() = std::move(hook);
}

QString PrintQrCardTo(QPrinter& printer, const TQrCard& card) {
    // The preview paints through a picture engine of its own, whatever output was chosen.
    const bool toPdfFile = printer.outputFormat() == QPrinter::PdfFormat &&
                           !printer.outputFileName().isEmpty() &&
                           printer.paintEngine()->type() == QPaintEngine::Pdf;
    if (toPdfFile) {
        const QString path = printer.outputFileName();
        // Whether replacing is allowed is decided before the PDF is built.
        const TQrReplace replace = QrReplaceConfirmed(path);
        const QByteArray pdf = QrCardPdf(card, printer.pageLayout(), printer.resolution());
        return pdf.isEmpty() ? QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.")
                                   .arg(Quoted(path))
                             : WriteQrFileAtomically(path, pdf, replace);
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
    // Integer division: 300 pixels over 30 columns give modules of 10, kept when 10 ×
    // QrClipboardSide is at least 600.
    const int moduleSide = pictureSide / columns;
    return moduleSide * QrClipboardSide >= 2 * pictureSide;
}

QImage QrClipboardImage(const QImage& picture, const TQrModules& modules) {
    if (modules.Side == 0 || QrClipboardKeepsPicture(picture.width(), modules.Side)) {
        return MakeClipboardImage(picture);
    }
    // Otherwise the symbol is drawn anew, the export side divided into QrClipboardSide but never
    // under 2 pixels per module; size 0 sets no resolution.
    const int modulePixels = std::max(2, QrClipboardSide / ExportSide(modules));
    return QrSymbolImage(modules, modulePixels, 0).convertToFormat(QImage::Format_ARGB32);
}

QMimeData* QrMimeData(const std::u16string& text) {
    // The caller owns the result; it is null when no PNG results, as for modules of side 0.
    const TQrModules modules = QrModulesOf(text, QrExportQuietZone);
    const QByteArray png = QrPngBytes(modules, QrDefaultModulePixels, QrCardDefaultMillimetres);
    if (png.isEmpty()) {
        return nullptr;
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    // The same picture as PNG bytes and as a decoded image, with the payload as text, so each
    // receiver finds a form it takes.
    data->setImageData(QImage::fromData(png, "png"));
    data->setText(QString::fromStdU16String(text));
    return data;
}
