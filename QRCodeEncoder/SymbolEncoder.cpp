// The symbol encoder: the data stage, the blocks, the mask choice and the symbol of the driver,
// each written straight into the caller's buffer, with the per-version templates doing the
// layout. Every step gives what the driver's step gives, so the symbols are the same bit for bit.

#include "SymbolEncoder.h"

#include "SymbolLayout.h"
#include "TextBytes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace {

constexpr int32_t kMaxVersion = 40;
constexpr int32_t kMaxSize = 17 + 4 * kMaxVersion;
constexpr std::size_t kMaxWords = 3;
// Level L's format-information code, 01: the only level the symbol encoder writes.
constexpr int32_t kLevelLBits = 1;
constexpr uint8_t kPadCodewords[2] = {0xEC, 0x11};

// What the blocks of a version at level L need: its codeword totals and number of blocks.
struct TVersionCounts {
    int32_t TotalCodewords = 0;
    int32_t DataCodewords = 0;
    int32_t Blocks = 0;
};

// Read from the version table once; immutable afterwards.
const std::array<TVersionCounts, kMaxVersion + 1>& VersionCounts() {
    static const auto counts = [] {
        std::array<TVersionCounts, kMaxVersion + 1> all{};
        TErrorCorrectionLevel level;
        level.FBits = kLevelLBits;
        for (int32_t v = 1; v <= kMaxVersion; ++v) {
            const auto version = TVersion::GetVersionForNumber(v);
            const TECBlocks& blocks = version->GetECBlocksForLevel(level);
            all[static_cast<std::size_t>(v)] = {
                version->GetTotalCodewords(),
                version->GetTotalCodewords() - blocks.GetTotalECCodewords(), blocks.GetNumBlocks()};
        }
        return all;
    }();
    return counts;
}

// The smallest version whose data codewords hold bits; 0 when none does.
int32_t ChooseVersionFor(int64_t bits) {
    const int64_t needed = (std::max<int64_t>(bits, 0) + 7) / 8;
    const auto& counts = VersionCounts();
    for (int32_t v = 1; v <= kMaxVersion; ++v) {
        if (counts[static_cast<std::size_t>(v)].DataCodewords >= needed) {
            return v;
        }
    }
    return 0;
}

// Appends bits most significant first into bytes; whole bytes are written as they fill.
class TBitWriter {
  public:
    explicit TBitWriter(uint8_t* out) : FOut(out) {}
    // The low count (0 to 24) bits of value.
    void Put(uint32_t value, int32_t count) {
        FPending = (FPending << count) | (value & ((uint32_t{1} << count) - 1));
        FPendingBits += count;
        while (FPendingBits >= 8) {
            FPendingBits -= 8;
            FOut[FBytes++] = static_cast<uint8_t>(FPending >> FPendingBits);
        }
    }
    // Eight bits, with fewer than eight pending (true after any Put).
    void PutByte(uint32_t byte) {
        FPending = (FPending << 8) | (byte & 0xFFU);
        FOut[FBytes++] = static_cast<uint8_t>(FPending >> FPendingBits);
    }
    int64_t Bits() const { return 8 * static_cast<int64_t>(FBytes) + FPendingBits; }
    std::size_t Bytes() const { return FBytes; }

  private:
    uint8_t* FOut;
    std::size_t FBytes = 0;
    uint64_t FPending = 0;
    int32_t FPendingBits = 0;
};

