/*
 * Arithmetic over a finite field of 2^n elements and over polynomials in it, used to compute
 * Reed-Solomon error-correction codewords. TGenericGF builds its exp and log tables on first use
 * and owns every polynomial made through TGenericGFPoly::Create, so each returned pointer stays
 * valid until the field is destroyed. Polynomials hold coefficients highest degree first and never
 * change; each operation returns a new or shared polynomial. TReedSolomonEncoder keeps the
 * generators it has built and computes the remainder of data times x^n divided by the degree-n
 * generator, writing it into the trailing n slots.
 */
#include "GenericGF.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// ---- TGenericGF ----

TGenericGF::TGenericGF(int32_t primitive, int32_t size, int32_t b)
    : FSize(size), FPrimitive(primitive), FGeneratorBase(b) {}

// The polynomials sit in FPolyList, each exactly once, and go with it.
TGenericGF::~TGenericGF() = default;

std::unique_ptr<TGenericGF> TGenericGF::CreateQRCodeField256() {
    // Primitive 285 with 256 elements and generator base 0, so generator roots start at alpha^0.
    return std::make_unique<TGenericGF>(285, 256, 0);
}

void TGenericGF::EnsureInitialized() {
    if (FInitialized) {
        return;
    }
    FInitialized = true;
    // A negative size gives empty tables instead of a huge allocation.
    const auto size = static_cast<std::size_t>(std::max(FSize, 0));
    FExpTable.assign(size, 0);
    FLogTable.assign(size, 0);
    int32_t x = 1;
    for (std::size_t i = 0; i < size; ++i) {
        FExpTable[i] = x;
        x *= 2;
        // Doubling past the top bit reduces by the primitive; the mask keeps x below FSize, e.g.
        // 128 * 2 = 256, 256 ^ 285 = 29.
        if (x >= FSize) {
            x = (x ^ FPrimitive) & (FSize - 1);
        }
    }
    // The last entry is excluded: it is alpha^(FSize - 1) = 1 again and would overwrite Log[1] = 0
    // with FSize - 1. Log[0] stays 0 and is never a valid logarithm.
    for (std::size_t i = 0; i + 1 < size; ++i) {
        const int32_t v = FExpTable[i];
        if (v >= 0 && v < FSize) {
            FLogTable[static_cast<std::size_t>(v)] = static_cast<int32_t>(i);
        }
    }
    FZero = TGenericGFPoly::Create(this, {0});
    FOne = TGenericGFPoly::Create(this, {1});
}

int32_t TGenericGF::Exp(int32_t a) {
    EnsureInitialized();
    if (a < 0 || a >= FSize) {
        return 0;
    }
    return FExpTable[static_cast<std::size_t>(a)];
}

int32_t TGenericGF::Inverse(int32_t a) {
    EnsureInitialized();
    // Zero has no inverse and yields 0. For a = 1, the log is 0, so the result is Exp[FSize - 1] =
    // 1.
    if (a <= 0 || a >= FSize) {
        return 0;
    }
    return FExpTable[static_cast<std::size_t>(FSize - FLogTable[static_cast<std::size_t>(a)] - 1)];
}

int32_t TGenericGF::Multiply(int32_t a, int32_t b) {
    EnsureInitialized();
    if (a <= 0 || b <= 0 || a >= FSize || b >= FSize) {
        return 0;
    }
    // The sum can reach 2 * (FSize - 2), hence the modulo: with 256 elements, 200 + 100 = 300
    // wraps to 45.
    const int32_t logSum =
        FLogTable[static_cast<std::size_t>(a)] + FLogTable[static_cast<std::size_t>(b)];
    return FExpTable[static_cast<std::size_t>(logSum % (FSize - 1))];
}

const TGenericGFPoly* TGenericGF::GetZero() {
    EnsureInitialized();
    return FZero;
}

const TGenericGFPoly* TGenericGF::BuildMonomial(int32_t degree, int32_t coefficient) {
    EnsureInitialized();
    if (degree < 0) {
        return nullptr;
    }
    if (coefficient == 0) {
        return FZero;
    }
    // Coefficient followed by degree zeros, since the highest degree comes first.
    TIntegerArray coefficients(static_cast<std::size_t>(degree) + 1, 0);
    coefficients[0] = coefficient;
    return TGenericGFPoly::Create(this, std::move(coefficients));
}

