#pragma once

// Array types shared by the whole encoder.

#include <cstdint>
#include <vector>

using TIntegerArray = std::vector<int32_t>;
using TByteArray = std::vector<uint8_t>;
// Rows of bytes: element [y][x] is column x of row y.
using T2DByteArray = std::vector<std::vector<uint8_t>>;
