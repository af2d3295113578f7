// The running text: UTF-8 bytes with the byte offset of every kMarkStride-th character kept
// aside, so a frame at any character position is found in bounded time however long the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ticker/pages_ahead.h"

namespace ticker {

// The most a frame hands to the window system, in UTF-16 units: it fills the widest title bar or
// taskbar button, and stays below the lengths at which window systems truncate titles.
inline constexpr int kFrameMaxUtf16Units = 1200;

class Text {
public:
    Text() = default;
    Text(const Text& other);
    Text& operator=(const Text& other);
    // A text moved from is empty, not a length without its characters.
    Text(Text&& other) noexcept;
    Text& operator=(Text&& other) noexcept;

    void clear();
    bool empty() const { return bytes_.empty(); }
    // Makes room for this many bytes of UTF-8, so a long text is not copied as it grows. False
    // when there is not that much memory to be had; the text is then as it was. The pages of a
    // big room are faulted in on another thread as the text grows into it, until the text is
    // moved, cleared or outgrows the room.
    bool reserve(std::size_t bytes);
    // Appends valid UTF-8. False when memory ran short; the text is then empty.
    bool append(std::string_view utf8);
    std::int64_t length() const { return length_; }  // in characters (code points)
    const std::string& utf8() const { return bytes_; }

    // The characters from 1-based position `pos` to the end, cut after at most `maxUnits` UTF-16
    // units; never splits a character. Empty when pos lies outside the text. The frame after the
    // last one asked for costs only the characters that move in and out of it.
    std::string_view frame(std::int64_t pos, int maxUnits = kFrameMaxUtf16Units) const;

private:
    // The last frame given, so that the next one starts from it.
    struct Frame {
        std::int64_t pos = 0;  // 0: none
        int maxUnits = 0;
        std::size_t begin = 0, end = 0;
        int units = 0;
    };

    void appendCounting(std::string_view utf8);
    void countCharacters(const char* utf8, std::size_t size, std::size_t base);

    static constexpr std::int64_t kMarkStride = 256;
    std::string bytes_;
    std::vector<std::size_t> marks_;  // marks_[k]: byte offset of character k * kMarkStride
    std::int64_t length_ = 0;
    mutable Frame last_;
    // Declared after bytes_, so that it ends before the buffer goes.
    PagesAhead pagesAhead_;
};

}  // namespace ticker
