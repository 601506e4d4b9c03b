#pragma once

// The bytes a text becomes in byte mode, shared by the data stage and the symbol encoder.

#include <cstddef>
#include <cstdint>
#include <string>

// Calls visit(byte) for each UTF-8 byte of UTF-16 text; a surrogate without its partner becomes
// U+FFFD.
template <class Visit> void ForEachUtf8Byte(const std::u16string& text, Visit visit) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            const bool pairs =
                cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (pairs) {
                cp =
                    0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
                ++i;
            } else {
                cp = 0xFFFD;
            }
        }
        if (cp < 0x80) {
            visit(cp);
        } else if (cp < 0x800) {
            visit(0xC0 | (cp >> 6));
            visit(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            visit(0xE0 | (cp >> 12));
            visit(0x80 | ((cp >> 6) & 0x3F));
            visit(0x80 | (cp & 0x3F));
        } else {
            visit(0xF0 | (cp >> 18));
            visit(0x80 | ((cp >> 12) & 0x3F));
            visit(0x80 | ((cp >> 6) & 0x3F));
            visit(0x80 | (cp & 0x3F));
        }
    }
}
