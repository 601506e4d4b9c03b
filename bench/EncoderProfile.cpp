// Encodes the version-2 and the version-40 benchmark inputs a few times each, for
// valgrind --tool=callgrind; the argument picks one input (model, large) or both.

#include "BenchInputs.h"
#include "QRCode.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const char* which = argc > 1 ? argv[1] : "both";
    const auto inputs = benchinputs::Inputs();
    std::size_t total = 0;
    for (const auto& input : inputs) {
        const bool wanted = std::strcmp(which, "both") == 0 ||
                            (std::strcmp(which, "model") == 0 && input.Version == 2) ||
                            (std::strcmp(which, "large") == 0 && input.Name == "text_2900B_v40");
        if (!wanted) {
            continue;
        }
        const std::u16string text = benchinputs::Widen(input.Text);
        for (int i = 0; i < 10; ++i) {
            T2DBooleanArray modules;
            EncodeToModules(text, TQRCodeEncoding::qrAuto, modules);
            total += modules.size();
        }
    }
    std::printf("%zu\n", total);
    return 0;
}
