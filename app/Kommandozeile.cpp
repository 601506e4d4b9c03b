/*
 * Runs one command-line job and turns it into an exit code. RunCliAuftrag wraps the two streams in
 * a TAusgabe and dispatches on TCliAuftrag.Befehl through RunBefehl. Afterwards it checks that the
 * results reached out in full; a failure there replaces the command's own code. The table commands
 * share one path: ReadTable reads bounded bytes, QrSammeldruckAus builds the rows and problems,
 * and ReportProblems decides whether to go on, before anything is written. RunLesen instead loads
 * pictures, decodes every code in each, and groups the resulting table rows by payload kind.
 */
#include "Kommandozeile.h"

#include "FormStyle.h"
#include "Konsole.h"
#include "QrBogen.h"
#include "QrImport.h"
#include "QrLeereTabelle.h"
#include "QrSammeldruck.h"
#include "QrTabellenDatei.h"
#include "Tabelle.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Pairs the result and message streams, so each command writes its output and its messages to the
// right one. It holds nothing but the two pointers.
struct TAusgabe {
    std::FILE* Out;
    std::FILE* Err;

    // Results are written exactly as given; only messages pass through SichtbarerText.
    void Result(const QString& text) const { KonsoleSchreiben(Out, text); }
    // Messages quote tables, pictures and codes: what would steer the terminal is shown instead.
    void Message(const QString& text) const {
        KonsoleSchreiben(Err, SichtbarerText(text) + QLatin1Char('\n'));
    }
    // Progress only for a person watching: a script's log gets no carriage returns.
    bool Terminal() const { return IstKonsole(Err); }
};