// The automatic mode as SelectMode chooses it, by the widest class among the characters:
// 0 digit, 1 alphanumeric, 2 other up to U+00FF, 3 beyond.
TMode SelectAutoMode(const std::u16string& text, TQRCodeEncoding& encoding) {
    static const auto classes = [] {
        std::array<uint8_t, 256> all{};
        for (int32_t c = 0; c < 256; ++c) {
            all[static_cast<std::size_t>(c)] = c >= '0' && c <= '9'                  ? 0
                                               : TEncoder::AlphanumericValue(c) >= 0 ? 1
                                                                                     : 2;
        }
        return all;
    }();
    uint8_t widest = 0;
    for (const char16_t c : text) {
        widest = std::max(widest, c <= 0xFF ? classes[c] : uint8_t{3});
    }
    if (!text.empty() && widest == 0) {
        return TMode::qmNumeric;
    }
    if (!text.empty() && widest == 1) {
        return TMode::qmAlphanumeric;
    }
    encoding =
        (!text.empty() && widest == 2) ? TQRCodeEncoding::qrISO88591 : TQRCodeEncoding::qrUTF8NoBOM;
    return TMode::qmByte;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The characters of text mode and encoding write, as the driver's stripping keeps them.
template <class Visit>
void ForEachKept(const std::u16string& text, TMode mode, TQRCodeEncoding encoding, Visit visit) {
    for (const char16_t c : text) {
        const bool kept = mode == TMode::qmNumeric        ? IsDigit(c)
                          : mode == TMode::qmAlphanumeric ? TEncoder::AlphanumericValue(c) >= 0
                          : encoding == TQRCodeEncoding::qrISO88591 ? c <= 0xFF
                                                                    : true;
        if (kept) {
            visit(c);
        }
    }
}

// The segment's data bits: how many, and writing them.
int64_t SegmentDataBits(const std::u16string& text, TMode mode, TQRCodeEncoding encoding,
                        int64_t kept) {
    switch (mode) {
    case TMode::qmNumeric:
        return 10 * (kept / 3) + (kept % 3 == 2 ? 7 : kept % 3 == 1 ? 4 : 0);
    case TMode::qmAlphanumeric:
        return 11 * (kept / 2) + 6 * (kept % 2);
    default:
        break;
    }
    if (encoding == TQRCodeEncoding::qrISO88591) {
        return 8 * kept;
    }
    int64_t bytes = encoding == TQRCodeEncoding::qrUTF8BOM ? 3 : 0;
    ForEachUtf8Byte(text, [&bytes](uint32_t) { ++bytes; });
    return 8 * bytes;
}

void WriteSegmentData(const std::u16string& text, TMode mode, TQRCodeEncoding encoding,
                      TBitWriter& writer) {
    switch (mode) {
    case TMode::qmNumeric: {
        // Groups of three digits in 10 bits, a last two in 7 or one in 4.
        uint32_t group = 0;
        int32_t digits = 0;
        ForEachKept(text, mode, encoding, [&](char16_t c) {
            group = 10 * group + static_cast<uint32_t>(c - u'0');
            if (++digits == 3) {
                writer.Put(group, 10);
                group = 0;
                digits = 0;
            }
        });
        if (digits > 0) {
            writer.Put(group, digits == 2 ? 7 : 4);
        }
        return;
    }
    case TMode::qmAlphanumeric: {
        // Pairs in 11 bits, a last single character in 6.
        uint32_t first = 0;
        bool pending = false;
        ForEachKept(text, mode, encoding, [&](char16_t c) {
            const auto value = static_cast<uint32_t>(TEncoder::AlphanumericValue(c));
            if (pending) {
                writer.Put(45 * first + value, 11);
            }
            first = value;
            pending = !pending;
        });
        if (pending) {
            writer.Put(first, 6);
        }
        return;
    }
    default:
        break;
    }
    if (encoding == TQRCodeEncoding::qrISO88591) {
        ForEachKept(text, mode, encoding, [&writer](char16_t c) { writer.PutByte(c); });
        return;
    }
    if (encoding == TQRCodeEncoding::qrUTF8BOM) {
        writer.Put(0xEF, 8);
        writer.Put(0xBB, 8);
        writer.Put(0xBF, 8);
    }
    ForEachUtf8Byte(text, [&writer](uint32_t byte) { writer.PutByte(byte); });
}

} // namespace

TSymbolBuffer::TSymbolBuffer()
    : FModules(static_cast<std::size_t>(kMaxSize) * kMaxSize),
      FData(static_cast<std::size_t>(VersionCounts()[kMaxVersion].TotalCodewords)),
      FCodewords(static_cast<std::size_t>(kMaxSize) * kMaxSize / 8 + 16),
      FBaseRows(kMaxSize * kMaxWords), FBaseColumns(kMaxSize * kMaxWords),
      FRows(kMaxSize * kMaxWords), FColumns(kMaxSize * kMaxWords) {}

