#include "GenericGF.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TIntegerArray Encoded(TIntegerArray data, int32_t ecBytes) {
    const auto field = TGenericGF::CreateQRCodeField256();
    TReedSolomonEncoder encoder(field.get());
    data.resize(data.size() + static_cast<std::size_t>(ecBytes), 0);
    encoder.Encode(data, ecBytes);
    return TIntegerArray(data.end() - ecBytes, data.end());
}

TEST(GenericGFTest, QrFieldTables) {
    const auto field = TGenericGF::CreateQRCodeField256();
    const int32_t firstPowers[] = {1, 2, 4, 8, 16, 32, 64, 128, 29, 58, 116, 232};
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(field->Exp(i), firstPowers[i]) << i;
    }
    EXPECT_EQ(field->Exp(255), 1);
    EXPECT_EQ(field->Exp(256), 0); // outside the table
    EXPECT_EQ(field->Exp(-1), 0);
    // The powers 0 to 254 are a permutation of 1 to 255.
    std::vector<bool> seen(256, false);
    for (int32_t i = 0; i < 255; ++i) {
        const int32_t v = field->Exp(i);
        ASSERT_TRUE(v >= 1 && v <= 255 && !seen[static_cast<std::size_t>(v)]) << i;
        seen[static_cast<std::size_t>(v)] = true;
    }
    EXPECT_EQ(TGenericGF::AddOrSubtract(5, 3), 6);
    EXPECT_EQ(field->GetGeneratorBase(), 0);
    EXPECT_EQ(field->GetSize(), 256);
}

TEST(GenericGFTest, InverseAndMultiply) {
    const auto field = TGenericGF::CreateQRCodeField256();
    for (int32_t a = 1; a <= 255; ++a) {
        ASSERT_EQ(field->Multiply(a, field->Inverse(a)), 1) << a;
    }
    EXPECT_EQ(field->Inverse(0), 0);
    EXPECT_EQ(field->Inverse(1), 1);
    EXPECT_EQ(field->Multiply(0, 7), 0);
    EXPECT_EQ(field->Multiply(7, 0), 0);
    EXPECT_EQ(field->Multiply(2, 128), 29); // x * x^7 = x^8 reduced by 285
    EXPECT_EQ(field->Multiply(300, 2), 0);  // not a field element
    EXPECT_EQ(field->Inverse(256), 0);
}

TEST(GenericGFTest, NormalForm) {
    const auto field = TGenericGF::CreateQRCodeField256();
    struct TCase {
        TIntegerArray In;
        TIntegerArray Out;
        int32_t Degree;
    };
    const TCase cases[] = {
        {{0, 0, 5, 0}, {5, 0}, 1}, {{0, 0, 0}, {0}, 0}, {{0}, {0}, 0}, {{7}, {7}, 0},
        {{3, 0, 1}, {3, 0, 1}, 2}, {{}, {0}, 0},
    };
    for (const auto& c : cases) {
        const TGenericGFPoly* p = TGenericGFPoly::Create(field.get(), c.In);
        EXPECT_EQ(p->GetCoefficients(), c.Out);
        EXPECT_EQ(p->GetDegree(), c.Degree);
        EXPECT_EQ(p->IsZero(), c.Out == TIntegerArray{0});
    }
    const TGenericGFPoly* p = TGenericGFPoly::Create(field.get(), {3, 0, 1});
    EXPECT_EQ(p->GetCoefficient(0), 1);
    EXPECT_EQ(p->GetCoefficient(2), 3);
    EXPECT_EQ(p->GetCoefficient(3), 0);
    EXPECT_EQ(p->GetCoefficient(-1), 0);
}

