/*
 * Decodes text of a Japanese code page to UTF-8 by table lookup alone. A new table holds no
 * characters: the setters fill it, then finish() marks it usable, and fillGapsFrom() changes
 * nothing unless both tables are finished. append() follows a byte from the single-byte entries to
 * the pairs and on to the triples for as long as it meets kIncomplete, and leaves the table
 * unchanged.
 */
#include "text/code_page_table.h"

#include <algorithm>

namespace text {

namespace {

using Utf8 = CodePageTable::Utf8;

constexpr Utf8 kReplacement = CodePageTable::pack(0xFFFD);

}  // namespace

CodePageTable::CodePageTable(unsigned char threeByteLead) : threeByteLead_(threeByteLead) {
    if (threeByteLead != 0) {
        triples_.assign(std::size_t(256) * 256, kNone);
    }
}

void CodePageTable::finish() {
    asciiAsItIs_ = true;
    // Runs after the single bytes are set: one that differs, say 0x5C giving U+00A5, turns the
    // fast copy in append() off for the whole table.
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        asciiAsItIs_ = asciiAsItIs_ && single_[byte] == pack(byte);
    }
    usable_ = true;
}

void CodePageTable::fillGapsFrom(const CodePageTable& other) {
    if (!other.usable_ || !usable_) {
        return;
    }
    // kIncomplete is not a gap, so a lead byte here stays one.
    const auto fill = [](Utf8* to, const Utf8* from, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            to[i] = to[i] == kNone ? from[i] : to[i];
        }
    };
    fill(single_.data(), other.single_.data(), single_.size());
    fill(pairs_.data(), other.pairs_.data(), std::min(pairs_.size(), other.pairs_.size()));
    fill(triples_.data(), other.triples_.data(), std::min(triples_.size(), other.triples_.size()));
}

bool CodePageTable::append(std::string_view bytes, std::string& out) const {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // Written a piece at a time into a buffer, then appended: no room of three bytes for each
    // byte made and cleared first in out. Each byte gives at most three bytes of UTF-8, and the
    // last character is written as four.
    constexpr std::size_t kPiece = std::size_t(8) << 10;
    char buffer[3 * kPiece + 16];
    bool clean = true;
    std::size_t i = 0;
    while (i < size) {
        char* to = buffer;
        const std::size_t limit = std::min(size, i + kPiece);
        while (i < limit) {
            if (in[i] < 0x80 && asciiAsItIs_) {
                // A run of ASCII, eight bytes at a time.
                *to++ = static_cast<char>(in[i++]);
                std::uint64_t word;
                while (i + sizeof word <= limit) {
                    std::memcpy(&word, in + i, sizeof word);
                    if ((word & 0x8080808080808080u) != 0) {
                        break;
                    }
                    std::memcpy(to, &word, sizeof word);
                    to += sizeof word;
                    i += sizeof word;
                }
                continue;
            }
            Utf8 c = single_[in[i]];
            std::size_t used = 1;
            if (c == kIncomplete) {
                // Checked against size, not limit, so a character across the end of a piece is
                // read whole: one at 8191 also takes byte 8192, and the next piece starts at 8193.
                c = i + 1 < size ? pairs_[in[i] << 8 | in[i + 1]] : kNone;
                used = 2;
                if (c == kIncomplete) {
                    c = i + 2 < size ? triple(in[i + 1], in[i + 2]) : kNone;
                    used = 3;
                }
                // Only the first byte is given up; the next is read again as a possible start.
                if (c == kNone) {
                    used = 1;
                }
            }
            if (c == kNone) {
                c = kReplacement;
                clean = false;
            }
            to = put(c, to);
            i += used;
        }
        out.append(buffer, static_cast<std::size_t>(to - buffer));
    }
    return clean;
}

}  // namespace text
