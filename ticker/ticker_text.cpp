/*
 * Holds a growing UTF-8 text and cuts from it the piece that starts at a given character.
 * Appending counts characters by their lead bytes and marks the byte offset of every
 * kMarkStride-th one, so that a cut deep in the text walks on from a nearby mark instead of from
 * the start. The last cut is remembered, and one that starts a character later slides it along.
 * pagesAhead_ works on the buffer of bytes_ from another thread, so it is stopped before that
 * buffer moves or goes.
 */
#include "ticker/ticker_text.h"

#include <bit>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ticker {

namespace {

bool isLeadByte(unsigned char byte) {
    return (byte & 0xC0) != 0x80;
}

// Characters above U+FFFF take four bytes in UTF-8, with a lead from F0 up, and a surrogate pair
// in UTF-16.
int utf16Units(unsigned char leadByte) {
    return leadByte >= 0xF0 ? 2 : 1;
}

// One bit for each lead byte (one not of the form 10xxxxxx) among the 64 from bytes, the first
// byte's lowest.
constexpr std::size_t kBlock = 64;
std::uint64_t leadBytesIn(const char* bytes) {
    std::uint64_t leads = 0;
#ifdef __SSE2__
    for (std::size_t i = 0; i < kBlock; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // As signed bytes, 80 to BF are -128 to -65, so the greater-than test leaves just ASCII
        // and the leads from C0 up.
        const int lead = _mm_movemask_epi8(_mm_cmpgt_epi8(sixteen, _mm_set1_epi8(-65)));
        leads |= std::uint64_t(static_cast<std::uint16_t>(lead)) << i;
    }
#else
    for (std::size_t i = 0; i < kBlock; ++i) {
        leads |= std::uint64_t(isLeadByte(static_cast<unsigned char>(bytes[i]))) << i;
    }
#endif
    return leads;
}

}  // namespace

// pagesAhead_ is not copied: it belongs to the other text's buffer.
Text::Text(const Text& other)
    : bytes_(other.bytes_), marks_(other.marks_), length_(other.length_), last_(other.last_) {}

Text& Text::operator=(const Text& other) {
    if (this != &other) {
        pagesAhead_.stop();
        bytes_ = other.bytes_;
        marks_ = other.marks_;
        length_ = other.length_;
        last_ = other.last_;
    }
    return *this;
}

// A text moved on has stopped growing.
Text::Text(Text&& other) noexcept {
    // Has to come before the move, while bytes_ still gives the size up to which pages are kept.
    other.pagesAhead_.stop(other.bytes_.size());
    bytes_ = std::move(other.bytes_);
    marks_ = std::move(other.marks_);
    length_ = other.length_;
    last_ = other.last_;
    // A moved-from string has no specified content, and the count and last frame would still
    // describe the old text.
    other.clear();
}

Text& Text::operator=(Text&& other) noexcept {
    if (this != &other) {
        pagesAhead_.stop();
        other.pagesAhead_.stop(other.bytes_.size());
        bytes_ = std::move(other.bytes_);
        marks_ = std::move(other.marks_);
        length_ = other.length_;
        last_ = other.last_;
        other.clear();
    }
    return *this;
}

void Text::clear() {
    pagesAhead_.stop();
    last_ = {};
    bytes_.clear();
    bytes_.shrink_to_fit();
    marks_.clear();
    marks_.shrink_to_fit();
    length_ = 0;
}

bool Text::reserve(std::size_t bytes) {
    if (bytes <= bytes_.capacity()) {
        return true;
    }
    pagesAhead_.stop();
    try {
        bytes_.reserve(bytes);
        // There are at most as many characters as bytes, so this is room for all marks of a text
        // that fits.
        marks_.reserve(bytes / kMarkStride + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    pagesAhead_.start(bytes_.data(), bytes_.capacity());
    pagesAhead_.written(bytes_.size());
    return true;
}

bool Text::append(std::string_view utf8) {
    try {
        appendCounting(utf8);
    } catch (const std::bad_alloc&) {
        // The bytes may be in already with their marks missing, so the whole text goes, not only
        // the new part.
        clear();
        return false;
    }
    return true;
}

void Text::appendCounting(std::string_view utf8) {
    last_ = {};
    const std::size_t base = bytes_.size();
    if (base + utf8.size() > bytes_.capacity()) {
        pagesAhead_.stop();  // the buffer is about to move
    }
    bytes_.append(utf8);
    pagesAhead_.written(bytes_.size());
    countCharacters(utf8.data(), utf8.size(), base);
}

void Text::countCharacters(const char* utf8, std::size_t size, std::size_t base) {
    static_assert(kBlock <= kMarkStride, "a block holds one marked character at most");
    std::size_t i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        std::uint64_t leads = leadBytesIn(utf8 + i);
        const int count = std::popcount(leads);
        // Characters still to pass before the one that gets the next mark.
        const std::int64_t beforeMark = (kMarkStride - length_ % kMarkStride) % kMarkStride;
        // The mark falls in this block if fewer characters precede it than the block holds.
        // Clearing the lowest bit passes one character. Were kMarkStride 100 and length_ 190, ten
        // would be passed and the eleventh, at index 200, marked.
        if (beforeMark < count) {
            for (std::int64_t passed = 0; passed < beforeMark; ++passed) {
                leads &= leads - 1;
            }
            marks_.push_back(base + i + static_cast<std::size_t>(std::countr_zero(leads)));
        }
        length_ += count;
    }
    for (; i < size; ++i) {
        if (isLeadByte(static_cast<unsigned char>(utf8[i]))) {
            if (length_ % kMarkStride == 0) {
                marks_.push_back(base + i);
            }
            ++length_;
        }
    }
}

std::string_view Text::frame(std::int64_t pos, int maxUnits) const {
    if (pos < 1 || pos > length_) {
        return {};
    }
    const auto nextCharacter = [this](std::size_t at) {
        do {
            ++at;
        } while (at < bytes_.size() && !isLeadByte(static_cast<unsigned char>(bytes_[at])));
        return at;
    };
    std::size_t begin;
    std::size_t end;
    int units;
    // The remembered frame must not be empty, as its first character is read to take off its
    // units.
    if (last_.pos == pos - 1 && last_.maxUnits == maxUnits && last_.begin < last_.end) {
        // One character on from the last frame: drop its first character, keep what follows.
        begin = nextCharacter(last_.begin);
        end = last_.end;
        units = last_.units - utf16Units(static_cast<unsigned char>(bytes_[last_.begin]));
    } else {
        const std::int64_t index = pos - 1;
        // Were kMarkStride 100, pos 251 would be index 250: mark 2, then 50 characters on.
        begin = marks_[static_cast<std::size_t>(index / kMarkStride)];
        for (std::int64_t skip = index % kMarkStride; skip > 0;) {
            ++begin;
            if (isLeadByte(static_cast<unsigned char>(bytes_[begin]))) {
                --skip;
            }
        }
        end = begin;
        units = 0;
    }
    while (end < bytes_.size()) {
        const int more = utf16Units(static_cast<unsigned char>(bytes_[end]));
        // A character of two units that has room for only one is left out whole, so a frame can
        // end one unit short.
        if (units + more > maxUnits) {
            break;
        }
        units += more;
        end = nextCharacter(end);
    }
    // The view returned points into bytes_, so it holds only until the text changes.
    last_ = {pos, maxUnits, begin, end, units};
    return std::string_view(bytes_).substr(begin, end - begin);
}

}  // namespace ticker
