/*
 * Turns one form record into a TQrBuild without any window. MakeQrBuild picks the payload builder,
 * the card's facts and the source of the file name by the record's kind, then settles on either a
 * payload or a German message. The table of kinds supplies the caption, the fallback file name and
 * the default refusal text; QrArtInfo looks up its row.
 */
#include "QrBuild.h"

#include "QrExport.h"
#include "QrRenderer.h"

#include <algorithm>
#include <iterator>

namespace {

// One row for each of the three kinds. QrArtInfo dereferences the row whose Art matches, so every
// kind a caller passes needs its row here.
constexpr TQrArtInfo kArten[] = {
    {TPayloadArt::paFtp, "QR FTP mit Gelände", "Server FTP QR-Code", "Server-FTP-QR-Code",
     MsgFtpFelderFehlen},
    {TPayloadArt::paGelaende, "QR Gelände ohne FTP", "Gelände QR-Code", "Gelände-QR-Code",
     MsgKeineGelaendebezeichnung},
    {TPayloadArt::paModell, "QR Flugmodelle", "Modell QR-Code", "Modell-QR-Code",
     MsgKeineModelldaten},
};

QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

const TQrArtInfo& QrArtInfo(TPayloadArt art) {
    return *std::find_if(std::begin(kArten), std::end(kArten),
                         [art](const TQrArtInfo& info) { return info.Art == art; });
}

QString QrDatenZuLang() {
    return QStringLiteral("Die Daten sind zu lang für einen QR Code!");
}

TQrBuild MakeQrBuild(const TQrFormular& formular, const QDate& today, char16_t decimalSeparator) {
    const TQrArtInfo& info = QrArtInfo(formular.Art);
    TQrBuild build;
    build.Art = formular.Art;
    TPayloadResult result;
    QStringList facts;
    std::u16string name;
    switch (formular.Art) {
    case TPayloadArt::paFtp:
        // Only the FTP payload carries a date: today's, split into year, month and day.
        result = MakeFtpQrText(formular.Ftp, formular.Gelaende,
                               TDatum{today.year(), today.month(), today.day()}, decimalSeparator);
        facts = QrCardFacts(formular.Ftp, formular.Gelaende);
        name = formular.Gelaende.Ortsbezeichnung;
        build.Subject = ToQString(formular.Ftp.FtpServer);
        break;
    case TPayloadArt::paGelaende:
        result = MakeGelaendeQrText(formular.Gelaende, decimalSeparator);
        facts = QrCardFacts(formular.Gelaende);
        name = formular.Gelaende.Ortsbezeichnung;
        build.Subject = ToQString(name);
        break;
    case TPayloadArt::paModell:
        result = MakeModellQrText(formular.Modell);
        facts = QrCardFacts(formular.Modell);
        name = formular.Modell.ModellBezeichnung;
        build.Subject = ToQString(name);
        break;
    }
    // An empty text is a refusal. The builder's own message wins; the kind's generic Missing text
    // is used only when the builder gave none.
    if (result.Text.empty()) {
        build.Message =
            ToQString(result.Message.empty() ? std::u16string(info.Missing) : result.Message);
    } else if (QrModulesOf(result.Text, 0).Side == 0) {
        build.Message = QrDatenZuLang();
    } else {
        build.Payload = result.Text;
    }
    // The card is made even when refused, with an empty payload, so its caption and facts are
    // still there.
    build.Card = TQrCard{QString::fromUtf8(info.Caption), build.Payload, facts};
    build.FileBaseName =
        QrSafeFileBaseName(ToQString(name), QString::fromUtf8(info.FallbackFileName));
    return build;
}
