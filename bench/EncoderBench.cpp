// Times one encoding (EncodeSymbol into a kept buffer), the window's two encodings through the
// facade, and libqrencode on the same inputs, in one run so that their medians compare; and
// 1,000 mixed payloads encoded in a loop, as sheets and the command line do.

#include "BenchInputs.h"
#include "PayloadBuilder.h"
#include "QRCode.h"
#include "SymbolEncoder.h"

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using benchinputs::TInput;

// The window's use: a new facade, the text, the (unchanged) encoding, a quiet zone of 2.
void FacadeAsWindow(benchmark::State& state, const TInput& input) {
    const std::u16string text = benchinputs::Widen(input.Text);
    for (auto _ : state) {
        TQRCodeSymbol symbol;
        symbol.SetData(text);
        symbol.SetEncoding(TQRCodeEncoding::qrAuto);
        symbol.SetQuietZone(2);
        benchmark::DoNotOptimize(symbol.IsBlack(2, 2));
    }
}

// One encoding into a buffer kept across encodings: EncodeSymbol, what the facade runs.
void OneEncoding(benchmark::State& state, const TInput& input) {
    const std::u16string text = benchinputs::Widen(input.Text);
    TSymbolBuffer buffer;
    for (auto _ : state) {
        EncodeSymbol(text, TQRCodeEncoding::qrAuto, buffer);
        benchmark::DoNotOptimize(buffer.IsDark(0, 0));
    }
}

// 1,000 payloads as a club's table gives them: models, sites and servers in turn, built by the
// payload builders from pseudo-random fields of realistic lengths.
std::u16string Join(std::u16string_view first, std::u16string_view second) {
    std::u16string joined;
    joined.reserve(first.size() + second.size());
    joined.append(first);
    joined.append(second);
    return joined;
}

std::vector<std::u16string> MixedPayloads() {
    std::mt19937 random(24);
    std::vector<std::u16string> payloads;
    for (int i = 0; payloads.size() < 1000; ++i) {
        const std::u16string digit(1, static_cast<char16_t>(u'0' + i % 10));
        TGelaendeFelder site{Join(u"Modellflugplatz ", benchinputs::Name(random, 4, 14)),
                             Join(u"Feldweg ", digit),
                             Join(u"5301", digit),
                             benchinputs::Name(random, 4, 16),
                             Join(u"52.51234", digit),
                             Join(u"7.25", digit)};
        TPayloadResult result;
        switch (i % 3) {
        case 0: {
            TModellFelder model;
            model.ModellTypen = TFlugModellTypen(static_cast<uint8_t>(1 + random() % 63));
            model.MotorTypen = TModellMotorTypen(static_cast<uint8_t>(1 + random() % 7));
            model.Gewichtsklasse = static_cast<int32_t>(random() % 4);
            model.Frequenz = static_cast<int32_t>(random() % 3);
            model.Kanal = Join(u"K", benchinputs::Name(random, 0, 3));
            model.Pilotenname = benchinputs::Name(random, 5, 24);
            model.ModellBezeichnung = benchinputs::Name(random, 3, 18);
            model.SchulungsnachweisVorhanden = random() % 2 == 0;
            result = MakeModellQrText(model);
            break;
        }
        case 1:
            result = MakeGelaendeQrText(site, u'.');
            break;
        default: {
            TFtpFelder ftp{Join(Join(u"ftp.", benchinputs::Name(random, 5, 20)), u".de"),
                           benchinputs::Name(random, 4, 12), benchinputs::Name(random, 8, 20),
                           u"22", Join(u"/logbuch/", benchinputs::Name(random, 3, 12))};
            result = MakeFtpQrText(ftp, site, TDatum{2026, 6, 13}, u'.');
            break;
        }
        }
        if (!result.Text.empty()) {
            payloads.push_back(result.Text);
        }
    }
    return payloads;
}

void BulkEncodings(benchmark::State& state, const std::vector<std::u16string>& payloads) {
    TSymbolBuffer buffer;
    for (auto _ : state) {
        for (const std::u16string& text : payloads) {
            EncodeSymbol(text, TQRCodeEncoding::qrAuto, buffer);
            benchmark::DoNotOptimize(buffer.IsDark(0, 0));
        }
    }
}