QString Quoted(const QString& path) {
    // German quotes around the native form of the path: on Windows "C:/a/b.csv" is shown as
    // „C:\a\b.csv“.
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

QDate Today() {
    return QDate::currentDate();
}

// "-" and "/dev/stdin" alike: a pipe, a terminal or a device has no size to go by.
bool IstStrom(const QString& path) {
    // "-" means standard input and is taken as a stream without looking at the file system.
    if (path == QLatin1String("-")) {
        return true;
    }
    const QFileInfo info(path);
    // A path that does not exist is no stream, so it is left to the file loader and its own
    // message.
    return info.exists() && !info.isFile() && !info.isDir();
}

// Up to limit + 1 bytes of the file or stream, so that the caller sees when it is larger; no
// value when it cannot be opened.
std::optional<QByteArray> ReadBounded(const QString& path, qint64 limit) {
    QFile file(path);
#ifdef Q_OS_WIN
    // Binary mode is set only for standard input; a named file is opened by QFile in its own way.
    if (path == QLatin1String("-")) {
        // Text mode would turn a picture's CR LF bytes into LF.
        _setmode(_fileno(stdin), _O_BINARY);
    }
#endif
    // For "-", QFile wraps the already open standard input instead of opening a file by name.
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : file.open(QIODevice::ReadOnly);
    if (!opened) {
        return std::nullopt;
    }
    // A pipe gives what has arrived so far: read on until it ends or the limit is passed.
    QByteArray bytes;
    // Each read asks only for what is still missing up to limit + 1. With limit 10, a first part
    // of 4 bytes makes the next request 7. A later read error also yields an empty part, so it
    // ends the loop like the end of the data.
    while (bytes.size() <= limit) {
        const QByteArray part = file.read(limit + 1 - bytes.size());
        if (part.isEmpty()) {
            break;
        }
        bytes += part;
    }
    // An empty array is a successful read of nothing; only a failed open gives no value.
    return bytes;
}

// A picture from a stream is held in memory whole, up to this size; a QR picture is far smaller.
constexpr qint64 kMaxStromBytes = qint64{64} * 1024 * 1024;

// The table read with today's date and the system's decimal mark, or the exit code.
std::optional<TTabelle> ReadTable(const QString& path, const TAusgabe& io, int* exitCode) {
    *exitCode = CliDateiFehler;
    // For "-" the folder check is skipped; standard input is never a folder.
    const QFileInfo info(path);
    if (path != QLatin1String("-") && info.isDir()) {
        io.Message(QStringLiteral("%1 ist ein Ordner, keine Tabelle.").arg(Quoted(path)));
        return std::nullopt;
    }
    // The reader refuses a larger file; reading all of it first would only cost memory.
    const std::optional<QByteArray> bytes =
        ReadBounded(path, static_cast<qint64>(MaxTabellenBytes));
    // When the path exists it could not be opened, so permission is named; otherwise its absence
    // is named.
    if (!bytes) {
        io.Message(QStringLiteral("Die Tabelle %1 lässt sich nicht lesen (%2).")
                       .arg(Quoted(path), info.exists() ? QStringLiteral("keine Berechtigung")
                                                        : QStringLiteral("es gibt sie nicht")));
        return std::nullopt;
    }
    *exitCode = CliFertig;
    // The reader sees the full bytes, including the extra byte past MaxTabellenBytes, and decides
    // about the size itself.
    const QDate today = Today();
    return LeseTabellenDatei(*bytes, TDatum{today.year(), today.month(), today.day()},
                             SystemDecimalSeparator());
}

// The problems, hints among them, and the columns the table has beyond its kind's.
void ListProblems(const TQrSammeldruck& druck, const TTabelle& tabelle, const TAusgabe& io) {
    // All unused column names go into one message, separated by ", ".
    if (!tabelle.NichtVerwendet.empty()) {
        QStringList names;
        for (const std::u16string& name : tabelle.NichtVerwendet) {
            names << QString::fromStdU16String(name);
        }
        io.Message(QStringLiteral("Nicht verwendet: ") + names.join(QStringLiteral(", ")));
    }
    for (const TTabellenProblem& problem : druck.Probleme) {
        io.Message(QrProblemAnzeige(problem));
    }
}

// The rows that a refusal stops; a row may have several.
qsizetype RefusedRows(const QList<TTabellenProblem>& probleme) {
    // Distinct row numbers, hints excluded. Errors in row 3 twice, a hint in row 4 and an error in
    // row 5 give the set {3, 5}, so 2.
    QSet<int> rows;
    for (const TTabellenProblem& problem : probleme) {
        if (!problem.Hinweis) {
            rows.insert(problem.Zeile);
        }
    }
    return rows.size();
}

// Count with the singular or plural noun, via QrAnzahl.
QString Zeilen(qsizetype count) {
    return QrAnzahl(count, QStringLiteral("Zeile"), QStringLiteral("Zeilen"));
}

// The problems on err; true when the job may go on (none but hints, or left out on purpose).
bool ReportProblems(const TQrSammeldruck& druck, const TTabelle& tabelle,
                    const TCliAuftrag& auftrag, const TAusgabe& io) {
    // The problems are listed first, so the user sees them whichever way the checks below decide.
    ListProblems(druck, tabelle, io);
    if (!tabelle.Lesbar) {
        return false;
    }
    // An empty result stops even with no errors, and even when every row was dropped under
    // "--fehlerhafte-auslassen".
    if (druck.Zeilen.isEmpty()) {
        io.Message(QStringLiteral("Die Tabelle hat keine Zeile, aus der ein Code entsteht."));
        return false;
    }
    // Hints alone never stop the job; only errors count here.
    if (QrFehlerZahl(druck.Probleme) == 0) {
        return true;
    }
    if (!auftrag.FehlerhafteAuslassen) {
        io.Message(QStringLiteral("%1 abgelehnt; es wurde nichts geschrieben. Mit "
                                  "„--fehlerhafte-auslassen“ werden sie ausgelassen.")
                       .arg(Zeilen(RefusedRows(druck.Probleme))));
        return false;
    }
    io.Message(QStringLiteral("%1 ausgelassen.").arg(Zeilen(RefusedRows(druck.Probleme))));
    return true;
}

// Without "--ueberschreiben" a file made after the check above still stays.
TQrReplace ReplaceOf(const TCliAuftrag& auftrag) {
    return auftrag.Ueberschreiben ? TQrReplace::Allowed : TQrReplace::Never;
}

TQrBogen SheetOf(const TCliAuftrag& auftrag) {
    // A sheet name that QrBogenVorlage does not know falls back to the first template instead of
    // failing.
    return QrBogenVorlage(auftrag.Etiketten).value_or(QrBogenVorlagen().constFirst());
}

int RunBogen(const TCliAuftrag& auftrag, const TAusgabe& io) {
    int exitCode = CliFertig;
    const std::optional<TTabelle> tabelle = ReadTable(auftrag.Tabelle, io, &exitCode);
    if (!tabelle) {
        return exitCode;
    }
    const TQrBogen bogen = SheetOf(auftrag);
    const TQrSammeldruck druck =
        QrSammeldruckAus(*tabelle, &bogen, Today(), SystemDecimalSeparator());
    if (!ReportProblems(druck, *tabelle, auftrag, io)) {
        return CliZeilenAbgelehnt;
    }
    // Checked before any page is rendered; ReplaceOf still guards against a file appearing
    // meanwhile.
    if (QrNameTaken(auftrag.Ausgabe) && !auftrag.Ueberschreiben) {
        io.Message(QStringLiteral("Die Datei %1 gibt es schon; „--ueberschreiben“ ersetzt sie.")
                       .arg(Quoted(auftrag.Ausgabe)));
        return CliDateiFehler;
    }
    TQrBogenAuftrag vorlage;
    vorlage.Start = auftrag.Start;
    vorlage.Kopien = auftrag.Kopien;
    vorlage.Versatz = QPointF(auftrag.VersatzX, auftrag.VersatzY);
    vorlage.Rahmen = auftrag.Rahmen;
    // The progress below uses job.Start and job.Kopien, the values QrBogenAuftrag returned, not
    // those of the command line.
    const TQrBogenAuftrag job = QrBogenAuftrag(druck.Zeilen, bogen, vorlage);
    const auto rows = static_cast<int>(druck.Zeilen.size());
    // An empty function means no progress at all, which keeps carriage returns out of logs.
    std::function<bool(int, int)> progress;
    if (io.Terminal()) {
        // Captures locals by reference; that holds because the function is used only inside
        // QrBogenPdfSchreiben below. It always returns true.
        progress = [&](int page, int pages) {
            // Rows done after a page are (page × cells − Start + 1) / copies, clamped to 0 … rows.
            // With 24 cells, Start 5 and 2 copies, page 1 gives (24 − 5 + 1) / 2 = 10. std::max
            // guards against a copy count of 0, and the last page always reports every row.
            const int done =
                page == pages
                    ? rows
                    : std::clamp((page * bogen.Cells() - job.Start + 1) / std::max(1, job.Kopien),
                                 0, rows);
            std::fprintf(io.Err, "\rZeile %d von %d", done, rows);
            if (page == pages) {
                std::fputc('\n', io.Err);
            }
            return true;
        };
    }
    // An empty text means the PDF was written.
    if (const QString failure =
            QrBogenPdfSchreiben(auftrag.Ausgabe, job, ReplaceOf(auftrag), progress);
        !failure.isEmpty()) {
        io.Message(failure);
        return CliDateiFehler;
    }
    return CliFertig;
}

int RunDateien(const TCliAuftrag& auftrag, const TAusgabe& io) {
    int exitCode = CliFertig;
    const std::optional<TTabelle> tabelle = ReadTable(auftrag.Tabelle, io, &exitCode);
    if (!tabelle) {
        return exitCode;
    }
    const TQrSammeldruck druck =
        QrSammeldruckAus(*tabelle, nullptr, Today(), SystemDecimalSeparator());
    if (!ReportProblems(druck, *tabelle, auftrag, io)) {
        return CliZeilenAbgelehnt;
    }
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(auftrag.Ausgabe)) {
        io.Message(
            QStringLiteral("Den Ordner %1 kann ich nicht anlegen.").arg(Quoted(auftrag.Ausgabe)));
        return CliDateiFehler;
    }
    // All clashes are found before any file is written, so a refusal leaves the folder untouched.
    const QStringList existing =
        QrVorhandeneDateien(druck.Zeilen, auftrag.Ausgabe, auftrag.Datei.Format);
    if (!existing.isEmpty() && !auftrag.Ueberschreiben) {
        io.Message(QStringLiteral("%1 der Dateien gibt es in %2 schon (zum Beispiel „%3“); "
                                  "„--ueberschreiben“ ersetzt sie.")
                       .arg(existing.size())
                       .arg(Quoted(auftrag.Ausgabe), existing.constFirst()));
        return CliDateiFehler;
    }
    const auto rows = static_cast<int>(druck.Zeilen.size());
    std::function<bool(int, int)> progress;
    if (io.Terminal()) {
        // Unlike the sheet, the writer reports rows done directly, and a line break follows the
        // last one.
        progress = [&io](int done, int of) {
            std::fprintf(io.Err, "\rZeile %d von %d%s", done, of, done == of ? "\n" : "");
            return true;
        };
    }
    const QStringList failures = QrDateienSchreiben(druck.Zeilen, auftrag.Ausgabe, auftrag.Datei,
                                                    auftrag.Ueberschreiben, progress);
    for (const QString& failure : failures) {
        io.Message(failure);
    }
    // A single failed file makes the exit code CliDateiFehler, even when the other files were
    // written.
    return failures.isEmpty() && rows > 0 ? CliFertig : CliDateiFehler;
}

