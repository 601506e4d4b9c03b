// The price of a whole club's sheet: a 1,000-row model table, read, built and painted into a
// finished PDF, several times; prints the median time and the process's peak memory.
//   sheet_bench [runs, default 7] [rows, default 1000] [copies, default 1] [mode] [file]
// mode "speicher" (the default) makes the PDF in memory and then writes it whole, as the
// command line did at first; "datei" writes it page by page, as it does now. Either replaces
// file (default sheet_bench.pdf in the current folder).
// Peak memory is the process's: measure one mode per process.

#include "QrBogen.h"
#include "QrExport.h"
#include "QrSammeldruck.h"
#include "Tabelle.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A model table as German Excel writes it: ";", UTF-8 with mark, one model per member.
std::string ModelTable(int rows) {
    const std::string blank = LeereTabelle(TPayloadArt::paModell);
    std::string table = blank.substr(0, blank.find('\n') + 1);
    const char* const types[] = {"Segler", "Motorflugzeug", "Hubschrauber", "Multikopter"};
    for (int row = 0; row < rows; ++row) {
        table += "Modell Nr. " + std::to_string(row) + ";" + types[row % 4] +
                 ";Elektrisch;bis 12kg;2.4GHz;" + std::to_string(row % 16) + ";Mitglied " +
                 std::to_string(row / 3) + " Mustermann;ja;nein;Mitgliedsnummer " +
                 std::to_string(1000 + row) + "\r\n";
    }
    return table;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const int copies = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    const bool toFile = argc > 4 && std::string(argv[4]) == "datei";
    const QString path =
        argc > 5 ? QString::fromLocal8Bit(argv[5]) : QStringLiteral("sheet_bench.pdf");
    const std::string table = ModelTable(rows);
    const QDate today(2026, 12, 13);
    const TQrBogen bogen = *QrBogenVorlage(QStringLiteral("Zweckform 3474"));

    std::vector<double> seconds;
    qsizetype pdfBytes = 0;
    qsizetype labels = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const TTabelle tabelle = LeseTabelle(table, TDatum{2026, 12, 13}, u'.');
        const TQrSammeldruck druck = QrSammeldruckAus(tabelle, &bogen, today, u'.');
        TQrBogenAuftrag vorlage;
        vorlage.Kopien = copies;
        const TQrBogenAuftrag job = QrBogenAuftrag(druck.Zeilen, bogen, vorlage);
        if (toFile) {
            const QString failure = QrBogenPdfSchreiben(path, job, TQrReplace::Allowed);
            if (!failure.isEmpty()) {
                std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
                return 1;
            }
            pdfBytes = QFileInfo(path).size();
        } else {
            const QByteArray pdf = QrBogenPdf(job);
            const QString failure = WriteQrFileAtomically(path, pdf, TQrReplace::Allowed);
            if (!failure.isEmpty()) {
                std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
                return 1;
            }
            pdfBytes = pdf.size();
        }
        seconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        labels = druck.Zeilen.size();
    }
    std::sort(seconds.begin(), seconds.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d rows x %d copies -> %lld labels, PDF %lld bytes %s; median of %d runs: "
                "%.3f s (min %.3f, max %.3f); peak memory %.1f MB\n",
                rows, copies, static_cast<long long>(labels), static_cast<long long>(pdfBytes),
                toFile ? "written page by page" : "made in memory, then written", runs,
                seconds[seconds.size() / 2], seconds.front(), seconds.back(),
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return labels == rows ? 0 : 1;
}
