// Encodes the version-2 or the version-40 benchmark input a number of times, for
// valgrind --tool=callgrind; the first argument picks the input (model, large), the second the
// number of encodings after one warm-up encoding (default 10), the third the entry point:
// "symbol" (EncodeSymbol into a kept buffer, the default) or "modules" (EncodeToModules).
// Instructions per encoding: the difference between two counts, divided by their difference.

#include "BenchInputs.h"
#include "QRCode.h"
#include "SymbolEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* which = argc > 1 ? argv[1] : "model";
    const int count = argc > 2 ? std::atoi(argv[2]) : 10;
    const bool modules = argc > 3 && std::strcmp(argv[3], "modules") == 0;
    const auto inputs = benchinputs::Inputs();
    std::size_t total = 0;
    for (const auto& input : inputs) {
        const bool wanted = (std::strcmp(which, "model") == 0 && input.Version == 2) ||
                            (std::strcmp(which, "large") == 0 && input.Name == "text_2900B_v40");
        if (!wanted) {
            continue;
        }
        const std::u16string text = benchinputs::Widen(input.Text);
        TSymbolBuffer buffer;
        for (int i = 0; i <= count; ++i) {
            if (modules) {
                T2DBooleanArray matrix;
                EncodeToModules(text, TQRCodeEncoding::qrAuto, matrix);
                total += matrix.size();
            } else {
                EncodeSymbol(text, TQRCodeEncoding::qrAuto, buffer);
                total += static_cast<std::size_t>(buffer.Size());
            }
        }
    }
    std::printf("%zu\n", total);
    return 0;
}
