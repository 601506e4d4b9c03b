/*
 * Turns the program's arguments into one of four results: a help or version text, a refusal with
 * exit code 2, a request to open the window, or a checked windowless command. QCommandLineParser
 * is given both the program's own options and Qt's window options, so neither kind counts as
 * unknown. The checks then run in a fixed order: help and version, repeated options, a single
 * command, Qt options next to a command, stray arguments, command options without a command, the
 * required output, then the sheet, the table kind, the format and the numeric values. TValueCheck
 * keeps only the first bad number, and every later lookup returns its default.
 */
#include "CommandLine.h"

#include "FormStyle.h"

#include "Konsole.h"
#include "QrBogen.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace {

// Qt's own options (QGuiApplication and QApplication), handled there; the first ones take a value.
const QStringList kQtValueOptions = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("geometry"),
    QStringLiteral("title"),
    QStringLiteral("display"),
    QStringLiteral("name"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("session"),
};
// Qt's options without a value; they are registered only so that parsing accepts them.
const QStringList kQtFlagOptions = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),
};

// %1 is the program name and %2 the application name. The exit-code list here follows
// TCliExitCode.
QString HelpText() {
    return QStringLiteral(
               "Aufruf: %1 [Option]\n"
               "        %1 BEFEHL …\n"
               "\n"
               "%2 erzeugt QR-Codes für Fluggelände, FTP-Zugang und Flugmodelle,\n"
               "die die Flugbuch-App auf dem Telefon einliest. Ohne Befehl öffnet sich das "
               "Fenster;\n"
               "die Befehle arbeiten ohne Fenster und ohne Bildschirm.\n"
               "\n"
               "Befehle:\n"
               "  --bogen TABELLE -o BOGEN.pdf    Etikettenbogen aus einer Tabelle als PDF\n"
               "  --dateien TABELLE -o ORDNER     eine Datei je Zeile (PNG, SVG oder PDF)\n"
               "  --pruefen TABELLE               nur die Probleme der Tabelle nennen\n"
               "  --etiketten-liste               die Etikettenbögen mit ihren Maßen\n"
               "  --leere-tabelle ART -o DATEI    leere Tabelle (modell, gelaende, server);\n"
               "                                  .xlsx oder ohne Endung: Excel, .csv/.txt: CSV\n"
               "  --lesen BILD …                  QR-Codes aus Bildern als Tabellenzeilen\n"
               "  (als TABELLE oder BILD liest „-“ die Standardeingabe)\n"
               "\n"
               "Optionen der Befehle:\n"
               "  -o, --ausgabe PFAD        die Datei oder der Ordner, der geschrieben wird\n"
               "  --etiketten NAME          der Etikettenbogen: 3474 (Vorgabe), L7160, L7163,\n"
               "                            Karten oder sein voller Name\n"
               "  --start N                 erstes Feld auf dem ersten Bogen (Vorgabe 1)\n"
               "  --kopien N                Kopien je Code, 1 bis 100 (Vorgabe 1)\n"
               "  --versatz-x MM            Versatz des Druckers, -5 bis 5 mm (\",\" oder \".\")\n"
               "  --versatz-y MM            ebenso nach unten\n"
               "  --rahmen                  die Etiketten umrahmen\n"
               "  --fehlerhafte-auslassen   abgelehnte Zeilen auslassen statt abzubrechen\n"
               "  --format png|svg|pdf      Dateiformat für --dateien (Vorgabe png)\n"
               "  --groesse MM              Seitenlänge des Codes, 20 bis 150 mm (Vorgabe 50)\n"
               "  --modul PX                Pixel je Modul im PNG, 2 bis 40 (Vorgabe 10)\n"
               "  --ueberschreiben          vorhandene Ausgabedateien ersetzen\n"
               "\n"
               "Weitere Optionen:\n"
               "  -h, --help     diese Hilfe anzeigen\n"
               "  -v, --version  die Version anzeigen\n"
               "Ohne Befehl kommen Qts eigene Optionen wie -platform und -style dazu.\n"
               "\n"
               "Rückgabewerte:\n"
               "  0  fertig (mit --fehlerhafte-auslassen auch, wenn Zeilen ausgelassen wurden)\n"
               "  1  eine Datei ließ sich nicht lesen oder schreiben, oder es gibt sie schon\n"
               "  2  Aufruf fehlerhaft: unbekannte Option, fehlender oder unzulässiger Wert\n"
               "  3  Zeilen oder Bilder abgelehnt (die Gründe stehen auf stderr)\n")
        .arg(kProgramName, KvexAppName());
}