bool EncodeSymbol(const std::u16string& text, TQRCodeEncoding encoding, TSymbolBuffer& buffer) {
    buffer.FSize = 0;
    buffer.FVersion = 0;
    buffer.FMaskPattern = -1;

    // ---- Data stage ----
    // The automatic mode keeps every character; a requested one may drop some.
    const bool automatic = encoding == TQRCodeEncoding::qrAuto;
    const TMode mode =
        automatic ? SelectAutoMode(text, encoding) : TEncoder().SelectMode(text, encoding);
    auto kept = static_cast<int64_t>(text.size());
    if (!automatic) {
        kept = 0;
        ForEachKept(text, mode, encoding, [&kept](char16_t) { ++kept; });
    }
    if (TooLongForAnyVersion(static_cast<std::size_t>(kept))) {
        return false;
    }
    const int64_t dataBits = SegmentDataBits(text, mode, encoding, kept);
    const int64_t segmentBits = 4 + dataBits;
    // Sized with the narrowest count field, then with the width of that first choice.
    const int32_t firstChoice = ChooseVersionFor(CountWidthForNumber(mode, 1) + segmentBits);
    if (firstChoice == 0) {
        return false;
    }
    const int32_t countWidth = CountWidthForNumber(mode, firstChoice);
    const int32_t version = ChooseVersionFor(countWidth + segmentBits);
    if (version == 0) {
        return false;
    }
    const int32_t finalCountWidth = CountWidthForNumber(mode, version);
    // A byte segment counts bytes, the others characters.
    const int64_t count = mode == TMode::qmByte ? dataBits / 8 : kept;
    if (count > (int64_t{1} << finalCountWidth) - 1) {
        return false;
    }
    const TVersionCounts& counts = VersionCounts()[static_cast<std::size_t>(version)];
    const auto numDataBytes = static_cast<std::size_t>(counts.DataCodewords);

    uint8_t* data = buffer.FData.data();
    TBitWriter writer(data);
    writer.Put(static_cast<uint32_t>(ModeIndicatorValue(mode)), 4);
    writer.Put(static_cast<uint32_t>(count), finalCountWidth);
    WriteSegmentData(text, mode, encoding, writer);
    // Terminator (up to four zeros), zeros to the byte, then the pad codewords.
    const int64_t capacity = 8 * static_cast<int64_t>(numDataBytes);
    writer.Put(0, static_cast<int32_t>(std::min<int64_t>(4, capacity - writer.Bits())));
    writer.Put(0, static_cast<int32_t>((8 - writer.Bits() % 8) % 8));
    for (std::size_t k = 0; writer.Bytes() < numDataBytes; ++k) {
        writer.Put(kPadCodewords[k % 2], 8);
    }

    // ---- Blocks: the first group's blocks one data codeword shorter ----
    const auto blocks = static_cast<std::size_t>(counts.Blocks);
    const auto total = static_cast<std::size_t>(counts.TotalCodewords);
    const std::size_t group2 = total % blocks;
    const std::size_t group1 = blocks - group2;
    const std::size_t shortData = numDataBytes / blocks;
    const std::size_t ecPerBlock = total / blocks - shortData;
    uint8_t* codewords = buffer.FCodewords.data();
    std::array<uint8_t, 32> ec{};
    const uint8_t* block = data;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t length = shortData + (b < group1 ? 0 : 1);
        // Codeword i of every block in block order: the extra codeword of the longer blocks
        // follows the last full column.
        for (std::size_t i = 0; i < shortData; ++i) {
            codewords[i * blocks + b] = block[i];
        }
        if (b >= group1) {
            codewords[shortData * blocks + (b - group1)] = block[shortData];
        }
        ComputeECCodewords(block, length, static_cast<int32_t>(ecPerBlock), ec.data());
        for (std::size_t i = 0; i < ecPerBlock; ++i) {
            codewords[numDataBytes + i * blocks + b] = ec[i];
        }
        block += length;
    }

    // ---- Layout from the version's template ----
    const TSymbolTemplate& layout = TSymbolTemplate::ForVersion(version);
    const int32_t size = layout.Size();
    const int32_t words = layout.Words();
    const std::size_t planeWords = layout.PlaneWords();
    std::fill(codewords + total, codewords + layout.StreamBytes(), uint8_t{0});
    uint64_t* baseRows = buffer.FBaseRows.data();
    uint64_t* baseColumns = buffer.FBaseColumns.data();
    std::fill(baseColumns, baseColumns + planeWords, uint64_t{0});
    layout.PlaceData(codewords, baseColumns);
    layout.Transpose(baseColumns, baseRows);
    const uint64_t* functionRows = layout.FunctionRows();
    const uint64_t* functionColumns = layout.FunctionColumns();
    for (std::size_t k = 0; k < planeWords; ++k) {
        baseRows[k] |= functionRows[k];
        baseColumns[k] |= functionColumns[k];
    }

    // ---- Mask choice: the lowest penalty, the lowest number among equals ----
    // The template's mask planes carry level L's format bits.
    uint64_t* rows = buffer.FRows.data();
    uint64_t* columns = buffer.FColumns.data();
    const auto applyMask = [&](int32_t mask) {
        const uint64_t* maskRows = layout.MaskRows(mask);
        const uint64_t* maskColumns = layout.MaskColumns(mask);
        for (std::size_t k = 0; k < planeWords; ++k) {
            rows[k] = baseRows[k] ^ maskRows[k];
            columns[k] = baseColumns[k] ^ maskColumns[k];
        }
    };
    int32_t best = 0;
    int32_t minPenalty = std::numeric_limits<int32_t>::max();
    for (int32_t mask = 0; mask < 8; ++mask) {
        applyMask(mask);
        const int32_t penalty = TEncoder::ScoreLines(rows, columns, size, words, minPenalty);
        if (penalty < minPenalty) {
            minPenalty = penalty;
            best = mask;
        }
    }
    if (best != 7) {
        applyMask(best);
    }

    // ---- The modules, column by column, eight at a time ----
    const auto n = static_cast<std::size_t>(size);
    uint8_t* out = buffer.FModules.data();
    for (std::size_t x = 0; x < n; ++x) {
        const uint64_t* line = columns + x * static_cast<std::size_t>(words);
        uint8_t* column = out + x * n;
        std::size_t y = 0;
        for (; y + 8 <= n; y += 8) {
            const uint64_t eight = kByteSpread[(line[y / 64] >> (y % 64)) & 0xFFU];
            for (std::size_t k = 0; k < 8; ++k) {
                column[y + k] = static_cast<uint8_t>(eight >> (8 * k));
            }
        }
        for (; y < n; ++y) {
            column[y] = static_cast<uint8_t>((line[y / 64] >> (y % 64)) & 1U);
        }
    }
    buffer.FSize = size;
    buffer.FVersion = version;
    buffer.FMode = mode;
    buffer.FMaskPattern = best;
    return true;
}
