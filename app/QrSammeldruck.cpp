#include "QrSammeldruck.h"

#include "QrRenderer.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

TTabellenProblem Problem(int zeile, const QString& reason) {
    return {zeile, {}, QStringLiteral("Zeile %1: %2").arg(zeile).arg(reason).toStdU16String()};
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
    for (const TTabellenProblem& problem : tabelle.Probleme) {
        druck.Probleme << problem;
    }
    for (const TTabellenZeile& zeile : tabelle.Zeilen) {
        TQrSammelZeile row;
        row.Zeile = zeile.Zeile;
        row.Build = MakeQrBuild(FormularOf(tabelle, zeile), heute, decimalSeparator);
        if (!row.Build.HasSymbol()) {
            druck.Probleme << Problem(zeile.Zeile, row.Build.Message);
            continue;
        }
        const int modules = bogen != nullptr ? QrModulesOf(row.Build.Payload, 0).SymbolSide() : 0;
        const double moduleMm = bogen != nullptr ? QrEtikettModuleMm(*bogen, modules) : 0.0;
        if (bogen != nullptr && moduleMm < QrMinModuleMm) {
            druck.Probleme << Problem(
                zeile.Zeile,
                QStringLiteral("Der Code wird auf dem Etikett „%1“ zu fein (Module von %2 mm, "
                               "mindestens %3 mm lassen sich sicher lesen). Ein kürzerer Eintrag "
                               "oder ein größeres Etikett hilft.")
                    .arg(bogen->Name, QString::number(moduleMm, 'f', 2).replace('.', ','),
                         QString::number(QrMinModuleMm, 'f', 1).replace('.', ',')));
            continue;
        }
        row.Etikett = TQrEtikett{row.Build.Payload, row.Build.Card.Facts, Text(zeile.Zusatz),
                                 row.Build.Card.Caption};
        druck.Zeilen << row;
    }
    std::stable_sort(
        druck.Probleme.begin(), druck.Probleme.end(),
        [](const TTabellenProblem& a, const TTabellenProblem& b) { return a.Zeile < b.Zeile; });
    return druck;
}

qsizetype QrFehlerZahl(const QList<TTabellenProblem>& probleme) {
    return std::count_if(probleme.begin(), probleme.end(),
                         [](const TTabellenProblem& problem) { return !problem.Hinweis; });
}

QStringList QrProblemTexte(const QList<TTabellenProblem>& probleme) {
    QStringList texte;
    for (const TTabellenProblem& problem : probleme) {
        texte << Text(problem.Text);
    }
    return texte;
}

TQrBogenAuftrag QrBogenAuftrag(const QList<TQrSammelZeile>& zeilen, const TQrBogen& bogen,
                               const TQrBogenAuftrag& vorlage) {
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
        QString name = zeile.Build.FileBaseName + suffix;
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
    for (const QString& name : QrDateiNamen(zeilen, format)) {
        if (QFileInfo::exists(dir.filePath(name))) {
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
    const auto count = static_cast<int>(zeilen.size());
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(names[i]);
        if (ersetzen || !QFileInfo::exists(path)) {
            TQrSaveRequest request = art;
            request.Path = path;
            const QString failure =
                WriteQrFileAtomically(path, QrFileBytes(request, zeilen[i].Build.Card));
            if (!failure.isEmpty()) {
                failures << failure;
            }
        }
        if (progress && !progress(i + 1, count)) {
            failures << QStringLiteral("Abgebrochen: %1 von %2 Dateien wurden geschrieben.")
                            .arg(i + 1)
                            .arg(count);
            break;
        }
    }
    return failures;
}