int RunPruefen(const TCliAuftrag& auftrag, const TAusgabe& io) {
    int exitCode = CliFertig;
    const std::optional<TTabelle> tabelle = ReadTable(auftrag.Tabelle, io, &exitCode);
    if (!tabelle) {
        return exitCode;
    }
    // Without "--etiketten" no sheet is passed at all. An unknown name also gives none here,
    // unlike SheetOf, which falls back to the first template.
    const std::optional<TQrBogen> bogen =
        auftrag.Etiketten.isEmpty() ? std::nullopt : QrBogenVorlage(auftrag.Etiketten);
    const TQrSammeldruck druck =
        QrSammeldruckAus(*tabelle, bogen ? &*bogen : nullptr, Today(), SystemDecimalSeparator());
    ListProblems(druck, *tabelle, io);
    // Hints are every problem that is not counted as an error.
    const qsizetype hinweise = druck.Probleme.size() - QrFehlerZahl(druck.Probleme);
    // The summary needs a readable table; for an unreadable one the listed problems stand alone.
    if (tabelle->Lesbar) {
        QString summary = QStringLiteral("%1 gelesen, %2 bereit, %3 abgelehnt")
                              .arg(Zeilen(tabelle->Datenzeilen))
                              .arg(druck.Zeilen.size())
                              .arg(RefusedRows(druck.Probleme));
        if (hinweise > 0) {
            summary += QStringLiteral(", ") +
                       QrAnzahl(hinweise, QStringLiteral("Hinweis"), QStringLiteral("Hinweise"));
        }
        io.Message(summary + QLatin1Char('.'));
    }
    // Hints alone still give CliFertig.
    return QrFehlerZahl(druck.Probleme) == 0 && tabelle->Lesbar ? CliFertig : CliZeilenAbgelehnt;
}

