/*
 * Turns the rows of a table that has already been read into print-ready labels, then into a sheet
 * job or one file per row. QrSammeldruckAus keeps the reader's problems and, for each row, makes a
 * build with MakeQrBuild. It refuses the row if no symbol comes out, or if its modules on the
 * chosen sheet fall below the readable floor. A fine but readable code adds only a hint, and the
 * row still prints. The resulting row list feeds QrBogenAuftrag for sheets and
 * QrDateiNamen/QrDateienSchreiben for files. The problem list feeds QrFehlerZahl and the two
 * display helpers.
 */
#include "QrSammeldruck.h"

#include "QrRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Prefixes the reason with the row's name as ZeilenBezeichnung gives it, so every message starts
// the same way; hinweis marks a problem that does not refuse its row.
TTabellenProblem Problem(const TTabelle& tabelle, int zeile, const QString& reason,
                         bool hinweis = false) {
    return {zeile,
            {},
            Text(ZeilenBezeichnung(tabelle, zeile))
                .append(QStringLiteral(": "))
                .append(reason)
                .toStdU16String(),
            hinweis};
}

// Millimetres as a German text with two decimals, rounded down: a module of 0.395 mm must not
// read as the 0.40 mm it falls short of.
QString MmText(double mm) {
    // The 1e-9 keeps an exact value from dropping a step through binary error. 0.395 gives
    // floor(39.5) = 39, so "0,39"; 0.4 stays "0,40".
    return QString::number(std::floor(mm * 100.0 + 1e-9) / 100.0, 'f', 2)
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

// Rounds normally. It is used only for the thresholds, whose text must show the limit itself.
QString MmText(double mm, int decimals) {
    return QString::number(mm, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Why a code of moduleMm on bogen is refused or only hinted at; empty when it is fine.
std::optional<TTabellenProblem> ModuleProblem(const TTabelle& tabelle, int zeile,
                                              const TQrBogen& bogen, double moduleMm) {
    // Below the floor the row is refused. The suggestion of the card sheet is added only when the
    // row is not already on a card sheet, since there it would help nothing.
    if (moduleMm < QrMinModuleMm) {
        return Problem(
            tabelle, zeile,
            QStringLiteral("Der Code wird auf dem Etikett „%1“ zu fein (Module von "
                           "%2 mm, mindestens %3 mm lassen sich sicher lesen). Ein "
                           "kürzerer Eintrag oder ein größeres Etikett hilft%4.")
                .arg(bogen.Name, MmText(moduleMm), MmText(QrMinModuleMm, 1),
                     bogen.Karten
                         ? QString()
                         : QStringLiteral(", etwa der Bogen „%1“").arg(QrKartenBogen().Name)));
    }
    // At or above the good size there is nothing to say.
    if (moduleMm >= QrGuteModuleMm) {
        return std::nullopt;
    }
    // On a card sheet only a shorter entry can help; on any other sheet the card sheet is named as
    // the remedy.
    const QString remedy =
        bogen.Karten
            ? QStringLiteral("Ein kürzerer Eintrag macht ihn gröber.")
            : QStringLiteral("Auf dem Bogen „%1“ wird er größer.").arg(QrKartenBogen().Name);
    // The final true makes this a hint: QrSammeldruckAus still prints the row, and QrFehlerZahl
    // does not count it.
    return Problem(tabelle, zeile,
                   QStringLiteral("Hinweis: Der Code wird auf dem Etikett „%1“ fein (Module von "
                                  "%2 mm; ab %3 mm liest ihn ein Telefon aus 8 bis 20 cm "
                                  "sicher). Er wird trotzdem gedruckt. %4")
                       .arg(bogen.Name, MmText(moduleMm), MmText(QrGuteModuleMm, 1), remedy),
                   true);
}

TQrFormular FormularOf(const TTabelle& tabelle, const TTabellenZeile& zeile) {
    TQrFormular formular;
    formular.Art = tabelle.Art;
    formular.Ftp = zeile.Ftp;
    formular.Gelaende = zeile.Gelaende;
    formular.Modell = zeile.Modell;
    return formular;
}

} // namespace

TQrSammeldruck QrSammeldruckAus(const TTabelle& tabelle, const TQrBogen* bogen, const QDate& heute,
                                char16_t decimalSeparator) {
    TQrSammeldruck druck;
    // The reader's problems come first; rows it already rejected never reach tabelle.Zeilen, so
    // they are not built again here.
    for (const TTabellenProblem& problem : tabelle.Probleme) {
        druck.Probleme << problem;
    }
    for (const TTabellenZeile& zeile : tabelle.Zeilen) {
        TQrSammelZeile row;
        row.Zeile = zeile.Zeile;
        row.Build = MakeQrBuild(FormularOf(tabelle, zeile), heute, decimalSeparator);
        // A build without a symbol carries its reason in Message. That reason becomes a refusal,
        // and the row gets no label.
        if (!row.Build.HasSymbol()) {
            druck.Probleme << Problem(tabelle, zeile.Zeile, row.Build.Message);
            continue;
        }
        if (bogen != nullptr) {
            // The module count of the symbol's side, with the sheet's label size, gives the
            // millimetres per module. Without a sheet no size rule applies.
            const int modules = QrModulesOf(row.Build.Payload, 0).SymbolSide();
            const std::optional<TTabellenProblem> problem =
                ModuleProblem(tabelle, zeile.Zeile, *bogen, QrEtikettModuleMm(*bogen, modules));
            if (problem) {
                druck.Probleme << *problem;
                // A refusal skips the row; a hint lets it fall through to the label.
                if (!problem->Hinweis) {
                    continue;
                }
            }
        }
        // The label takes the payload, facts and caption from the build, and the row's extra text
        // from the table.
        row.Etikett = TQrEtikett{row.Build.Payload, row.Build.Card.Facts, Text(zeile.Zusatz),
                                 row.Build.Card.Caption};
        druck.Zeilen << row;
    }
    // Sorting is stable, so within one row the reader's problems stay before the sheet's. Problems
    // with a lower Zeile, such as table-wide ones at 0, come first.
    std::stable_sort(
        druck.Probleme.begin(), druck.Probleme.end(),
        [](const TTabellenProblem& a, const TTabellenProblem& b) { return a.Zeile < b.Zeile; });
    return druck;
}

qsizetype QrFehlerZahl(const QList<TTabellenProblem>& probleme) {
    // Hints are left out, so this is the number of problems that refuse their row.
    return std::count_if(probleme.begin(), probleme.end(),
                         [](const TTabellenProblem& problem) { return !problem.Hinweis; });
}

QString QrAnzahl(qsizetype count, const QString& one, const QString& many) {
    // Only exactly 1 takes the singular: 0 and 2 both take many.
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

QString QrProblemAnzeige(const TTabellenProblem& problem) {
    const QString text = Text(problem.Text);
    // ModuleProblem's hints already start with "Hinweis:", so the test keeps the marker from
    // appearing twice.
    if (problem.Hinweis && !text.contains(QStringLiteral("Hinweis"))) {
        return QStringLiteral("Hinweis: ") + text;
    }
    return text;
}

QStringList QrProblemTexte(const QList<TTabellenProblem>& probleme) {
    QStringList texte;
    for (const TTabellenProblem& problem : probleme) {
        // The bare texts, without the hint marker that QrProblemAnzeige adds.
        texte << Text(problem.Text);
    }
    return texte;
}

TQrBogenAuftrag QrBogenAuftrag(const QList<TQrSammelZeile>& zeilen, const TQrBogen& bogen,
                               const TQrBogenAuftrag& vorlage) {
    // Start, copies, offset and frames come from vorlage; the sheet and the labels are replaced,
    // in row order.
    TQrBogenAuftrag auftrag = vorlage;
    auftrag.Bogen = bogen;
    auftrag.Etiketten.clear();
    for (const TQrSammelZeile& zeile : zeilen) {
        auftrag.Etiketten << zeile.Etikett;
    }
    return auftrag;
}

QStringList QrDateiNamen(const QList<TQrSammelZeile>& zeilen, TQrFileFormat format) {
    QStringList names;
    QSet<QString> taken; // case-blind: Windows and macOS do not tell "Wiese" from "wiese"
    const QString suffix = QLatin1Char('.') + QrFileSuffix(format);
    for (const TQrSammelZeile& zeile : zeilen) {
        // Names are unique only within this list. "Wiese" then "wiese" as PNG gives "Wiese.png"
        // and "wiese, 2.png"; a third gives "…, 3.png".
        QString name = zeile.Build.FileBaseName + suffix;
        // Each try is checked against every name taken so far, so a base already called "Wiese, 2"
        // cannot clash either.
        for (int number = 2; taken.contains(name.toLower()); ++number) {
            name = QStringLiteral("%1, %2").arg(zeile.Build.FileBaseName).arg(number) + suffix;
        }
        taken.insert(name.toLower());
        names << name;
    }
    return names;
}

QStringList QrVorhandeneDateien(const QList<TQrSammelZeile>& zeilen, const QString& folder,
                                TQrFileFormat format) {
    QStringList existing;
    const QDir dir(folder);
    // The same naming as QrDateienSchreiben, so the files found here are the ones a run would
    // meet.
    for (const QString& name : QrDateiNamen(zeilen, format)) {
        if (QrNameTaken(dir.filePath(name))) {
            existing << name;
        }
    }
    return existing;
}

QStringList QrDateienSchreiben(const QList<TQrSammelZeile>& zeilen, const QString& folder,
                               const TQrSaveRequest& art, bool ersetzen,
                               const std::function<bool(int, int)>& progress) {
    QStringList failures;
    const QDir dir(folder);
    const QStringList names = QrDateiNamen(zeilen, art.Format);
    // names has one entry per row in the same order, so names[i] belongs to zeilen[i].
    const auto count = static_cast<int>(zeilen.size());
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(names[i]);
        // An existing file kept without ersetzen is skipped but still counts as done for progress.
        if (ersetzen || !QrNameTaken(path)) {
            TQrSaveRequest request = art;
            request.Path = path;
            const QString failure =
                WriteQrFileAtomically(path, QrFileBytes(request, zeilen[i].Build.Card),
                                      ersetzen ? TQrReplace::Allowed : TQrReplace::Never);
            if (!failure.isEmpty()) {
                failures << failure;
                // Stops before progress hears of this file, so the failure is the last entry.
                break;
            }
        }
        if (progress && !progress(i + 1, count)) {
            // Counts every file passed, skipped ones included. After the first of ten files it
            // reads "Abgebrochen: 1 von 10 Dateien wurde geschrieben."
            failures << QStringLiteral("Abgebrochen: %1 von %2 %3 geschrieben.")
                            .arg(i + 1)
                            .arg(
                                QrAnzahl(count, QStringLiteral("Datei"), QStringLiteral("Dateien")),
                                i == 0 ? QStringLiteral("wurde") : QStringLiteral("wurden"));
            break;
        }
    }
    return failures;
}
