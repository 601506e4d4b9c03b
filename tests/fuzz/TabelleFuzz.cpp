// libFuzzer target: the table reader on arbitrary file bytes, and on the same bytes split into
// a sheet's cells. A refused table has exactly one problem and no rows; a readable one has rows
// that are exactly the builders' payloads for their records, texts within their fields' limits,
// row numbers that climb, and every refused data row accounted for; a hint names a row.

#include "Tabelle.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// The invariants every table read holds, whatever its source.
void Checked(const TTabelle& tabelle) {
    const char16_t mark = u',';
    for (const TTabellenProblem& problem : tabelle.Probleme) {
        Require(!problem.Text.empty());
        Require(problem.Zeile >= 0);
        Require(!problem.Hinweis || problem.Zeile > 0);
        Require(problem.Text.starts_with(u"Zeile ") == (problem.Zeile > 0));
        Require(problem.Zeile == 0 ||
                problem.Text.starts_with(ZeilenBezeichnung(tabelle, problem.Zeile)));
    }
    if (!tabelle.Lesbar) {
        Require(tabelle.Probleme.size() == 1);
        Require(tabelle.Zeilen.empty());
        return;
    }
    Require(tabelle.Datenzeilen >= 1 && tabelle.Datenzeilen <= MaxTabellenZeilen);
    Require(tabelle.Zeilen.size() <= static_cast<size_t>(tabelle.Datenzeilen));
    // Every data row either passed or has at least one problem that refuses it.
    size_t ablehnungen = 0;
    for (const TTabellenProblem& problem : tabelle.Probleme)
        ablehnungen += problem.Hinweis ? 0 : 1;
    Require(tabelle.Zeilen.size() + ablehnungen >= static_cast<size_t>(tabelle.Datenzeilen));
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
}

// The bytes as a sheet: rows split at "\n", cells at "\t"; a byte 0xFF takes the next two as
// one UTF-16 code unit, so that cells reach beyond Latin-1 and hold lone surrogates.
std::vector<std::vector<std::u16string>> Gitter(std::string_view bytes) {
    std::vector<std::vector<std::u16string>> zeilen(1, std::vector<std::u16string>(1));
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<uint8_t>(bytes[i]);
        if (byte == '\n') {
            zeilen.emplace_back(1);
        } else if (byte == '\t') {
            zeilen.back().emplace_back();
        } else if (byte == 0xFF && i + 2 < bytes.size()) {
            zeilen.back().back() += static_cast<char16_t>(static_cast<uint8_t>(bytes[i + 1]) << 8 |
                                                          static_cast<uint8_t>(bytes[i + 2]));
            i += 2;
        } else {
            zeilen.back().back() += static_cast<char16_t>(byte);
        }
    }
    return zeilen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TTabelle tabelle = LeseTabelle(bytes, Heute, u',');
    Checked(tabelle);

    // The first byte picks the sheet's format; the grid never has a "sep=" line of its own.
    if (size > 0) {
        const TTabellenKodierung format =
            data[0] % 2 == 0 ? TTabellenKodierung::Xlsx : TTabellenKodierung::Ods;
        const TTabelle zellen = LeseTabellenZellen(Gitter(bytes.substr(1)), format, Heute, u',');
        Checked(zellen);
        Require(zellen.Kodierung == format);
        Require(!zellen.SepZeile);
    }
    return 0;
}
