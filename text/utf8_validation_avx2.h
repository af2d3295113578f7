// UTF-8 validation sixty-four bytes at a time on processors with AVX2, after Keiser and Lemire,
// "Validating UTF-8 in less than one instruction per byte" (2021).
#pragma once

#include <cstddef>

namespace text {

// Whether the processor can run avx2ValidUtf8.
bool haveAvx2();

bool avx2IsValidUtf8(const unsigned char* bytes, std::size_t size);

}  // namespace text
