/*
 * Blocks pass from the calling thread through a job queue to the workers and come back through
 * futures. The order of the futures, not the order in which workers finish, decides which block is
 * taken next. The mutex guards only the job queue and the stop flag; the futures, spares and
 * worker list are used without it, so one thread must make all calls to a given object.
 */
#include "text/lines_decoded_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

namespace text {

// The first CR or LF, looked for with the C library's vectorised memchr, a window at a time so
// that a file of one kind of line end is not searched to its end for the other kind.
const char* findLineEnd(const char* begin, const char* end) {
    constexpr std::ptrdiff_t kWindow = 512;
    for (const char* from = begin; from < end; from += kWindow) {
        const char* to = end - from > kWindow ? from + kWindow : end;
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', to - from));
        const char* limit = lf ? lf : to;
        // The search for CR stops at the LF, so a CR found here comes first: in "a\r\nb" the LF is
        // at 2 and the CR at 1 is returned.
        const auto* cr = static_cast<const char*>(std::memchr(from, '\r', limit - from));
        if (cr || lf) {
            return cr ? cr : lf;
        }
    }
    return end;
}

std::size_t roomFor(std::size_t bytes) {
    constexpr std::size_t kStep = std::size_t(64) << 10;
    // Rounds up to a multiple of 65536: 1 gives 65536, 65537 gives 131072, and 0 stays 0.
    return (bytes + kStep - 1) / kStep * kStep;
}

void decodeLines(std::string_view bytes, const LineDecoding& decodeLine, std::string& out) {
    const char* const end = bytes.data() + bytes.size();
    for (const char* start = bytes.data(); start < end;) {
        const char* stop = findLineEnd(start, end);
        decodeLine(std::string_view(start, static_cast<std::size_t>(stop - start)), out);
        out.push_back('\n');
        // The bound is tested first because stop is end when the last line has no terminator, and
        // a CR may be the last byte.
        const bool crlf = stop + 1 < end && stop[0] == '\r' && stop[1] == '\n';
        start = stop + (crlf ? 2 : 1);
    }
}

std::size_t LinesDecodedAhead::threads() {
    return std::max(1U, std::thread::hardware_concurrency());
}

LineBlock LinesDecodedAhead::spare() {
    if (spares_.empty()) {
        return {};
    }
    LineBlock block = std::move(spares_.back());
    spares_.pop_back();
    return block;
}

void LinesDecodedAhead::giveBack(LineBlock block) {
    block.bytes.clear();
    block.lines.clear();
    spares_.push_back(std::move(block));
}

namespace {

void decodeBlock(LineBlock& block, const LineDecoding& decodeLine) {
    // Most text grows by at most half as UTF-8 (two bytes become three).
    block.lines.reserve(roomFor(block.bytes.size() + block.bytes.size() / 2 + 16));
    decodeLines(block.bytes, decodeLine, block.lines);
}

}  // namespace

LinesDecodedAhead::~LinesDecodedAhead() {
    {
        // Set under the lock, so a worker between testing the condition and going to sleep cannot
        // miss the wake-up.
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    jobAdded_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void LinesDecodedAhead::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            jobAdded_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping comes before queued work: jobs not yet started are dropped, while one being
            // decoded is finished before join() returns.
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            decodeBlock(job.block, job.decodeLine);
            job.done.set_value(std::move(job.block));
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it travels
            // through the future to takeOldest().
            job.done.set_exception(std::current_exception());
        }
    }
}

void LinesDecodedAhead::add(LineBlock block, LineDecoding decodeLine) {
    Job job{std::move(block), std::move(decodeLine), {}};
    blocks_.push_back(job.done.get_future());
    try {
        while (workers_.size() < threads()) {
            workers_.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
        // Fewer threads than cores, or none: then the block is decoded here and now.
    }
    if (workers_.empty()) {
        decodeBlock(job.block, job.decodeLine);
        job.done.set_value(std::move(job.block));
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    jobAdded_.notify_one();
}

LineBlock LinesDecodedAhead::takeOldest() {
    // Needs pending() above zero. The entry is removed before the wait, so a block whose decoding
    // threw is not met again.
    std::future<LineBlock> oldest = std::move(blocks_.front());
    blocks_.pop_front();
    return oldest.get();
}

}  // namespace text
