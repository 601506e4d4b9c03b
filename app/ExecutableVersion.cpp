/*
 * On Windows, reads two strings from the running executable's version resource. It finds the
 * module's path, loads the whole version block, takes the block's first translation entry and
 * looks both values up under that language and code page. On other platforms the file compiles to
 * nothing.
 */
#include "ExecutableVersion.h"

#ifdef Q_OS_WIN

#include <windows.h>

#include <string>
#include <vector>

namespace {

std::wstring ExecutablePath() {
    // MAX_PATH characters first; the loop grows the buffer for longer paths.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A null module means the executable of the running process. The result counts characters
        // without the closing zero, and 0 means failure.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) {
            return {};
        }
        // A result equal to the buffer size means the path was cut short: with 260 characters and
        // a result of 260, the call is tried again with 520.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2); // truncated: a long path
    }
}

} // namespace

std::optional<ExecutableVersion> ReadExecutableVersion() {
    const std::wstring path = ExecutablePath();
    DWORD unused = 0;
    // A size of zero covers both a missing resource and a failed call; either gives no result.
    const DWORD size = path.empty() ? 0 : GetFileVersionInfoSizeW(path.c_str(), &unused);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        return std::nullopt;
    }
    // The Translation value is an array of these pairs, one language and one code page each; only
    // the first pair is used.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* translations = nullptr;
    UINT translationBytes = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translations,
                        &translationBytes) ||
        translationBytes < sizeof(Translation)) {
        return std::nullopt;
    }
    const Translation first = *static_cast<const Translation*>(translations);
    const auto value = [&](const QString& name) {
        // Language and code page become four lowercase hex digits each: language 0x0409 with code
        // page 0x04b0 gives "\StringFileInfo\040904b0\ProductVersion".
        const QString key = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                                .arg(first.language, 4, 16, QLatin1Char('0'))
                                .arg(first.codePage, 4, 16, QLatin1Char('0'))
                                .arg(name);
        void* text = nullptr;
        UINT length = 0;
        // The cast is sound on Windows, where wchar_t is 16 bits, like QString's UTF-16 data.
        if (!VerQueryValueW(block.data(), reinterpret_cast<LPCWSTR>(key.utf16()), &text, &length) ||
            length == 0) {
            return QString();
        }
        QString result = QString::fromWCharArray(static_cast<const wchar_t*>(text), length);
        // The length may or may not count the closing zero.
        if (const qsizetype end = result.indexOf(QChar(u'\0')); end >= 0) {
            result.truncate(end);
        }
        return result;
    };
    // Missing strings come back empty, so a resource with a translation always gives a result,
    // even when both strings are empty.
    return ExecutableVersion{value(QStringLiteral("ProductVersion")),
                             value(QStringLiteral("Comments"))};
}

#endif