// ";"-separated with decimal commas: a German spreadsheet opens it with numbers, where "15.15"
// would turn into the 15th of March.
int RunEtikettenListe(const TAusgabe& io) {
    // Six significant digits with a decimal comma: 15.15 becomes "15,15" and 70 becomes "70".
    const auto mm = [](double value) {
        return QString::number(value, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    QString text = QStringLiteral("Name;Breite;Höhe;Spalten;Zeilen;Oben;Links;Abstand "
                                  "waagerecht;Abstand senkrecht;Kurzname\n");
    for (const TQrBogen& bogen : QrBogenVorlagen()) {
        text += QStringList{bogen.Name,
                            mm(bogen.LabelWidth),
                            mm(bogen.LabelHeight),
                            QString::number(bogen.Columns),
                            QString::number(bogen.Rows),
                            mm(bogen.Top),
                            mm(bogen.Left),
                            mm(bogen.PitchX),
                            mm(bogen.PitchY),
                            QrBogenKurzname(bogen)}
                    .join(QLatin1Char(';')) +
                QLatin1Char('\n');
    }
    // The list is the result and goes to out, not err.
    io.Result(text);
    return CliFertig;
}

int RunLeereTabelle(const TCliAuftrag& auftrag, const TAusgabe& io) {
    // The same early check as for the sheet; the atomic write below honours ReplaceOf as well.
    if (QrNameTaken(auftrag.Ausgabe) && !auftrag.Ueberschreiben) {
        io.Message(QStringLiteral("Die Datei %1 gibt es schon; „--ueberschreiben“ ersetzt sie.")
                       .arg(Quoted(auftrag.Ausgabe)));
        return CliDateiFehler;
    }
    // The file's format is chosen from the output name, through LeereTabelleFormatVon.
    const QString failure = WriteQrFileAtomically(
        auftrag.Ausgabe, LeereTabelleBytes(auftrag.Art, LeereTabelleFormatVon(auftrag.Ausgabe)),
        ReplaceOf(auftrag));
    if (!failure.isEmpty()) {
        io.Message(failure);
        return CliDateiFehler;
    }
    return CliFertig;
}

// Why path names no picture file at all, or an empty text. The shell passes a pattern that
// matches nothing as it was typed.
QString KeinBild(const QString& path) {
    // Standard input always counts as present; whether it holds anything is found when it is read.
    if (path == QLatin1String("-")) {
        return {};
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        return QStringLiteral("Das ist ein Ordner, kein Bild.");
    }
    // Any existing path that is not a folder passes, whether it is a regular file or a stream.
    if (info.exists()) {
        return {};
    }
    // Any of *, ? or [ in a name that does not exist suggests an unexpanded pattern, such as
    // "*.png" in a folder without pictures.
    if (path.contains(QRegularExpression(QStringLiteral("[*?\\[]")))) {
        return QStringLiteral("Zu diesem Muster gibt es keine Datei.");
    }
    return QStringLiteral("Es gibt keine Datei dieses Namens.");
}

// A picture from a file, or from standard input or another stream read into memory first: the
// reader needs to seek, and a stream has no size to tell an empty one by.
TQrSchritt<QImage> LoadPicture(const QString& path) {
    // A regular file goes to LoadQrPicture directly and is not held in memory here.
    if (!IstStrom(path)) {
        return LoadQrPicture(path);
    }
    const std::optional<QByteArray> bytes = ReadBounded(path, kMaxStromBytes);
    if (!bytes) {
        return {std::nullopt, QStringLiteral("Die Eingabe lässt sich nicht lesen.")};
    }
    // An empty stream would otherwise reach the picture reader and fail with a less telling
    // message.
    if (bytes->isEmpty()) {
        return {std::nullopt, QStringLiteral("Die Eingabe ist leer.")};
    }
    // More than the limit means ReadBounded returned limit + 1 bytes; the message states the limit
    // in MB, 64.
    if (bytes->size() > kMaxStromBytes) {
        return {std::nullopt, QStringLiteral("Die Eingabe ist zu groß: höchstens %1 MB werden "
                                             "gelesen.")
                                  .arg(kMaxStromBytes / (1024 * 1024))};
    }
    QBuffer buffer;
    buffer.setData(*bytes);
    // The buffer gives the picture reader the seekable device that a pipe cannot.
    buffer.open(QIODevice::ReadOnly);
    return LoadQrPicture(buffer);
}

int RunLesen(const TCliAuftrag& auftrag, const TAusgabe& io) {
    // Each kind's rows under its own header, kinds in the order first met.
    QList<TPayloadArt> arten;
    QList<QStringList> zeilen;
    bool refused = false;
    bool missing = false;
    // Each picture is handled on its own, so a missing or bad one does not stop the others.
    for (const QString& path : auftrag.Bilder) {
        const QString name = QDir::toNativeSeparators(path);
        if (const QString absent = KeinBild(path); !absent.isEmpty()) {
            io.Message(QStringLiteral("%1: %2").arg(name, absent));
            missing = true;
            continue;
        }
        const TQrSchritt<QImage> picture = LoadPicture(path);
        // A failed load is carried on as a failed scan with the same message, so one report path
        // serves both.
        const TQrSchritt<QList<QByteArray>> codes =
            picture.Wert ? ScanQrPictureAlle(*picture.Wert)
                         : TQrSchritt<QList<QByteArray>>{std::nullopt, picture.Message};
        if (!codes.Wert) {
            io.Message(QStringLiteral("%1: %2").arg(name, codes.Message));
            refused = true;
            continue;
        }
        // One picture may hold several codes; each is decoded separately, so one bad code does not
        // drop the others.
        for (const QByteArray& bytes : *codes.Wert) {
            const TQrSchritt<std::u16string> text = QrBytesToText(bytes);
            const TQrSchritt<TGelesenerPayload> payload =
                text.Wert ? ReadQrPayloadText(*text.Wert)
                          : TQrSchritt<TGelesenerPayload>{std::nullopt, text.Message};
            if (!payload.Wert) {
                io.Message(QStringLiteral("%1: %2").arg(name, payload.Message));
                refused = true;
                continue;
            }
            // New kinds are appended, so the groups appear in the order first met.
            qsizetype kind = arten.indexOf(payload.Wert->Art);
            if (kind < 0) {
                arten << payload.Wert->Art;
                zeilen << QStringList();
                kind = arten.size() - 1;
            }
            zeilen[kind] << QString::fromStdU16String(TabellenZeileVon(*payload.Wert));
        }
    }
    // The rows are the result, exact into a file or a pipe; a person at a terminal reads them.
    const bool terminal = IstKonsole(io.Out);
    QString text;
    // A blank line separates one kind's group from the next.
    for (qsizetype kind = 0; kind < arten.size(); ++kind) {
        if (kind > 0) {
            text += QLatin1Char('\n');
        }
        text += QString::fromStdU16String(TabellenKopf(arten[kind])) + QLatin1Char('\n');
        for (const QString& zeile : zeilen[kind]) {
            text += (terminal ? SichtbarerText(zeile) : zeile) + QLatin1Char('\n');
        }
    }
    io.Result(text);
    // A missing picture outranks a refused code in the exit code.
    return missing ? CliDateiFehler : refused ? CliZeilenAbgelehnt : CliFertig;
}

int RunBefehl(const TCliAuftrag& auftrag, const TAusgabe& io) {
    switch (auftrag.Befehl) {
    case TCliBefehl::Bogen:
        return RunBogen(auftrag, io);
    case TCliBefehl::Dateien:
        return RunDateien(auftrag, io);
    case TCliBefehl::Pruefen:
        return RunPruefen(auftrag, io);
    case TCliBefehl::EtikettenListe:
        return RunEtikettenListe(io);
    case TCliBefehl::LeereTabelle:
        return RunLeereTabelle(auftrag, io);
    case TCliBefehl::Lesen:
        return RunLesen(auftrag, io);
    // Keiner, and any value not listed, ends as a call error.
    case TCliBefehl::Keiner:
        break;
    }
    return CliAufrufFehler;
}

} // namespace

int RunCliAuftrag(const TCliAuftrag& auftrag, std::FILE* out, std::FILE* err) {
    const TAusgabe io{out, err};
    const int exitCode = RunBefehl(auftrag, io);
    // Checked after the command, since only a flush shows whether buffered results were written. A
    // failure replaces the command's own exit code; err is not checked.
    if (const QString failure = KonsolenAusgabeFehler(out); !failure.isEmpty()) {
        io.Message(failure);
        return CliDateiFehler;
    }
    return exitCode;
}
