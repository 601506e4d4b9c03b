// EncodeSymbol into a kept buffer allocates nothing once each version has been encoded once:
// every operator new of the process is counted while the encodings run. A binary of its own,
// because it replaces the global operator new, which the sanitizers and valgrind replace too.

#include "SymbolEncoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A text of length characters of one kind: digits, upper-case alphanumerics, Latin-1 or text
// beyond Latin-1 (UTF-8), so that every mode and byte encoding is among the encodings.
std::u16string Text(int32_t kind, int32_t length) {
    static const std::u16string kinds[] = {u"0123456789", u"KVEX QR-1:$%*+./",
                                           u"modellflug;gelände#", u"flugplatz €;"};
    const std::u16string& pattern = kinds[kind % 4];
    std::u16string text;
    for (int32_t i = 0; i < length; ++i) {
        text.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
    }
    return text;
}

// The longest text of the kind that still gives version (the lengths give versions in order).
std::u16string LongestFor(int32_t version, int32_t kind, TSymbolBuffer& buffer) {
    int32_t low = 1;
    int32_t high = 8000;
    while (low < high) {
        const int32_t middle = (low + high + 1) / 2;
        const bool fits = EncodeSymbol(Text(kind, middle), TQRCodeEncoding::qrAuto, buffer) &&
                          buffer.Version() <= version;
        (fits ? low : high) = fits ? middle : middle - 1;
    }
    return Text(kind, low);
}

TEST(NoAllocationTest, CountingSeesAnAllocation) {
    counting = true;
    auto* probe = new std::string(100, 'x');
    counting = false;
    delete probe;
    EXPECT_GE(allocations.exchange(0), 1);
}

TEST(NoAllocationTest, ThousandEncodingsOfEveryVersionAllocateNothing) {
    TSymbolBuffer buffer;
    for (int32_t version = 1; version <= 40; ++version) {
        const std::u16string text = LongestFor(version, version, buffer);
        // Warm-up: the version's template and its error-correction rows are built here.
        ASSERT_TRUE(EncodeSymbol(text, TQRCodeEncoding::qrAuto, buffer));
        ASSERT_EQ(buffer.Version(), version);
        allocations = 0;
        counting = true;
        for (int32_t i = 0; i < 1000; ++i) {
            EncodeSymbol(text, TQRCodeEncoding::qrAuto, buffer);
        }
        counting = false;
        EXPECT_EQ(allocations.load(), 0) << "version " << version;
        EXPECT_EQ(buffer.Size(), 17 + 4 * version);
    }
}

} // namespace
