#include "KVEX_Funktionen.h"
#include "ExecutableVersion.h"

#include <QDesktopServices>
#include <QMessageBox>

namespace {

std::function<bool(const QUrl&)>& UrlOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

} // namespace

QString PrepareUrl(const QString& address) {
    QString prepared = address;
    return prepared.replace(QLatin1Char('"'), QStringLiteral("%22"));
}

bool OpenUrl(const QString& address, bool showError) {
    const QUrl url(PrepareUrl(address));
    if (!url.isValid()) {
        if (showError) {
            QMessageBox::warning(nullptr, QString(), QStringLiteral("Error: ") + url.errorString());
        }
        return false;
    }
    // The desktop's answer is not examined: a browser that fails to start goes unnoticed.
    if (UrlOpener()) {
        UrlOpener()(url);
    } else {
        QDesktopServices::openUrl(url);
    }
    return true;
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener) {
    UrlOpener() = std::move(opener);
}

QString GetVersionText() {
#ifdef Q_OS_WIN
    if (const auto version = ReadExecutableVersion()) {
        return QStringLiteral("Version: ") + version->productVersion + QLatin1Char(' ') +
               version->comments;
    }
    // Without a version resource (never so in the built program) the build's own values stand in.
#endif
    return QStringLiteral("Version: ") + QStringLiteral(KVEX_PRODUCT_VERSION) + QLatin1Char(' ') +
           QStringLiteral(KVEX_VERSION_COMMENTS);
}
