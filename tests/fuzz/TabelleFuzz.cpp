// libFuzzer target: the table reader on arbitrary file bytes. A refused file has exactly one
// problem and no rows; a readable one has rows that are exactly the builders' payloads for their
// records, texts within their fields' limits, row numbers that climb, and every refused data row
// accounted for.

#include "Tabelle.h"

#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

const TDatum Heute{2026, 5, 17};

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && text.front() <= u' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() <= u' ') {
        text.remove_suffix(1);
    }
    return text;
}

std::u16string Built(TPayloadArt art, const TTabellenZeile& zeile, char16_t mark) {
    switch (art) {
    case TPayloadArt::paFtp:
        return MakeFtpQrText(zeile.Ftp, zeile.Gelaende, Heute, mark).Text;
    case TPayloadArt::paGelaende:
        return MakeGelaendeQrText(zeile.Gelaende, mark).Text;
    case TPayloadArt::paModell:
        break;
    }
    return MakeModellQrText(zeile.Modell).Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const char16_t mark = u',';
    const TTabelle tabelle = LeseTabelle(bytes, Heute, mark);
    for (const TTabellenProblem& problem : tabelle.Probleme) {
        Require(!problem.Text.empty());
        Require(problem.Zeile >= 0);
    }
    if (!tabelle.Lesbar) {
        Require(tabelle.Probleme.size() == 1);
        Require(tabelle.Zeilen.empty());
        return 0;
    }
    Require(tabelle.Datenzeilen >= 1 && tabelle.Datenzeilen <= MaxTabellenZeilen);
    Require(tabelle.Zeilen.size() <= static_cast<size_t>(tabelle.Datenzeilen));
    // Every data row either passed or has at least one problem.
    Require(tabelle.Zeilen.size() + tabelle.Probleme.size() >=
            static_cast<size_t>(tabelle.Datenzeilen));
    int32_t vorige = 1; // the header's row at least
    for (const TTabellenZeile& zeile : tabelle.Zeilen) {
        Require(zeile.Zeile > vorige);
        vorige = zeile.Zeile;
        Require(!zeile.Payload.empty());
        Require(zeile.Payload == Built(tabelle.Art, zeile, mark));
        if (tabelle.Art == TPayloadArt::paModell) {
            Require(Trimmed(zeile.Modell.Kanal).size() <= static_cast<size_t>(MaxKanalZeichen));
            Require(Trimmed(zeile.Modell.Pilotenname).size() <=
                    static_cast<size_t>(MaxPilotennameZeichen));
        }
    }
    Require(!KodierungText(tabelle.Kodierung).empty());
    Require(!TrennzeichenText(tabelle.Trennzeichen).empty());
    return 0;
}
