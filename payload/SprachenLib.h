#pragma once

// The translation lookup: a hook for localised display texts. No table is ever created in this
// program, so Translate returns its argument; the lookup is ready for when a table exists.

#include <memory>
#include <string>
#include <vector>

// A list of lines "name=value". A line without "=" holds no value; the first line with a
// matching name wins. Names are compared exactly (case-sensitive).
class TSprachTabelle {
  public:
    explicit TSprachTabelle(std::vector<std::u16string> lines);

    // The value stored under `name`, or the empty text when there is none.
    std::u16string Value(const std::u16string& name) const;
    bool Empty() const { return FLines.empty(); }

  private:
    std::vector<std::u16string> FLines;
};

// The process-wide table. Nothing in the program creates it; it stays null and Translate is the
// identity. Freed at program end if it exists.
extern std::unique_ptr<TSprachTabelle> SprachTabelle;

// The translation of `text`: the table's non-empty value under `text`, otherwise `text` itself.
std::u16string Translate(const std::u16string& text);