// A refusal never starts the window, prints nothing on stdout and carries an empty command; the
// error names the reason and points to the help.
TCommandLineResult Refused(const QString& reason) {
    return {false,
            2,
            QString(),
            QStringLiteral("%1: %2\nEine Übersicht zeigt „%1 --help“.\n")
                .arg(kProgramName, SichtbarerText(reason)),
            {}};
}

// The argument as it was typed for an option QCommandLineParser names without its dashes.
QString AsTyped(const QStringList& arguments, const QStringList& names) {
    // The first argument is the program itself. Anything after "=" is cut off, and arguments
    // without a leading dash are values or positional arguments, so they are skipped.
    for (const QString& argument : arguments.mid(1)) {
        QString bare = argument.section(QLatin1Char('='), 0, 0);
        if (!bare.startsWith(QLatin1Char('-'))) {
            continue;
        }
        const QString typed = bare;
        // Every leading dash is stripped, so "-platform" and "--platform" both match "platform",
        // while the dashes as typed are returned.
        while (bare.startsWith(QLatin1Char('-'))) {
            bare.remove(0, 1);
        }
        if (names.contains(bare)) {
            return typed;
        }
    }
    // When no argument matches, the last name is written in the usual form: one dash for a
    // one-letter name, otherwise two, so {"o", "ausgabe"} gives "--ausgabe".
    const QString& name = names.constLast();
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// A number as a person writes it: digits with "," or "." as the mark, a sign where negative
// values are meant; no exponent, no blanks, no "inf". whole: digits alone.
std::optional<double> Zahl(QString text, bool whole) {
    // At most nine digits, so every whole number accepted fits in an int.
    static const QRegularExpression kWhole(QStringLiteral("^[0-9]{1,9}$"));
    // An optional sign, up to nine digits with an optional fractional part, or a fractional part
    // alone: "-2,5" and ",5" pass; "1e3", " 2" and "inf" do not.
    static const QRegularExpression kDecimal(
        QStringLiteral("^[-+]?([0-9]{1,9}([.,][0-9]*)?|[.,][0-9]+)$"));
    if (!(whole ? kWhole : kDecimal).match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // `text` is a by-value copy, so replacing the comma leaves the caller's string unchanged;
    // "-2,5" becomes -2.5.
    const double value = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Problem holds the first failing value's message. Once it is set, every later Number call returns
// its fallback unchecked, so exactly one problem is reported.
struct TValueCheck {
    const QCommandLineParser& Parser;
    std::optional<QString> Problem;

    // The value of option as a number between low and high, or the default when not given.
    template <class T>
    T Number(const QCommandLineOption& option, T low, T high, T fallback, const char* unit) {
        // An option not given yields the fallback without any check.
        if (Problem || !Parser.isSet(option)) {
            return fallback;
        }
        const QString text = Parser.value(option);
        // Integer options take digits alone: "--kopien 2.0" and "--kopien +3" are refused.
        const bool whole = std::is_integral_v<T>;
        const std::optional<double> value = Zahl(text, whole);
        // Both bounds are inclusive: "--kopien 100" passes and "--kopien 101" is refused.
        if (!value || *value < low || *value > high) {
            // The message names the option by its last name with two dashes. The unit is appended
            // directly, which is why the units passed in begin with a blank.
            Problem = QStringLiteral("Der Wert „%1“ von „--%2“ ist unzulässig: erlaubt ist %3 "
                                     "%4 bis %5%6.")
                          .arg(text, option.names().constLast(),
                               whole ? QStringLiteral("eine ganze Zahl von")
                                     : QStringLiteral("eine Zahl von"))
                          .arg(low)
                          .arg(high)
                          .arg(QString::fromUtf8(unit));
            return fallback;
        }
        // For integer types the value is already whole, so the cast loses nothing.
        return static_cast<T>(*value);
    }
};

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
    // The descriptions stay empty because HelpText is written by hand; the value name only makes
    // the option take a value.
    const auto valued = [](const char* name) {
        return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("wert"));
    };
    const QCommandLineOption bogen = valued("bogen");
    const QCommandLineOption dateien = valued("dateien");
    const QCommandLineOption pruefen = valued("pruefen");
    const QCommandLineOption leer = valued("leere-tabelle");
    const QCommandLineOption liste(QStringLiteral("etiketten-liste"));
    // --lesen takes no value of its own; its pictures are the positional arguments.
    const QCommandLineOption lesen(QStringLiteral("lesen"));
    const QCommandLineOption ausgabe({QStringLiteral("o"), QStringLiteral("ausgabe")}, QString(),
                                     QStringLiteral("pfad"));
    const QCommandLineOption etiketten = valued("etiketten");
    const QCommandLineOption start = valued("start");
    const QCommandLineOption kopien = valued("kopien");
    const QCommandLineOption versatzX = valued("versatz-x");
    const QCommandLineOption versatzY = valued("versatz-y");
    const QCommandLineOption format = valued("format");
    const QCommandLineOption groesse = valued("groesse");
    const QCommandLineOption modul = valued("modul");
    const QCommandLineOption rahmen(QStringLiteral("rahmen"));
    const QCommandLineOption auslassen(QStringLiteral("fehlerhafte-auslassen"));
    const QCommandLineOption ueberschreiben(QStringLiteral("ueberschreiben"));
    // Kept as a list, so that the repetition check below covers exactly the program's own options.
    const QList<QCommandLineOption> eigene = {
        help,   version, bogen,     dateien, pruefen,   leer,          liste,
        lesen,  ausgabe, etiketten, start,   kopien,    versatzX,      versatzY,
        format, groesse, modul,     rahmen,  auslassen, ueberschreiben};
    parser.addOptions(eigene);
    // Qt's options are declared only so that parsing does not fail on them; they are never read
    // here.
    QList<QCommandLineOption> qtOptions;
    for (const QString& name : kQtValueOptions)
        qtOptions << QCommandLineOption(name, QString(), QStringLiteral("wert"));
    for (const QString& name : kQtFlagOptions)
        qtOptions << QCommandLineOption(name);
    parser.addOptions(qtOptions);

    if (!parser.parse(arguments)) {
        // Only the first unknown option is named, in the form it was typed.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return Refused(QStringLiteral("Unbekannte Option „%1“.")
                               .arg(AsTyped(arguments, {unknown.first()})));
        }
        // Otherwise a final argument that starts with a dash and has no "=" is taken to be a value
        // option at the very end, such as a trailing "--bogen".
        const QString last = arguments.last();
        if (last.startsWith(QLatin1Char('-')) && !last.contains(QLatin1Char('=')))
            return Refused(QStringLiteral("Der Option „%1“ fehlt ihr Wert.").arg(last));
        // A value given to an option that takes none, such as --version=2.
        return Refused(QStringLiteral("Die Befehlszeile ist fehlerhaft."));
    }
    // Help and version are answered before any other check, so "--help --bogen" prints the help
    // with exit code 0.
    if (parser.isSet(help))
        return {false, 0, HelpText(), QString(), {}};
    if (parser.isSet(version))
        return {false, 0, VersionLine() + QLatin1Char('\n'), QString(), {}};

    // Given twice, one of the two would be dropped without a word.
    const QStringList found = parser.optionNames();
    for (const QCommandLineOption& option : eigene) {
        const auto count = std::count_if(found.begin(), found.end(), [&](const QString& name) {
            return option.names().contains(name);
        });
        if (count > 1) {
            return Refused(QStringLiteral("Die Option „%1“ steht mehr als einmal da.")
                               .arg(AsTyped(arguments, option.names())));
        }
    }

    TCliAuftrag auftrag;
    const std::pair<const QCommandLineOption*, TCliBefehl> befehle[] = {
        {&bogen, TCliBefehl::Bogen},       {&dateien, TCliBefehl::Dateien},
        {&pruefen, TCliBefehl::Pruefen},   {&liste, TCliBefehl::EtikettenListe},
        {&leer, TCliBefehl::LeereTabelle}, {&lesen, TCliBefehl::Lesen},
    };
    // Any second command is refused, whichever one it is.
    for (const auto& [option, befehl] : befehle) {
        if (!parser.isSet(*option))
            continue;
        if (auftrag.Befehl != TCliBefehl::Keiner)
            return Refused(QStringLiteral("Es geht nur ein Befehl auf einmal."));
        auftrag.Befehl = befehl;
    }
    // A command has no window: Qt's options would only steer its platform, and a wrong one
    // would end the run before it began.
    if (auftrag.Befehl != TCliBefehl::Keiner) {
        for (const QCommandLineOption& option : qtOptions) {
            if (parser.isSet(option)) {
                return Refused(QStringLiteral("Die Option „%1“ gilt nur für das Fenster, nicht für "
                                              "einen Befehl.")
                                   .arg(AsTyped(arguments, option.names())));
            }
        }
    }
    // Only --lesen uses positional arguments, as its pictures.
    const QStringList positional = parser.positionalArguments();
    if (auftrag.Befehl != TCliBefehl::Lesen && !positional.isEmpty())
        return Refused(QStringLiteral("Unerwartetes Argument „%1“.").arg(positional.first()));
    // Without a command, each option that only a command uses is refused. Otherwise the
    // default-constructed result opens the window.
    if (auftrag.Befehl == TCliBefehl::Keiner) {
        for (const QCommandLineOption* option :
             {&ausgabe, &etiketten, &start, &kopien, &versatzX, &versatzY, &format, &groesse,
              &modul, &rahmen, &auslassen, &ueberschreiben}) {
            if (parser.isSet(*option)) {
                return Refused(QStringLiteral("Die Option „%1“ gehört zu einem Befehl wie "
                                              "„--bogen“.")
                                   .arg(AsTyped(arguments, option->names())));
            }
        }
        return {};
    }

    // Only --bogen, --dateien and --pruefen name a table. For the other commands the choice falls
    // on --pruefen, which is not set, so Tabelle stays empty.
    auftrag.Tabelle = parser.value(auftrag.Befehl == TCliBefehl::Bogen     ? bogen
                                   : auftrag.Befehl == TCliBefehl::Dateien ? dateien
                                                                           : pruefen);
    auftrag.Bilder = positional;
    auftrag.Ausgabe = parser.value(ausgabe);
    auftrag.Rahmen = parser.isSet(rahmen);
    auftrag.FehlerhafteAuslassen = parser.isSet(auslassen);
    auftrag.Ueberschreiben = parser.isSet(ueberschreiben);
    // --pruefen, --etiketten-liste and --lesen write to stdout and stderr, so they need no -o.
    const bool needsOutput = auftrag.Befehl == TCliBefehl::Bogen ||
                             auftrag.Befehl == TCliBefehl::Dateien ||
                             auftrag.Befehl == TCliBefehl::LeereTabelle;
    if (needsOutput && auftrag.Ausgabe.isEmpty())
        return Refused(QStringLiteral("Es fehlt „-o“ mit der Datei oder dem Ordner, der "
                                      "geschrieben werden soll."));
    if (auftrag.Befehl == TCliBefehl::Lesen && positional.isEmpty())
        return Refused(QStringLiteral("„--lesen“ braucht mindestens ein Bild."));

    // Without --etiketten the first template is used, for the range of --start, and Etiketten
    // stays empty.
    TQrBogen sheet = QrBogenVorlagen().constFirst();
    if (parser.isSet(etiketten)) {
        const std::optional<TQrBogen> named = QrBogenVorlage(parser.value(etiketten));
        if (!named) {
            return Refused(QStringLiteral("Den Etikettenbogen „%1“ gibt es nicht; "
                                          "„--etiketten-liste“ nennt alle.")
                               .arg(parser.value(etiketten)));
        }
        sheet = *named;
        auftrag.Etiketten = named->Name;
    }
    if (parser.isSet(leer)) {
        // The kind is matched case-insensitively; "server" gives the FTP payload.
        const QString art = parser.value(leer).toLower();
        if (art == QLatin1String("modell")) {
            auftrag.Art = TPayloadArt::paModell;
        } else if (art == QLatin1String("gelaende")) {
            auftrag.Art = TPayloadArt::paGelaende;
        } else if (art == QLatin1String("server")) {
            auftrag.Art = TPayloadArt::paFtp;
        } else {
            return Refused(QStringLiteral("„--leere-tabelle“ nimmt modell, gelaende oder server, "
                                          "nicht „%1“.")
                               .arg(parser.value(leer)));
        }
    }
    if (parser.isSet(format)) {
        // The lower-cased name is turned into a format through a made-up file name, "x.png" and so
        // on. Without --format, Datei keeps its default format.
        const QString name = parser.value(format).toLower();
        if (name != QLatin1String("png") && name != QLatin1String("svg") &&
            name != QLatin1String("pdf")) {
            return Refused(QStringLiteral("„--format“ nimmt png, svg oder pdf, nicht „%1“.")
                               .arg(parser.value(format)));
        }
        auftrag.Datei.Format = QrFileFormatOfPath(QStringLiteral("x.") + name);
    }
    // The numbers are checked in this order, and the first bad one is the one reported.
    TValueCheck check{parser, std::nullopt};
    // The upper bound is at least 1 even for a sheet with no cells. For a sheet of 21 cells,
    // --start takes 1 to 21.
    auftrag.Start = check.Number(start, 1, std::max(1, sheet.Cells()), 1, "");
    auftrag.Kopien = check.Number(kopien, 1, 100, 1, "");
    // The fallback 0.0 makes T a double here, so a sign and either decimal mark are accepted.
    auftrag.VersatzX = check.Number(versatzX, -QrMaxVersatzMm, QrMaxVersatzMm, 0.0, " mm");
    auftrag.VersatzY = check.Number(versatzY, -QrMaxVersatzMm, QrMaxVersatzMm, 0.0, " mm");
    auftrag.Datei.SymbolMillimetres = check.Number(
        groesse, QrCardMinMillimetres, QrCardMaxMillimetres, QrCardDefaultMillimetres, " mm");
    auftrag.Datei.ModulePixels =
        check.Number(modul, QrMinModulePixels, QrMaxModulePixels, QrDefaultModulePixels, " px");
    if (check.Problem)
        return Refused(*check.Problem);
    // A checked command: the window stays closed and the caller runs Auftrag.
    return {false, 0, QString(), QString(), auftrag};
}

void ApplyApplicationIdentity() {
    QCoreApplication::setApplicationName(KvexAppName());
    QCoreApplication::setOrganizationName(QStringLiteral("Torvix Vereinssoftware"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVEX_PRODUCT_VERSION));
    // The desktop file name is the program name, which the header also gives as the name of its
    // desktop entry.
    QGuiApplication::setDesktopFileName(kProgramName);
}
