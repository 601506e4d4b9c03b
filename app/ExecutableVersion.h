#pragma once
// The version resource of the running executable (Windows only).

#include <QString>

#include <optional>

struct ExecutableVersion {
    QString productVersion;
    QString comments;
};

#ifdef Q_OS_WIN
// "ProductVersion" and "Comments" of the first language the resource lists; a value the
// resource lacks is empty. Nothing when the executable carries no version resource.
std::optional<ExecutableVersion> ReadExecutableVersion();
#endif
