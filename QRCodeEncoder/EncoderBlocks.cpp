// The block stage: data codewords to Reed-Solomon blocks, interleaved with their error correction.

#include "Encoder.h"
#include "GenericGF.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// ---- Table-driven Reed-Solomon remainder ----
// The same codewords as TReedSolomonEncoder (the remainder of data * x^n divided by the generator
// of degree n over the QR field), without building polynomial objects: the field's tables and
// the generators are constants, and the division runs as a shift register.

constexpr int32_t kFieldSize = 256;
constexpr int32_t kPrimitive = 285; // x^8 + x^4 + x^3 + x^2 + 1
// Largest generator degree held in the table; symbols use at most 30.
constexpr int32_t kMaxTableDegree = 68;
// Degrees up to this run the register in four 64-bit words, one product row per data byte.
constexpr int32_t kMaxRegisterDegree = 32;
constexpr std::size_t kRegisterWords = 4;
// A Reed-Solomon code over GF(256) has at most 255 codewords per block.
constexpr int64_t kMaxBlockCodewords = kFieldSize - 1;

struct TFieldTables {
    // alpha^i for i in [0, 510): twice round, so that a sum of two logarithms needs no modulo.
    std::array<uint8_t, 2 * (kFieldSize - 1)> Exp{};
    // log_alpha(v) for v in [1, 255]; Log[0] is unused.
    std::array<uint8_t, kFieldSize> Log{};
};

constexpr TFieldTables MakeFieldTables() {
    TFieldTables t;
    int32_t x = 1;
    for (int32_t i = 0; i < kFieldSize - 1; ++i) {
        t.Exp[static_cast<std::size_t>(i)] = static_cast<uint8_t>(x);
        t.Exp[static_cast<std::size_t>(i + kFieldSize - 1)] = static_cast<uint8_t>(x);
        t.Log[static_cast<std::size_t>(x)] = static_cast<uint8_t>(i);
        x <<= 1;
        if (x >= kFieldSize) {
            x ^= kPrimitive;
        }
    }
    return t;
}

constexpr TFieldTables kField = MakeFieldTables();

constexpr uint8_t FieldMultiply(uint8_t a, uint8_t b) {
    if (a == 0 || b == 0) {
        return 0;
    }
    return kField.Exp[static_cast<std::size_t>(kField.Log[a]) + kField.Log[b]];
}

// Generator of degree d: (x + alpha^0)(x + alpha^1)...(x + alpha^(d-1)), coefficients highest
// degree first; row d holds its d + 1 coefficients, the leading one being 1.
using TGeneratorTable = std::array<std::array<uint8_t, kMaxTableDegree + 1>, kMaxTableDegree + 1>;

constexpr TGeneratorTable MakeGenerators() {
    TGeneratorTable g{};
    g[0][0] = 1;
    for (std::size_t d = 1; d <= kMaxTableDegree; ++d) {
        // Multiply the previous generator by (x + alpha^(d-1)).
        const uint8_t root = kField.Exp[d - 1];
        g[d][0] = 1;
        for (std::size_t i = 1; i <= d; ++i) {
            const uint8_t shifted = i < d ? g[d - 1][i] : 0;
            g[d][i] = static_cast<uint8_t>(shifted ^ FieldMultiply(g[d - 1][i - 1], root));
        }
    }
    return g;
}

constexpr TGeneratorTable kGenerators = MakeGenerators();

// Every coefficient of every generator in the table is nonzero, so each has a logarithm.
constexpr bool GeneratorsHaveNoZeroCoefficient() {
    for (std::size_t d = 0; d <= kMaxTableDegree; ++d) {
        for (std::size_t i = 0; i <= d; ++i) {
            if (kGenerators[d][i] == 0) {
                return false;
            }
        }
    }
    return true;
}
static_assert(GeneratorsHaveNoZeroCoefficient());

// For one generator degree d, the products of every factor f with the generator's coefficients
// below the leading one: register byte i of row f is f * g[i + 1], bytes d and up 0. Byte i of
// the register is byte i % 8 of word i / 8, counted from the least significant.
using TProductRows = std::array<std::array<uint64_t, kRegisterWords>, kFieldSize>;

TProductRows MakeProductRows(std::size_t degree) {
    TProductRows rows{};
    for (std::size_t f = 0; f < static_cast<std::size_t>(kFieldSize); ++f) {
        for (std::size_t i = 0; i < degree; ++i) {
            const uint8_t product =
                FieldMultiply(static_cast<uint8_t>(f), kGenerators[degree][i + 1]);
            rows[f][i / 8] |= uint64_t{product} << (8 * (i % 8));
        }
    }
    return rows;
}

