#pragma once
// Text as macOS and some web forms write it, a Latin letter followed by a combining mark
// ("a" U+0308 for "ä"), brought to the precomposed letter every other program writes, so that
// the two compare equal. Standard library only; never throws.

#include <string>
#include <string_view>

// text with each Latin letter + combining mark (U+0300–U+036F) that has a precomposed form in
// Latin-1 Supplement or Latin Extended-A replaced by it (canonical composition, NFC, for those
// letters); everything else as it stands.
std::u16string Komponiert(std::u16string_view text);
