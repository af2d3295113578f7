// UTF-8 validation sixty-four bytes at a time on processors with AVX2, after Keiser and Lemire,
// "Validating UTF-8 in less than one instruction per byte" (2021).
#pragma once

#include <cstddef>

namespace text {

// Whether the processor can run avx2ValidUtf8.
bool haveAvx2();

// How many bytes from the start are known to be valid UTF-8 whole characters; the rest, fewer
// than 64 bytes or from where a fault lies, is left to the caller. Reports a fault as `invalid`.
std::size_t avx2ValidUtf8Prefix(const unsigned char* bytes, std::size_t size, bool& invalid);

}  // namespace text
