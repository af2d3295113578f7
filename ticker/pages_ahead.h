// Faulting in the pages of a growing buffer on another thread, a little ahead of the writer. The
// system zeroes each fresh page on first touch, and on a busy or virtual machine that can cost
// more than the writing itself; done here, it runs on another core beside the writing instead of
// in its way. Linux only: elsewhere the writer faults its pages in itself, as without this.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace ticker {

class PagesAhead {
public:
    PagesAhead() = default;
    ~PagesAhead() { stop(); }
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

    // Asks for large pages under [data, data + size) and starts faulting its pages in ahead of
    // what is written, at most kLead bytes ahead, so that a buffer filled only in part holds
    // little more memory than its content. Small buffers fault in as they are written.
    void start(char* data, std::size_t size);
    // The writer has filled this many bytes from data on. Cheap enough to call on every append.
    void written(std::size_t bytes) {
        written_.store(bytes);
        if (bytes >= wanted_.load()) {
            wake();
        }
    }
    // Waits for the thread to end; afterwards the buffer may go. With `used`, gives back the
    // pages faulted in past the first `used` bytes, which the writer never reached.
    void stop();
    void stop(std::size_t used);

    static constexpr std::size_t kLead = std::size_t(4) << 20;

private:
    void wake();
    void run();
    std::size_t pageStart(std::size_t offset) const;

    static constexpr std::size_t kNever = ~std::size_t(0);
    char* data_ = nullptr;
    std::size_t end_ = 0;   // offsets from data_: the end of the last whole large page
    std::size_t next_ = 0;  // the next page to fault in; those before it are in, or the writer's
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable moved_;
    bool stopping_ = false;
    std::atomic<std::size_t> written_{0};
    // The thread waits until the writer has filled this many bytes.
    std::atomic<std::size_t> wanted_{kNever};
};

}  // namespace ticker
