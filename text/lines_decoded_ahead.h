// Decoding a long file's lines on other threads while the lines before them are taken. Bytes go
// in as blocks of whole lines, in file order; each block comes back as its lines in UTF-8, each
// ended by '\n', in the same order. A line end never falls inside a character of the encodings
// decoded this way, and each line is decoded alone, so the text is the same as decoding the file
// line by line.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace text {

// Appends the bytes of one line to out as UTF-8. A fresh one serves each block, on the thread
// that decodes it.
using LineDecoding = std::function<void(std::string_view line, std::string& out)>;

// The first CR or LF from begin on, or end.
const char* findLineEnd(const char* begin, const char* end);

// Room for this many bytes, rounded up so that a buffer used again for the next block seldom
// needs more, each time in new memory.
std::size_t roomFor(std::size_t bytes);

// Cuts bytes into lines as the line reader does (CR LF, LF or a lone CR ends a line; a last line
// without an end is still a line), decodes each and appends it to out, ended by '\n'.
void decodeLines(std::string_view bytes, const LineDecoding& decodeLine, std::string& out);

// Bytes of whole lines, and their lines once decoded.
struct LineBlock {
    std::string bytes;
    std::string lines;
};

class LinesDecodedAhead {
public:
    LinesDecodedAhead() = default;
    ~LinesDecodedAhead();
    LinesDecodedAhead(const LinesDecodedAhead&) = delete;
    LinesDecodedAhead& operator=(const LinesDecodedAhead&) = delete;

    // How many blocks are decoded at once: one for each core.
    static std::size_t threads();

    // An empty block, with the room of one given back before: a long file's blocks reuse the same
    // memory instead of new pages for each.
    LineBlock spare();
    // Decodes block.bytes into block.lines on one of the threads with decodeLine.
    void add(LineBlock block, LineDecoding decodeLine);
    std::size_t pending() const { return blocks_.size(); }
    // The oldest block, once decoded; rethrows what its decoding threw (std::bad_alloc).
    LineBlock takeOldest();
    void giveBack(LineBlock block);

private:
    struct Job {
        LineBlock block;
        LineDecoding decodeLine;
        std::promise<LineBlock> done;
    };

    void work();

    // The same threads serve every block: a thread started afresh for each would fault in its
    // stack anew each time.
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable jobAdded_;
    std::deque<Job> jobs_;  // not yet started
    bool stopping_ = false;
    std::deque<std::future<LineBlock>> blocks_;  // in the order added
    std::vector<LineBlock> spares_;
};

}  // namespace text
