// libFuzzer target: the payload parser on arbitrary texts. It reads exactly what the builders
// write: a text it accepts builds back to itself code unit for code unit, and a text it refuses
// comes with a message and no record.

#include "PayloadParser.h"

#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The first byte picks how the rest becomes text: Latin-1 bytes, UTF-16 code unit pairs, or a
// server payload whose plain text is those bytes (so the search gets past the scrambling).
std::u16string TextOf(const uint8_t* data, size_t size) {
    std::u16string text;
    if (size == 0) {
        return text;
    }
    const uint8_t how = data[0] % 3;
    ++data;
    --size;
    if (how == 1) {
        for (size_t i = 0; i + 1 < size; i += 2) {
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
        return text;
    }
    text.assign(data, data + size);
    if (how == 2) {
        text = u"KTX_FtpQR#" + ScrambleQrText(text, PayloadScrambleKey);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text = TextOf(data, size);
    const TPayloadLesung lesung = ParsePayload(text);
    if (!lesung.Payload) {
        Require(!lesung.Message.empty());
        return 0;
    }
    Require(lesung.Message.empty());
    const TGelesenerPayload& p = *lesung.Payload;
    std::u16string built;
    switch (p.Art) {
    case TPayloadArt::paFtp:
        Require(p.Ftp.FtpGastZugang == p.GastDatum.has_value());
        built = MakeFtpQrText(p.Ftp, p.Gelaende, p.GastDatum.value_or(TDatum{2026, 1, 1}),
                              p.DecimalSeparator)
                    .Text;
        break;
    case TPayloadArt::paGelaende:
        built = MakeGelaendeQrText(p.Gelaende, p.DecimalSeparator).Text;
        break;
    case TPayloadArt::paModell:
        built = MakeModellQrText(p.Modell).Text;
        break;
    }
    Require(built == text);
    return 0;
}
