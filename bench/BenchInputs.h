#pragma once

// The fixed texts the benchmark and the profiling driver encode, with the version each must
// give at level L.

#include <cstdint>
#include <string>
#include <vector>

namespace benchinputs {

struct TInput {
    std::string Name;
    std::string Text; // ASCII only: the same bytes for both encoders
    bool Numeric;     // digits only: numeric mode in both encoders
    int32_t Version;
};

// Server-like payload text: lower-case words and separators, cycled to the wanted length.
inline std::string ServerLikeText(std::size_t length) {
    static const std::string kPattern =
        "ktx_ftpqr#flugplatz;muellerwiese;ftp.modellflug-kvex.de;21;vorstand;"
        "geheim;logbuch/upload;passiv;utf8;sommerbetrieb;segler;elektro;";
    std::string text;
    while (text.size() < length) {
        text += kPattern;
    }
    text.resize(length);
    return text;
}

inline std::string Digits(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(static_cast<char>('0' + (i * 7 + i / 10) % 10));
    }
    return text;
}

inline std::vector<TInput> Inputs() {
    return {
        {"model_28B_v2", "Modell#M1;E1;G2;F0;K;S;B;N0;", false, 2},
        {"server_150B_v7", ServerLikeText(150), false, 7},
        {"text_1000B_v22", ServerLikeText(1000), false, 22},
        {"text_2900B_v40", ServerLikeText(2900), false, 40},
        {"digits_7000_v40", Digits(7000), true, 40},
    };
}

inline std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A pseudo-random name of lower-case letters, length from..to (inclusive).
template <class Random> std::u16string Name(Random& random, std::size_t from, std::size_t to) {
    const std::size_t length = from + random() % (to - from + 1);
    std::u16string name;
    for (std::size_t i = 0; i < length; ++i) {
        name.push_back(static_cast<char16_t>(u'a' + random() % 26));
    }
    return name;
}

} // namespace benchinputs
