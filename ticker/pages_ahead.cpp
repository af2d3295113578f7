#include "ticker/pages_ahead.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ticker {

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;
// Below this a buffer's faults cost too little to be worth a thread.
constexpr std::size_t kSmallest = std::size_t(16) << 20;

// Asks for large pages under the buffer: filling it then takes a fraction of the page faults.
void preferLargePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#ifdef __linux__
    const auto begin =
        (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLargePage - 1);
    if (end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
}

}  // namespace

std::size_t PagesAhead::pageStart(std::size_t offset) const {
    const auto address = reinterpret_cast<std::uintptr_t>(data_);
    return ((address + offset) & ~std::uintptr_t(kLargePage - 1)) - address;
}

void PagesAhead::start(char* data, std::size_t size) {
    stop();
    preferLargePages(data, size);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (size < kSmallest) {
        return;
    }
    data_ = data;
    end_ = pageStart(size);
    next_ = pageStart(kLargePage - 1);
    stopping_ = false;
    written_ = 0;
    wanted_ = kNever;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // Without a thread the writer faults its pages in itself.
    }
#endif
}

void PagesAhead::wake() {
    { const std::lock_guard<std::mutex> lock(mutex_); }
    moved_.notify_one();
}

void PagesAhead::run() {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        const std::size_t writing = written_;
        // Never behind the writer: the page after the one it fills is the next one to fault in.
        next_ = std::max(next_, pageStart(writing) + kLargePage);
        if (next_ >= end_) {
            return;
        }
        if (next_ >= writing + kLead) {
            wanted_ = next_ - kLead + 1;
            if (written_ == writing) {
                moved_.wait(lock);
            }
            wanted_ = kNever;
            continue;
        }
        const std::size_t page = next_;
        lock.unlock();
        const bool in = madvise(data_ + page, kLargePage, MADV_POPULATE_WRITE) == 0;
        lock.lock();
        if (!in) {
            return;  // a system without it: the writer faults its pages in itself
        }
        next_ = std::max(next_, page + kLargePage);
    }
#endif
}

void PagesAhead::stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    moved_.notify_one();
    thread_.join();
}

void PagesAhead::stop([[maybe_unused]] std::size_t used) {
    if (!thread_.joinable()) {
        return;
    }
    stop();
#ifdef __linux__
    // The byte after the content stays: a string keeps its terminator there.
    const std::size_t unused = pageStart(used + kLargePage);
    const std::size_t faulted = std::min(next_, end_);
    if (faulted > unused) {
        madvise(data_ + unused, faulted - unused, MADV_DONTNEED);
    }
#endif
}

}  // namespace ticker
