#pragma once

// Small UTF-16 text helpers shared by the payload units. Locale-independent throughout.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace utf16 {

// Widens ASCII text code unit by code unit.
inline std::u16string FromAscii(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// value in decimal, without sign or leading zeros.
inline std::u16string Decimal(uint32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return FromAscii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// Replaces every occurrence of `from` (not empty) by `to`, left to right; a replacement is
// never searched again, so `to` may contain `from`.
inline void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    for (std::size_t pos = text.find(from); pos != std::u16string::npos;
         pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

} // namespace utf16