// The rows of degree (1 to kMaxRegisterDegree), built on first use and then only read: they
// depend on the degree alone, so keeping them changes no codeword.
const TProductRows& ProductRows(int32_t degree) {
    static std::array<std::once_flag, kMaxRegisterDegree> once;
    static std::array<std::unique_ptr<const TProductRows>, kMaxRegisterDegree> rows;
    const auto index = static_cast<std::size_t>(degree - 1);
    std::call_once(once[index], [index] {
        rows[index] = std::make_unique<const TProductRows>(MakeProductRows(index + 1));
    });
    return *rows[index];
}

// The numECBytes (1 to kMaxTableDegree) error-correction codewords of dataBytes.
TByteArray TableRemainder(const TByteArray& dataBytes, int32_t numECBytes) {
    const auto n = static_cast<std::size_t>(numECBytes);
    TByteArray remainder(n, 0);
    if (numECBytes <= kMaxRegisterDegree) {
        ComputeECCodewords(dataBytes.data(), dataBytes.size(), numECBytes, remainder.data());
        return remainder;
    }
    // The generator's coefficients below the leading one, as logarithms.
    std::array<uint8_t, kMaxTableDegree> logGenerator{};
    for (std::size_t i = 0; i < n; ++i) {
        logGenerator[i] = kField.Log[kGenerators[n][i + 1]];
    }
    uint8_t* r = remainder.data();
    for (const uint8_t data : dataBytes) {
        // Divide out the leading term: shift the register by one and subtract factor * generator.
        const uint8_t factor = static_cast<uint8_t>(data ^ r[0]);
        if (factor == 0) {
            std::copy(r + 1, r + n, r);
            r[n - 1] = 0;
            continue;
        }
        const std::size_t logFactor = kField.Log[factor];
        for (std::size_t i = 0; i + 1 < n; ++i) {
            r[i] = static_cast<uint8_t>(r[i + 1] ^ kField.Exp[logFactor + logGenerator[i]]);
        }
        r[n - 1] = kField.Exp[logFactor + logGenerator[n - 1]];
    }
    return remainder;
}

} // namespace

void ComputeECCodewords(const uint8_t* data, std::size_t length, int32_t numECBytes, uint8_t* ec) {
    const TProductRows& rows = ProductRows(numECBytes);
    // The register as 32 bytes in four words; bytes numECBytes and up stay 0, because the
    // product rows are 0 there.
    uint64_t r0 = 0;
    uint64_t r1 = 0;
    uint64_t r2 = 0;
    uint64_t r3 = 0;
    for (std::size_t k = 0; k < length; ++k) {
        // Divide out the leading term: shift the register by one byte and subtract factor *
        // generator.
        const auto& row = rows[(data[k] ^ r0) & 0xFFU];
        r0 = ((r0 >> 8) | (r1 << 56)) ^ row[0];
        r1 = ((r1 >> 8) | (r2 << 56)) ^ row[1];
        r2 = ((r2 >> 8) | (r3 << 56)) ^ row[2];
        r3 = (r3 >> 8) ^ row[3];
    }
    const std::array<uint64_t, kRegisterWords> words = {r0, r1, r2, r3};
    for (std::size_t i = 0; i < static_cast<std::size_t>(numECBytes); ++i) {
        ec[i] = static_cast<uint8_t>(words[i / 8] >> (8 * (i % 8)));
    }
}

bool TEncoder::GetBlockSizes(int32_t numTotalBytes, int32_t numDataBytes, int32_t numRSBlocks,
                             int32_t blockID, int32_t& numDataBytesInBlock,
                             int32_t& numECBytesInBlock) {
    if (numRSBlocks <= 0 || blockID < 0 || blockID >= numRSBlocks) {
        FEncoderError = true;
        return false;
    }
    // The first group's blocks are one codeword shorter than the second's. Wide arithmetic: the
    // arguments are not trusted to be small.
    const int64_t numBlocksInGroup2 = numTotalBytes % numRSBlocks;
    const int64_t numBlocksInGroup1 = numRSBlocks - numBlocksInGroup2;
    const int64_t totalInGroup1 = numTotalBytes / numRSBlocks;
    const int64_t totalInGroup2 = totalInGroup1 + 1;
    const int64_t dataInGroup1 = numDataBytes / numRSBlocks;
    const int64_t dataInGroup2 = dataInGroup1 + 1;
    const int64_t ecInGroup1 = totalInGroup1 - dataInGroup1;
    const int64_t ecInGroup2 = totalInGroup2 - dataInGroup2;
    if (ecInGroup1 != ecInGroup2) {
        FEncoderError = true;
        return false;
    }
    const int64_t sum = (dataInGroup1 + ecInGroup1) * numBlocksInGroup1 +
                        (dataInGroup2 + ecInGroup2) * numBlocksInGroup2;
    if (numBlocksInGroup1 + numBlocksInGroup2 != numRSBlocks || sum != numTotalBytes ||
        dataInGroup2 > std::numeric_limits<int32_t>::max()) {
        FEncoderError = true;
        return false;
    }
    if (blockID < numBlocksInGroup1) {
        numDataBytesInBlock = static_cast<int32_t>(dataInGroup1);
        numECBytesInBlock = static_cast<int32_t>(ecInGroup1);
    } else {
        numDataBytesInBlock = static_cast<int32_t>(dataInGroup2);
        numECBytesInBlock = static_cast<int32_t>(ecInGroup2);
    }
    return true;
}

