// The block stage: data codewords to Reed-Solomon blocks, interleaved with their error correction.

#include "Encoder.h"
#include "GenericGF.h"

#include <algorithm>
#include <limits>
#include <vector>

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
