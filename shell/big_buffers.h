// Where the C library's allocator puts big buffers: the text, the file's bytes and the decoded
// blocks of each load.
#pragma once

#include <cstddef>

// The smallest buffer that gets memory of its own: glibc's own starting figure.
inline constexpr std::size_t kBufferApartFrom = std::size_t(128) << 10;

// Gives every buffer from kBufferApartFrom up memory of its own, handed back to the system when
// it goes, for as long as the program runs. Left to itself, glibc's allocator raises that figure
// to the size of each big buffer freed, so from the second load on the text, the file's bytes and
// the decoded blocks come from the heap, among the small objects the windows allocate meanwhile.
// The room a big buffer leaves there is seldom where the next one fits, and a program that opens
// file after file grows its heap in steps. Windows' heap already gives big blocks their own memory.
void keepBigBuffersApart();