TEST(GenericGFTest, PolynomialOperations) {
    const auto field = TGenericGF::CreateQRCodeField256();
    TGenericGF* f = field.get();
    const TGenericGFPoly* a = TGenericGFPoly::Create(f, {1, 2, 3});
    const TGenericGFPoly* b = TGenericGFPoly::Create(f, {1, 2, 4});
    const TGenericGFPoly* zero = f->GetZero();

    // Sum: cancelled leading terms disappear; zero returns the other operand itself.
    EXPECT_EQ(a->AddOrSubtract(b)->GetCoefficients(), TIntegerArray{7});
    EXPECT_EQ(a->AddOrSubtract(TGenericGFPoly::Create(f, {5}))->GetCoefficients(),
              (TIntegerArray{1, 2, 6}));
    EXPECT_EQ(zero->AddOrSubtract(a), a);
    EXPECT_EQ(a->AddOrSubtract(zero), a);
    EXPECT_EQ(a->AddOrSubtract(nullptr), nullptr);

    // (x + 1)(x + 2) = x^2 + 3x + 2.
    const TGenericGFPoly* x1 = TGenericGFPoly::Create(f, {1, 1});
    const TGenericGFPoly* x2 = TGenericGFPoly::Create(f, {1, 2});
    EXPECT_EQ(x1->Multiply(x2)->GetCoefficients(), (TIntegerArray{1, 3, 2}));
    EXPECT_EQ(x1->Multiply(zero), zero);

    EXPECT_EQ(x1->MultiplyByMonomial(2, 2)->GetCoefficients(), (TIntegerArray{2, 2, 0, 0}));
    EXPECT_EQ(x1->MultiplyByMonomial(2, 0), zero);
    EXPECT_EQ(x1->MultiplyByMonomial(-1, 1), nullptr);
    EXPECT_EQ(f->BuildMonomial(3, 9)->GetCoefficients(), (TIntegerArray{9, 0, 0, 0}));
    EXPECT_EQ(f->BuildMonomial(3, 0), zero);
    EXPECT_EQ(f->BuildMonomial(-1, 9), nullptr);

    // (x^2 + 3x + 2 + 5) / (x + 1) = x + 2 remainder 5.
    const TGenericGFPoly* dividend = TGenericGFPoly::Create(f, {1, 3, 7});
    const TGenericGFPolyArray qr = dividend->Divide(x1);
    ASSERT_EQ(qr.size(), 2u);
    EXPECT_EQ(qr[0]->GetCoefficients(), (TIntegerArray{1, 2}));
    EXPECT_EQ(qr[1]->GetCoefficients(), TIntegerArray{5});
    EXPECT_TRUE(dividend->Divide(zero).empty());
    EXPECT_TRUE(dividend->Divide(nullptr).empty());
}

TEST(GenericGFTest, PolynomialsOfAnotherFieldAreRefused) {
    const auto f1 = TGenericGF::CreateQRCodeField256();
    const auto f2 = TGenericGF::CreateQRCodeField256();
    const TGenericGFPoly* a = TGenericGFPoly::Create(f1.get(), {1, 2});
    const TGenericGFPoly* b = TGenericGFPoly::Create(f2.get(), {1, 3});
    EXPECT_EQ(a->AddOrSubtract(b), nullptr);
    EXPECT_EQ(a->Multiply(b), nullptr);
    EXPECT_TRUE(a->Divide(b).empty());
}

TEST(GenericGFTest, GeneratorPolynomials) {
    const auto field = TGenericGF::CreateQRCodeField256();
    TReedSolomonEncoder encoder(field.get());
    EXPECT_EQ(encoder.GetCachedGeneratorCount(), 1);
    EXPECT_EQ(encoder.BuildGenerator(0)->GetCoefficients(), TIntegerArray{1});

    const TGenericGFPoly* g7 = encoder.BuildGenerator(7);
    EXPECT_EQ(g7->GetCoefficients(), (TIntegerArray{1, 127, 122, 154, 164, 11, 68, 117}));
    EXPECT_EQ(encoder.GetCachedGeneratorCount(), 8);

    const TGenericGFPoly* g10 = encoder.BuildGenerator(10);
    EXPECT_EQ(encoder.GetCachedGeneratorCount(), 11);
    const int32_t exponents10[] = {0, 251, 67, 46, 61, 118, 70, 64, 94, 32, 45};
    ASSERT_EQ(g10->GetDegree(), 10);
    for (int32_t i = 0; i <= 10; ++i) {
        EXPECT_EQ(g10->GetCoefficients()[static_cast<std::size_t>(i)], field->Exp(exponents10[i]))
            << i;
    }
    EXPECT_EQ(encoder.BuildGenerator(7), g7); // the same object from the cache
    EXPECT_EQ(encoder.GetCachedGeneratorCount(), 11);
    EXPECT_EQ(encoder.BuildGenerator(-1), nullptr);
}