void BulkLibqrencode(benchmark::State& state, const std::vector<std::string>& payloads) {
    for (auto _ : state) {
        for (const std::string& bytes : payloads) {
            QRcode* code = QRcode_encodeData(static_cast<int>(bytes.size()),
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             0, QR_ECLEVEL_L);
            benchmark::DoNotOptimize(code);
            QRcode_free(code);
        }
    }
}

// The bytes our encoder writes for text in byte mode (ISO-8859-1 when it can, else UTF-8), so
// that libqrencode encodes the same data; the payloads are never all digits or alphanumerics.
std::string PayloadBytes(const std::u16string& text) {
    bool latin1 = true;
    for (const char16_t c : text) {
        latin1 = latin1 && c <= 0xFF;
    }
    std::string bytes;
    for (const char16_t c : text) {
        if (latin1 || c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return bytes;
}

// Level L, automatic version, all eight masks; a numeric segment for the digits and 8-bit
// data otherwise. Null on failure.
QRcode* EncodeWithLibqrencode(const TInput& input) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.Text.data());
    const auto size = static_cast<int>(input.Text.size());
    if (!input.Numeric) {
        return QRcode_encodeData(size, bytes, 0, QR_ECLEVEL_L);
    }
    QRinput* qrInput = QRinput_new2(0, QR_ECLEVEL_L);
    if (qrInput == nullptr) {
        return nullptr;
    }
    QRcode* code = nullptr;
    if (QRinput_append(qrInput, QR_MODE_NUM, size, bytes) == 0) {
        code = QRcode_encodeInput(qrInput);
    }
    QRinput_free(qrInput);
    return code;
}

void Libqrencode(benchmark::State& state, const TInput& input) {
    for (auto _ : state) {
        QRcode* code = EncodeWithLibqrencode(input);
        benchmark::DoNotOptimize(code);
        QRcode_free(code);
    }
}

// Both encoders must give the version the input was chosen for, or the comparison is void.
bool VersionsAsExpected(const TInput& input) {
    T2DBooleanArray modules;
    EncodeToModules(benchinputs::Widen(input.Text), TQRCodeEncoding::qrAuto, modules);
    const auto oursWidth = static_cast<int>(modules.size());
    QRcode* code = EncodeWithLibqrencode(input);
    const int theirVersion = code == nullptr ? -1 : code->version;
    QRcode_free(code);
    const int wantedWidth = 17 + 4 * input.Version;
    if (oursWidth != wantedWidth || theirVersion != input.Version) {
        std::fprintf(stderr, "%s: expected version %d, ours has width %d, libqrencode version %d\n",
                     input.Name.c_str(), input.Version, oursWidth, theirVersion);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    static const auto inputs = benchinputs::Inputs();
    for (const TInput& input : inputs) {
        if (!VersionsAsExpected(input)) {
            return EXIT_FAILURE;
        }
        benchmark::RegisterBenchmark(("facade_two_encodings/" + input.Name).c_str(), FacadeAsWindow,
                                     input);
        benchmark::RegisterBenchmark(("one_encoding/" + input.Name).c_str(), OneEncoding, input);
        benchmark::RegisterBenchmark(("libqrencode/" + input.Name).c_str(), Libqrencode, input);
    }
    // The bulk row: its name ends in the largest version among the payloads.
    static const auto payloads = MixedPayloads();
    static const auto payloadBytes = [] {
        std::vector<std::string> all;
        for (const std::u16string& text : payloads) {
            all.push_back(PayloadBytes(text));
        }
        return all;
    }();
    int32_t largest = 0;
    std::size_t totalLength = 0;
    {
        TSymbolBuffer buffer;
        for (const std::u16string& text : payloads) {
            EncodeSymbol(text, TQRCodeEncoding::qrAuto, buffer);
            largest = std::max(largest, buffer.Version());
            totalLength += text.size();
        }
    }
    std::fprintf(stderr, "bulk: %zu payloads, %zu characters, largest version %d\n",
                 payloads.size(), totalLength, largest);
    const std::string bulk = "bulk_1000_mixed_v" + std::to_string(largest);
    benchmark::RegisterBenchmark(("one_encoding/" + bulk).c_str(), BulkEncodings, payloads);
    benchmark::RegisterBenchmark(("libqrencode/" + bulk).c_str(), BulkLibqrencode, payloadBytes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