// The field takes ownership; callers get a pointer that lives as long as the field.
const TGenericGFPoly* TGenericGF::Register(std::unique_ptr<TGenericGFPoly> poly) {
    FPolyList.push_back(std::move(poly));
    return FPolyList.back().get();
}

// ---- TGenericGFPoly ----

const TGenericGFPoly* TGenericGFPoly::Create(TGenericGF* field, TIntegerArray coefficients) {
    if (field == nullptr) {
        return nullptr;
    }
    return field->Register(
        std::unique_ptr<TGenericGFPoly>(new TGenericGFPoly(field, std::move(coefficients))));
}

TGenericGFPoly::TGenericGFPoly(TGenericGF* field, TIntegerArray coefficients) : FField(field) {
    if (coefficients.empty()) {
        coefficients.push_back(0);
    }
    // A single coefficient, even 0, or a nonzero leading one needs no trimming.
    if (coefficients.size() == 1 || coefficients[0] != 0) {
        FCoefficients = std::move(coefficients);
        return;
    }
    // Leading zeros are dropped, e.g. {0, 0, 3, 4} becomes {3, 4}; all zeros become the zero
    // polynomial's {0}.
    const auto firstNonZero =
        std::find_if(coefficients.begin(), coefficients.end(), [](int32_t c) { return c != 0; });
    if (firstNonZero == coefficients.end()) {
        FCoefficients = field->GetZero()->Coefficients();
    } else {
        FCoefficients.assign(firstNonZero, coefficients.end());
    }
}

int32_t TGenericGFPoly::GetCoefficient(int32_t degree) const {
    if (degree < 0 || degree > GetDegree()) {
        return 0;
    }
    // Index 0 holds the highest degree, so degree d sits d places from the end.
    return FCoefficients[FCoefficients.size() - 1 - static_cast<std::size_t>(degree)];
}

const TGenericGFPoly* TGenericGFPoly::AddOrSubtract(const TGenericGFPoly* other) const {
    if (other == nullptr || other->FField != FField) {
        return nullptr;
    }
    // Either operand being zero returns the other pointer itself, not a copy.
    if (IsZero()) {
        return other;
    }
    if (other->IsZero()) {
        return this;
    }
    const TIntegerArray* larger = &FCoefficients;
    const TIntegerArray* smaller = &other->FCoefficients;
    if (smaller->size() > larger->size()) {
        std::swap(larger, smaller);
    }
    TIntegerArray sum(*larger);
    // The shorter operand is aligned with the low-degree end of the longer one.
    const std::size_t lengthDiff = larger->size() - smaller->size();
    for (std::size_t i = lengthDiff; i < larger->size(); ++i) {
        sum[i] = TGenericGF::AddOrSubtract((*smaller)[i - lengthDiff], (*larger)[i]);
    }
    return Create(FField, std::move(sum));
}

const TGenericGFPoly* TGenericGFPoly::Multiply(const TGenericGFPoly* other) const {
    if (other == nullptr || other->FField != FField) {
        return nullptr;
    }
    if (IsZero() || other->IsZero()) {
        return FField->GetZero();
    }
    const TIntegerArray& a = FCoefficients;
    const TIntegerArray& b = other->FCoefficients;
    // Coefficients combine by XOR, which is addition in this field.
    TIntegerArray product(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            product[i + j] ^= FField->Multiply(a[i], b[j]);
        }
    }
    return Create(FField, std::move(product));
}

const TGenericGFPoly* TGenericGFPoly::MultiplyByMonomial(int32_t degree,
                                                         int32_t coefficient) const {
    if (degree < 0) {
        return nullptr;
    }
    if (coefficient == 0) {
        return FField->GetZero();
    }
    // The trailing degree zeros are the new low-order terms.
    TIntegerArray product(FCoefficients.size() + static_cast<std::size_t>(degree), 0);
    for (std::size_t i = 0; i < FCoefficients.size(); ++i) {
        product[i] = FField->Multiply(FCoefficients[i], coefficient);
    }
    return Create(FField, std::move(product));
}

