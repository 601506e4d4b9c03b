/*
 * Looks up display texts in an optional process-wide table of "name=value" lines; Translate falls
 * back to its argument when the table is null or empty, or holds no non-empty value.
 */
#include "SprachenLib.h"

#include <string_view>
#include <utility>

std::unique_ptr<TSprachTabelle> SprachTabelle;

TSprachTabelle::TSprachTabelle(std::vector<std::u16string> lines) : FLines(std::move(lines)) {}

std::u16string TSprachTabelle::Value(const std::u16string& name) const {
    for (const std::u16string& line : FLines) {
        const std::size_t equals = line.find(u'=');
        // Only the first "=" splits a line, so a value may itself contain "="; the name must equal
        // the whole text before it.
        if (equals != std::u16string::npos && std::u16string_view(line).substr(0, equals) == name)
            return line.substr(equals + 1);
    }
    return {};
}

std::u16string Translate(const std::u16string& text) {
    if (SprachTabelle && !SprachTabelle->Empty()) {
        std::u16string value = SprachTabelle->Value(text);
        if (!value.empty())
            return value;
    }
    return text;
}
