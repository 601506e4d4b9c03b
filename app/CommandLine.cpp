#include "CommandLine.h"

#include "FormStyle.h"

#include <QCommandLineParser>
#include <QGuiApplication>

namespace {

// Qt's own options (QGuiApplication and QApplication), handled there; the first ones take a value.
const QStringList kQtValueOptions = {
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"), QStringLiteral("qwindowtitle"), QStringLiteral("geometry"),
    QStringLiteral("title"), QStringLiteral("display"), QStringLiteral("name"),
    QStringLiteral("style"), QStringLiteral("stylesheet"), QStringLiteral("session"),
};
const QStringList kQtFlagOptions = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"), QStringLiteral("sync"),
};

QString HelpText() {
    return QStringLiteral(
               "Aufruf: %1 [Option]\n"
               "\n"
               "%2 erzeugt QR-Codes für Fluggelände, FTP-Zugang und Flugmodelle,\n"
               "die die Flugbuch-App auf dem Telefon einliest. Ohne Option öffnet sich das "
               "Fenster.\n"
               "\n"
               "Optionen:\n"
               "  -h, --help     diese Hilfe anzeigen\n"
               "  -v, --version  die Version anzeigen\n"
               "\n"
               "Dazu kommen Qts eigene Optionen wie -platform und -style.\n")
        .arg(kProgramName, KvexAppName());
}

TCommandLineResult Refused(const QString& reason) {
    return {false, 2, QString(),
            QStringLiteral("%1: %2\nEine Übersicht zeigt „%1 --help“.\n").arg(kProgramName, reason)};
}

} // namespace

QString VersionLine() {
    return kProgramName + QLatin1Char(' ') + QStringLiteral(KVEX_PRODUCT_VERSION);
}

TCommandLineResult ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are written with one dash (-platform xcb): read them as long options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("diese Hilfe anzeigen"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("die Version anzeigen"));
    parser.addOption(help);
    parser.addOption(version);
    for (const QString& name : kQtValueOptions)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("wert")));
    for (const QString& name : kQtFlagOptions)
        parser.addOption(QCommandLineOption(name));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString dashes = unknown.first().size() == 1 ? QStringLiteral("-")
                                                               : QStringLiteral("--");
            return Refused(QStringLiteral("Unbekannte Option „%1%2“.").arg(dashes, unknown.first()));
        }
        QString last = arguments.last();
        while (last.startsWith(QLatin1Char('-')))
            last.remove(0, 1);
        if (kQtValueOptions.contains(last))
            return Refused(QStringLiteral("Der Option „%1“ fehlt ihr Wert.").arg(arguments.last()));
        // A value given to an option that takes none, such as --version=2.
        return Refused(QStringLiteral("Die Befehlszeile ist fehlerhaft."));
    }
    if (parser.isSet(help))
        return {false, 0, HelpText(), QString()};
    if (parser.isSet(version))
        return {false, 0, VersionLine() + QLatin1Char('\n'), QString()};
    if (!parser.positionalArguments().isEmpty())
        return Refused(QStringLiteral("Unerwartetes Argument „%1“.")
                           .arg(parser.positionalArguments().first()));
    return {};
}

void ApplyApplicationIdentity() {
    QCoreApplication::setApplicationName(KvexAppName());
    QCoreApplication::setOrganizationName(QStringLiteral("Torvix Vereinssoftware"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVEX_PRODUCT_VERSION));
    QGuiApplication::setDesktopFileName(kProgramName);
}