TGenericGFPolyArray TGenericGFPoly::Divide(const TGenericGFPoly* other) const {
    if (other == nullptr || other->FField != FField || other->IsZero()) {
        return {};
    }
    const TGenericGFPoly* quotient = FField->GetZero();
    const TGenericGFPoly* remainder = this;
    // Each step scales the divisor so that its leading term cancels the remainder's.
    const int32_t inverseLeading = FField->Inverse(other->FCoefficients[0]);
    // The quotient accumulates the monomials used; the remainder ends with a degree below the
    // divisor's, or zero.
    while (remainder->GetDegree() >= other->GetDegree() && !remainder->IsZero()) {
        const int32_t degreeDiff = remainder->GetDegree() - other->GetDegree();
        const int32_t scale = FField->Multiply(remainder->FCoefficients[0], inverseLeading);
        if (scale == 0) {
            break; // a leading coefficient outside the field would never cancel
        }
        const TGenericGFPoly* term = other->MultiplyByMonomial(degreeDiff, scale);
        quotient = quotient->AddOrSubtract(FField->BuildMonomial(degreeDiff, scale));
        remainder = remainder->AddOrSubtract(term);
    }
    return {quotient, remainder};
}

// ---- TReedSolomonEncoder ----

TReedSolomonEncoder::TReedSolomonEncoder(TGenericGF* field) : FField(field) {
    // Index d of the cache holds the generator of degree d; degree 0 is the constant 1.
    FCachedGenerators.push_back(TGenericGFPoly::Create(FField, {1}));
}

const TGenericGFPoly* TReedSolomonEncoder::BuildGenerator(int32_t degree) {
    if (degree < 0 || FField == nullptr) {
        return nullptr;
    }
    const auto wanted = static_cast<std::size_t>(degree);
    if (wanted >= FCachedGenerators.size()) {
        const TGenericGFPoly* last = FCachedGenerators.back();
        // Each new degree multiplies the last generator by (x + alpha^(d - 1 + base)), so a
        // request reuses every lower degree already built.
        for (std::size_t d = FCachedGenerators.size(); d <= wanted; ++d) {
            // 64-bit: a field made with a generator base near the top of int32 must not overflow.
            const int64_t exponent = static_cast<int64_t>(d) - 1 + FField->GetGeneratorBase();
            const int32_t root = FField->Exp(
                exponent >= 0 && exponent <= INT32_MAX ? static_cast<int32_t>(exponent) : -1);
            const TGenericGFPoly* next = last->Multiply(TGenericGFPoly::Create(FField, {1, root}));
            FCachedGenerators.push_back(next);
            last = next;
        }
    }
    return FCachedGenerators[wanted];
}

void TReedSolomonEncoder::Encode(TIntegerArray& toEncode, int32_t ecBytes) {
    if (ecBytes <= 0 || FField == nullptr) {
        return;
    }
    const auto ecCount = static_cast<std::size_t>(ecBytes);
    // At least one data codeword must precede the error-correction slots, else the array is left
    // as it is.
    if (toEncode.size() <= ecCount) {
        return;
    }
    const std::size_t dataBytes = toEncode.size() - ecCount;
    const TGenericGFPoly* generator = BuildGenerator(ecBytes);
    const TGenericGFPoly* info = TGenericGFPoly::Create(
        FField,
        TIntegerArray(toEncode.begin(), toEncode.begin() + static_cast<std::ptrdiff_t>(dataBytes)));
    // Shifting by ecBytes leaves room for the remainder in the low-order terms.
    info = info->MultiplyByMonomial(ecBytes, 1);
    const TGenericGFPolyArray quotientAndRemainder = info->Divide(generator);
    // A failed division or too large a remainder leaves the array unchanged.
    if (quotientAndRemainder.size() != 2 || quotientAndRemainder[1]->GetDegree() >= ecBytes) {
        return;
    }
    const TIntegerArray& remainder = quotientAndRemainder[1]->Coefficients();

    // A remainder of lower degree is padded with zeros in front, never behind.
    const std::size_t numZeroes = ecCount - remainder.size();
    // E.g. with ecBytes 4 and remainder {5, 7}, the tail becomes 0, 0, 5, 7.
    std::fill_n(toEncode.begin() + static_cast<std::ptrdiff_t>(dataBytes), numZeroes, 0);
    std::copy(remainder.begin(), remainder.end(),
              toEncode.begin() + static_cast<std::ptrdiff_t>(dataBytes + numZeroes));
}
