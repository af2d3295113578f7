// Where the C library's allocator puts big buffers: the text, the file's bytes and the decoded
// blocks of each load.
#pragma once

#include <cstddef>

// The smallest buffer that gets memory of its own: glibc's own starting figure.
inline constexpr std::size_t kBufferApartFrom = std::size_t(128) << 10;

// Gives every buffer from kBufferApartFrom up memory of its own, handed back to the system when the
// buffer goes, for as long as the program runs. Left to itself, glibc's allocator raises that
// figure to the size of each big buffer freed, so a second load's text lands in the heap among
// small objects; a load later the heap cannot give the freed room back, and with files opened
// again and again it grows in steps. Elsewhere the system's heap already maps big blocks apart.
void keepBigBuffersApart();
