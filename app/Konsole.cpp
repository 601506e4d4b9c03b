/*
 * Writes text to a console, a pipe or a file, and reads the program's arguments, in one way on
 * Windows and elsewhere. On Windows, ConsoleOf tells a real console from a redirected stream; both
 * KonsoleSchreiben and IstKonsole depend on it. SichtbarerText makes steering characters visible
 * before messages are shown.
 */
#include "Konsole.h"

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace {

// Characters without a picture that still steer: C1 controls, which some terminals take as
// escapes; marks and overrides that reverse what follows; breaks that a label honours.
bool OhneBild(char16_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

#ifdef Q_OS_WIN
// The console a stream writes to, or nullptr when it goes to a pipe or a file.
HANDLE ConsoleOf(std::FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor < 0) {
        return nullptr;
    }
    auto* handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    // GetConsoleMode fails on a pipe or a file, so it tells a console apart from a redirect.
    if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) {
        return nullptr;
    }
    return handle;
}
#endif

} // namespace

QString SichtbarerText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // C0 controls map by offset onto the control pictures: 0x1B becomes U+241B and 0x0A
        // becomes U+240A.
        if (code < 0x20) {
            shown += QChar(0x2400 + code);
        } else if (code == 0x7F) {
            shown += QChar(0x2421);
        } else if (OhneBild(code)) {
            shown += QStringLiteral("\\u{%1}").arg(
                QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        } else {
            shown += c;
        }
    }
    return shown;
}

QStringList KonsolenArgumente(int argc, char* argv[]) {
    QStringList arguments;
#ifdef Q_OS_WIN
    int count = 0;
    // Should CommandLineToArgvW fail, argv is used below, decoded in the local 8-bit encoding.
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count); wide != nullptr) {
        for (int i = 0; i < count; ++i) {
            arguments << QString::fromWCharArray(wide[i]);
        }
        // The array was allocated by CommandLineToArgvW and has to be freed with LocalFree.
        LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

void KonsoleSchreiben(std::FILE* stream, const QString& text) {
#ifdef Q_OS_WIN
    if (HANDLE console = ConsoleOf(stream); console != nullptr) {
        // Flushed first, so text already buffered by stdio appears before the text written
        // directly. text.size() counts UTF-16 units, which is what WriteConsoleW expects.
        std::fflush(stream);
        DWORD written = 0;
        WriteConsoleW(console, reinterpret_cast<const wchar_t*>(text.utf16()),
                      static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
#endif
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

QString KonsolenAusgabeFehler(std::FILE* stream) {
    // errno is cleared first, so an old value is not reported; a failure without errno gives
    // "Schreibfehler."
    errno = 0;
    if (std::fflush(stream) == 0 && std::ferror(stream) == 0) {
        return {};
    }
    const int error = errno;
    const QString reason = error == ENOSPC
                               ? QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.")
                           : error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                        : QStringLiteral("Schreibfehler.");
    return QStringLiteral("Die Ergebnisse konnten nicht ausgegeben werden: %1").arg(reason);
}

bool IstKonsole(std::FILE* stream) {
#ifdef Q_OS_WIN
    return ConsoleOf(stream) != nullptr;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}
