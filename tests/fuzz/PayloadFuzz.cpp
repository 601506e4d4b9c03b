// libFuzzer target: the payload builders on arbitrary field texts, flags, item indexes,
// separators and dates. A non-empty payload always starts with one of the four tags, a refusal
// always names a message, and the server payload always unscrambles to its plain text.

#include "PayloadBuilder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

namespace {

// The drawn length (0 to 64) is only an upper bound: each code unit takes two bytes, and the loop
// stops once fewer than two remain. For example, a drawn length of 10 with 5 bytes left yields 2
// code units.
std::u16string ConsumeText(FuzzedDataProvider& input) {
    const size_t length = input.ConsumeIntegralInRange<size_t>(0, 64);
    std::u16string text;
    for (size_t i = 0; i < length && input.remaining_bytes() >= 2; ++i) {
        text.push_back(input.ConsumeIntegral<char16_t>());
    }
    return text;
}

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// An empty text counts as a refusal and must carry a message. A non-empty text must have no
// message and start with at least one of the given tags.
void CheckResult(const TPayloadResult& result, std::initializer_list<std::u16string_view> tags) {
    if (result.Text.empty()) {
        Require(!result.Message.empty());
        return;
    }
    Require(result.Message.empty());
    bool tagged = false;
    for (const auto tag : tags) {
        tagged = tagged || StartsWith(result.Text, tag);
    }
    Require(tagged);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Half the runs use '.'. The others use any code unit, which may also appear inside the field
    // texts.
    const char16_t separator = input.ConsumeBool() ? u'.' : input.ConsumeIntegral<char16_t>();

    // Braced initialisers are evaluated left to right, so the fields consume the input in the
    // order written and each input maps to the same fields every run.
    TGelaendeFelder gelaende{ConsumeText(input), ConsumeText(input), ConsumeText(input),
                             ConsumeText(input), ConsumeText(input), ConsumeText(input)};
    TFtpFelder ftp{ConsumeText(input), ConsumeText(input), ConsumeText(input),
                   ConsumeText(input), ConsumeText(input), input.ConsumeBool(),
                   input.ConsumeBool()};
    // Each date part is any int32, so impossible dates such as month 0 or a negative year reach
    // the builder.
    TDatum heute{input.ConsumeIntegral<int32_t>(), input.ConsumeIntegral<int32_t>(),
                 input.ConsumeIntegral<int32_t>()};
    TModellFelder modell;
    modell.ModellTypen = TFlugModellTypen(input.ConsumeIntegral<uint8_t>());
    modell.MotorTypen = TModellMotorTypen(input.ConsumeIntegral<uint8_t>());
    modell.Gewichtsklasse = input.ConsumeIntegral<int32_t>();
    modell.Frequenz = input.ConsumeIntegral<int32_t>();
    modell.Kanal = ConsumeText(input);
    modell.Pilotenname = ConsumeText(input);
    modell.ModellBezeichnung = ConsumeText(input);
    modell.SchulungsnachweisVorhanden = input.ConsumeBool();
    modell.Einzelflugerfassung = input.ConsumeBool();

    (void)StrToKoordinate(gelaende.Latitude, separator);
    CheckResult(MakeGelaendeQrText(gelaende, separator), {u"Gelaende#"});
    CheckResult(MakeModellQrText(modell), {u"Modell#", u"Timer#"});

    const TPayloadResult server = MakeFtpQrText(ftp, gelaende, heute, separator);
    CheckResult(server, {u"KTX_FtpQR#"});
    if (!server.Text.empty()) {
        // substr(10) drops the ten code units of "KTX_FtpQR#". The same key unscrambles the rest,
        // as the round trip checked below requires.
        const std::u16string plain =
            ScrambleQrText(server.Text.substr(10), PayloadScrambleKey);
        // The five FTP fields come first, in this order, each closed by ';'.
        const std::u16string expectedStart = ftp.FtpServer + u';' + ftp.FtpBenutzer + u';' +
                                             ftp.FtpPasswort + u';' + ftp.FtpPort + u';' +
                                             ftp.FtpVerzeichnis + u';';
        Require(StartsWith(plain, expectedStart));
        const std::u16string expectedEnd =
            std::u16string(ftp.FtpsMode ? u"T;" : u"F;") + MakeGelaendeText(gelaende, separator);
        // The size test comes first, so the subtraction in compare never wraps below zero.
        Require(plain.size() >= expectedStart.size() + expectedEnd.size() &&
                plain.compare(plain.size() - expectedEnd.size(), expectedEnd.size(),
                              expectedEnd) == 0);
        // Between them stands the guest date field: "0", or a date without separators.
        const std::u16string middle =
            plain.substr(expectedStart.size(),
                         plain.size() - expectedStart.size() - expectedEnd.size());
        // With guest access, the middle is one field whose only ';' is its last code unit. Without
        // guest access, it is exactly "0;".
        Require(ftp.FtpGastZugang ? (!middle.empty() && middle.back() == u';' &&
                                     middle.find(u';') == middle.size() - 1)
                                  : middle == u"0;");
        // Scrambling the plain text again must give back the stored part unchanged.
        Require(ScrambleQrText(plain, PayloadScrambleKey) == server.Text.substr(10));
    }
    return 0;
}