TByteArray TEncoder::ComputeECBytes(const TByteArray& dataBytes, int32_t numECBytes) {
    if (numECBytes <= 0) {
        return {};
    }
    // Longer, the result would be no Reed-Solomon code, and its cost grows with the square.
    if (static_cast<int64_t>(dataBytes.size()) + numECBytes > kMaxBlockCodewords) {
        FEncoderError = true;
        return {};
    }
    if (numECBytes <= kMaxTableDegree) {
        return TableRemainder(dataBytes, numECBytes);
    }
    // Degrees beyond the table (never needed by a symbol) go the long way through the
    // polynomial objects.
    TIntegerArray toEncode(dataBytes.begin(), dataBytes.end());
    toEncode.resize(dataBytes.size() + static_cast<std::size_t>(numECBytes), 0);
    {
        const auto field = TGenericGF::CreateQRCodeField256();
        TReedSolomonEncoder encoder(field.get());
        encoder.Encode(toEncode, numECBytes);
    }
    TByteArray ecBytes(static_cast<std::size_t>(numECBytes));
    for (std::size_t j = 0; j < ecBytes.size(); ++j) {
        ecBytes[j] = static_cast<uint8_t>(toEncode[dataBytes.size() + j] & 0xFF);
    }
    return ecBytes;
}

void TEncoder::InterleaveBlocks(const TBitArray& bits, int32_t numTotalBytes, int32_t numDataBytes,
                                int32_t numRSBlocks, TBitArray& result) {
    if (bits.GetSizeInBytes() != numDataBytes) {
        FEncoderError = true;
        return;
    }
    // Every block carries data, so the stream itself bounds the number of blocks (and the
    // memory they take).
    if (numRSBlocks > numDataBytes) {
        FEncoderError = true;
        return;
    }

    // Split into blocks. A block whose sizes are refused keeps the previous block's sizes; the
    // data total below then catches it.
    std::vector<TBlockPair> blocks;
    blocks.reserve(static_cast<std::size_t>(std::max(numRSBlocks, 0)));
    int64_t dataOffset = 0;
    std::size_t maxNumDataBytes = 0;
    std::size_t maxNumECBytes = 0;
    int32_t numDataBytesInBlock = 0;
    int32_t numECBytesInBlock = 0;
    for (int32_t blockID = 0; blockID < numRSBlocks; ++blockID) {
        GetBlockSizes(numTotalBytes, numDataBytes, numRSBlocks, blockID, numDataBytesInBlock,
                      numECBytesInBlock);
        if (int64_t{numDataBytesInBlock} + numECBytesInBlock > kMaxBlockCodewords) {
            FEncoderError = true;
            return;
        }
        // Never read past the stream, whatever the sizes say.
        const int64_t available = std::max<int64_t>(numDataBytes - dataOffset, 0);
        const auto size =
            static_cast<std::size_t>(std::clamp<int64_t>(numDataBytesInBlock, 0, available));
        TByteArray dataBytes(size);
        if (size > 0) {
            bits.ToBytes(static_cast<int32_t>(8 * dataOffset), dataBytes, 0,
                         static_cast<int32_t>(size));
        }
        TByteArray ecBytes = ComputeECBytes(dataBytes, numECBytesInBlock);
        maxNumDataBytes = std::max(maxNumDataBytes, dataBytes.size());
        maxNumECBytes = std::max(maxNumECBytes, ecBytes.size());
        dataOffset += numDataBytesInBlock;
        blocks.emplace_back(std::move(dataBytes), std::move(ecBytes));
    }
    if (dataOffset != numDataBytes) {
        FEncoderError = true;
        return;
    }

    // Codeword i of every block in block order, data first, then error correction.
    for (std::size_t i = 0; i < maxNumDataBytes; ++i) {
        for (const TBlockPair& block : blocks) {
            if (i < block.GetDataBytes().size()) {
                result.AppendBits(block.GetDataBytes()[i], 8);
            }
        }
    }
    for (std::size_t i = 0; i < maxNumECBytes; ++i) {
        for (const TBlockPair& block : blocks) {
            if (i < block.GetErrorCorrectionBytes().size()) {
                result.AppendBits(block.GetErrorCorrectionBytes()[i], 8);
            }
        }
    }
    if (result.GetSizeInBytes() != numTotalBytes) {
        FEncoderError = true;
    }
}
