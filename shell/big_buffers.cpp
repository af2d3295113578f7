#include "shell/big_buffers.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void keepBigBuffersApart() {
#ifdef __GLIBC__
    // Setting the figure at all stops the allocator from raising it.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kBufferApartFrom));
#endif
}
