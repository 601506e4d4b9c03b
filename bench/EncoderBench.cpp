// Times one encoding, the window's two encodings through the facade, and libqrencode on the
// same inputs, in one run so that their medians compare.

#include "BenchInputs.h"
#include "QRCode.h"

#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

void OneEncoding(benchmark::State& state, const TInput& input) {
    const std::u16string text = benchinputs::Widen(input.Text);
    for (auto _ : state) {
        T2DBooleanArray modules;
        EncodeToModules(text, TQRCodeEncoding::qrAuto, modules);
        benchmark::DoNotOptimize(modules.data());
    }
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