TEST(GenericGFTest, ReedSolomonCodewords) {
    EXPECT_EQ(Encoded({0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                       0x11, 0xEC, 0x11},
                      10),
              (TIntegerArray{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
    // A remainder of degree 0 goes last, zeros in front.
    EXPECT_EQ(Encoded({211, 1}, 2), (TIntegerArray{0, 210}));
    EXPECT_EQ(Encoded({0, 0, 0}, 5), (TIntegerArray(5, 0)));
    // Leading zero codewords do not change the polynomial's value.
    EXPECT_EQ(Encoded({0, 0, 17, 99}, 7), Encoded({17, 99}, 7));
}

TEST(GenericGFTest, EncodeLeavesDataAloneAndRefusesDegenerateCalls) {
    const auto field = TGenericGF::CreateQRCodeField256();
    TReedSolomonEncoder encoder(field.get());
    TIntegerArray block = {1, 2, 3, 9, 9};
    encoder.Encode(block, 0);
    EXPECT_EQ(block, (TIntegerArray{1, 2, 3, 9, 9}));
    encoder.Encode(block, 5); // no data entry left
    EXPECT_EQ(block, (TIntegerArray{1, 2, 3, 9, 9}));
    encoder.Encode(block, -3);
    EXPECT_EQ(block, (TIntegerArray{1, 2, 3, 9, 9}));
    encoder.Encode(block, 2);
    EXPECT_EQ((TIntegerArray{block[0], block[1], block[2]}), (TIntegerArray{1, 2, 3}));
    // Values outside the field end the division instead of looping: the call returns, the data
    // stay as they were and the error-correction entries still hold codewords.
    for (const TIntegerArray& data : {TIntegerArray{300, 1}, TIntegerArray{1, 300},
                                      TIntegerArray{-5, 7}, TIntegerArray{256, 256}}) {
        TIntegerArray bad = data;
        bad.resize(4, 0);
        encoder.Encode(bad, 2);
        EXPECT_EQ(bad[0], data[0]);
        EXPECT_EQ(bad[1], data[1]);
        for (const int32_t ec : {bad[2], bad[3]}) {
            EXPECT_GE(ec, 0) << data[0] << "," << data[1];
            EXPECT_LE(ec, 255) << data[0] << "," << data[1];
        }
    }
}

TEST(GenericGFTest, FieldOwnsEveryPolynomial) {
    // The sanitizer build proves each is freed exactly once; here: all are registered.
    auto field = TGenericGF::CreateQRCodeField256();
    EXPECT_EQ(field->GetPolyCount(), 0); // tables and constants are built on first use
    TReedSolomonEncoder encoder(field.get());
    // Every block's polynomials stay registered until the field goes: the same block adds the
    // same number each round, and nothing registered before is dropped. The first round also
    // registers the generator, which later rounds take from the cache.
    std::vector<int32_t> counts;
    for (int32_t round = 0; round < 4; ++round) {
        TIntegerArray block = {64, 86,  134, 86, 198, 198, 242, 194, 4, 132, 20, 37, 34,
                               16, 236, 17,  0,  0,   0,   0,   0,   0, 0,   0,  0,  0};
        encoder.Encode(block, 10);
        counts.push_back(field->GetPolyCount());
    }
    const int32_t perBlock = counts[1] - counts[0];
    EXPECT_GT(perBlock, 0);
    EXPECT_EQ(counts[2] - counts[1], perBlock);
    EXPECT_EQ(counts[3] - counts[2], perBlock);
    // The generator of degree 10 alone is eleven polynomials (degrees 0 to 10) in the cache.
    EXPECT_EQ(encoder.GetCachedGeneratorCount(), 11);
    EXPECT_GE(counts[0] - perBlock, 11);
    field.reset();
}

} // namespace
