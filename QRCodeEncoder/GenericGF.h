#pragma once

// Arithmetic over GF(2^m) and the Reed-Solomon error-correction codewords built on it.

#include "QRTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGenericGFPoly;

// Quotient and remainder of a division, in this order; empty when the division is refused.
using TGenericGFPolyArray = std::vector<const TGenericGFPoly*>;

// A Galois field of FSize = 2^m elements, given by its primitive polynomial and the exponent b of
// the first generator root. The antilog and log tables are built on first use.
// The field owns every polynomial made over it: polynomials are handed out as plain pointers that
// stay valid until the field is destroyed, and nobody else frees them.
class TGenericGF {
  public:
    // Stores the parameters; the tables are built on first use. size is a power of two >= 2.
    TGenericGF(int32_t primitive, int32_t size, int32_t b);
    ~TGenericGF();
    TGenericGF(const TGenericGF&) = delete;
    TGenericGF& operator=(const TGenericGF&) = delete;

    // The QR field: 256 elements, x^8 + x^4 + x^3 + x^2 + 1 (285), first root alpha^0.
    static std::unique_ptr<TGenericGF> CreateQRCodeField256();

    // Addition and subtraction alike: a XOR b.
    static int32_t AddOrSubtract(int32_t a, int32_t b) { return a ^ b; }

    // alpha^a for a in [0, size - 1]; 0 for any other a.
    int32_t Exp(int32_t a);
    // The multiplicative inverse of a in [1, size - 1]; 0 for a = 0 or outside the field.
    int32_t Inverse(int32_t a);
    // The product of two field elements; 0 when either is 0 or outside the field.
    int32_t Multiply(int32_t a, int32_t b);

    // The zero polynomial [0].
    const TGenericGFPoly* GetZero();
    int32_t GetGeneratorBase() const { return FGeneratorBase; }
    int32_t GetSize() const { return FSize; }
    // coefficient * x^degree; the zero polynomial for coefficient 0; null for degree < 0.
    const TGenericGFPoly* BuildMonomial(int32_t degree, int32_t coefficient);

    // Number of polynomials made over this field so far, the zero and one included.
    int32_t GetPolyCount() const { return static_cast<int32_t>(FPolyList.size()); }

  private:
    friend class TGenericGFPoly;

    void EnsureInitialized();
    // Takes ownership of a new polynomial and hands it back.
    const TGenericGFPoly* Register(std::unique_ptr<TGenericGFPoly> poly);

    TIntegerArray FExpTable;
    TIntegerArray FLogTable;
    const TGenericGFPoly* FZero = nullptr;
    const TGenericGFPoly* FOne = nullptr;
    int32_t FSize;
    int32_t FPrimitive;
    int32_t FGeneratorBase;
    bool FInitialized = false;
    std::vector<std::unique_ptr<TGenericGFPoly>> FPolyList;
};

// An immutable polynomial over a TGenericGF, coefficients highest degree first, in normal form:
// the first coefficient is nonzero, except for the zero polynomial [0]. Polynomials are made only
// through Create and belong to their field. Operations return new polynomials or existing ones
// (an operand, the field's zero); they give null (or an empty array) on misuse: an absent
// operand, or one of another field.
class TGenericGFPoly {
  public:
    // A new polynomial over field from coefficients (brought into normal form), owned by field.
    // An empty coefficient array counts as [0].
    static const TGenericGFPoly* Create(TGenericGF* field, TIntegerArray coefficients);
    ~TGenericGFPoly() = default;
    TGenericGFPoly(const TGenericGFPoly&) = delete;
    TGenericGFPoly& operator=(const TGenericGFPoly&) = delete;

    const TIntegerArray& Coefficients() const { return FCoefficients; }
    const TIntegerArray& GetCoefficients() const { return FCoefficients; }
    TGenericGF* GetField() const { return FField; }
    int32_t GetDegree() const { return static_cast<int32_t>(FCoefficients.size()) - 1; }
    bool IsZero() const { return FCoefficients[0] == 0; }
    // The coefficient of x^degree; 0 for a degree outside [0, GetDegree()].
    int32_t GetCoefficient(int32_t degree) const;

    const TGenericGFPoly* AddOrSubtract(const TGenericGFPoly* other) const;
    const TGenericGFPoly* Multiply(const TGenericGFPoly* other) const;
    // Product with coefficient * x^degree; null for degree < 0.
    const TGenericGFPoly* MultiplyByMonomial(int32_t degree, int32_t coefficient) const;
    // [quotient, remainder]; empty when other is zero, absent or of another field.
    TGenericGFPolyArray Divide(const TGenericGFPoly* other) const;

  private:
    TGenericGFPoly(TGenericGF* field, TIntegerArray coefficients);

    TGenericGF* FField;
    TIntegerArray FCoefficients;
};

// Computes Reed-Solomon error-correction codewords over a field it borrows (the field must
// outlive the encoder). Keeps the generator polynomials it has made: entry d has degree d.
class TReedSolomonEncoder {
  public:
    explicit TReedSolomonEncoder(TGenericGF* field);

    // The generator (x + alpha^b)(x + alpha^(b+1))...(x + alpha^(b+degree-1)), from the cache,
    // which grows as needed; null for degree < 0.
    const TGenericGFPoly* BuildGenerator(int32_t degree);
    // Replaces the last ecBytes entries of toEncode with the error-correction codewords of the
    // entries before them (codewords 0 to 255). A remainder shorter than ecBytes is padded with
    // zeros at the front. Nothing changes for ecBytes <= 0 or when no data entry is left.
    void Encode(TIntegerArray& toEncode, int32_t ecBytes);

    // Number of cached generators (at least 1: the polynomial 1).
    int32_t GetCachedGeneratorCount() const {
        return static_cast<int32_t>(FCachedGenerators.size());
    }

  private:
    TGenericGF* FField;
    std::vector<const TGenericGFPoly*> FCachedGenerators;
};
