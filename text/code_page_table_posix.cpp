/*
 * Fills lookup tables from iconv once and decodes with them, and also converts text straight
 * through iconv. The constructor asks iconv for each single byte, then for the pairs after each
 * lead byte, then for the triples, and marks the table usable last; if iconv does not know the
 * code page, the table stays unusable. After that append() needs no converter. appendConverted()
 * works on the caller's converter, whose state changes during the call and is reset at its end.
 */
#include "text/code_page_table_posix.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "text/decode.h"

namespace text {

namespace {

using Utf8 = CodePageTable::Utf8;

const Utf8 kReplacement = CodePageTable::pack(0xFFFD);

// The one character bytes make, `incomplete` when they are the start of one, else kNone.
Utf8 convert(iconv_t converter, std::string bytes, Utf8 incomplete) {
    // Room for two characters, so that bytes which make two are seen as such and refused below.
    char32_t result[2] = {};
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* out = reinterpret_cast<char*>(result);
    std::size_t outLeft = sizeof result;
    const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    // Kept before the reset, which is another call to iconv and may change errno.
    const int error = errno;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (done == static_cast<std::size_t>(-1)) {
        // EINVAL means the input ended inside a character, which is how lead bytes are found.
        // Other errors mean the bytes are no character.
        return error == EINVAL ? incomplete : CodePageTable::kNone;
    }
    const bool one = outLeft == sizeof result - sizeof(char32_t);
    // The tables hold nothing above U+FFFF. EUC-JP lets a byte stand for a C1 control; in a text
    // file it is a byte of another encoding.
    const bool text = result[0] < 0x80 || (result[0] > 0x9F && result[0] < 0x10000);
    return one && text ? CodePageTable::pack(result[0]) : CodePageTable::kNone;
}

}  // namespace

bool appendConverted(iconv_t converter, std::string_view bytes, std::string& out) {
    // iconv takes a pointer to non-const but does not write to the input.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool clean = true;
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        // Comes before the error check, because iconv may have converted good bytes ahead of the
        // bad one. From UTF-8, "A", 0xFF, "B" gives "A", U+FFFD, "B" and false.
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means that the buffer is full: the loop goes on from where iconv stopped,
        // with the buffer empty again.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            appendCodePoint(0xFFFD, out);  // invalid or cut short: skip one byte
            clean = false;
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);  // the next line starts afresh
    return clean;
}

CodePageTable::CodePageTable(const char* codePage, unsigned char threeByteLead) {
    // Naming the byte order keeps iconv from writing a byte order mark, which convert() would
    // count as a character.
    const iconv_t converter = iconv_open("UTF-32LE", codePage);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return;
    }
    const auto ch = [](unsigned value) { return static_cast<char>(value); };
    // pairs_ has no room until here, so pair() may be called only on a usable table.
    pairs_.assign(std::size_t(256) * 256, kNone);
    for (unsigned lead = 0; lead < 256; ++lead) {
        single_[lead] = convert(converter, {ch(lead)}, kIncomplete);
        if (single_[lead] != kIncomplete) {
            continue;
        }
        for (unsigned trail = 0; trail < 256; ++trail) {
            // A pair that is itself kIncomplete starts a three-byte character, and sends append()
            // on to triples_.
            pairs_[lead << 8 | trail] = convert(converter, {ch(lead), ch(trail)}, kIncomplete);
        }
    }
    if (threeByteLead != 0) {
        triples_.assign(std::size_t(256) * 256, kNone);
        // Second and third bytes run from 0xA1 to 0xFE, 94 values each; the other entries stay
        // kNone. Nothing is longer than three bytes, so an incomplete triple counts as no
        // character.
        for (unsigned second = 0xA1; second < 0xFF; ++second) {
            for (unsigned third = 0xA1; third < 0xFF; ++third) {
                triples_[second << 8 | third] =
                    convert(converter, {ch(threeByteLead), ch(second), ch(third)}, kNone);
            }
        }
    }
    iconv_close(converter);
    asciiAsItIs_ = true;
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        asciiAsItIs_ = asciiAsItIs_ && single_[byte] == pack(byte);
    }
    usable_ = true;
}

// asciiAsItIs_ needs no update: where it is true there was no gap below 0x80 to fill, and where it
// is false append() looks each byte up, which gives the same text.
void CodePageTable::fillGapsFrom(const CodePageTable& other) {
    if (!other.usable_ || !usable_) {
        return;
    }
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
    // Each byte gives at most three bytes of UTF-8, and the last is written as four; written in
    // place, then cut to size.
    const std::size_t had = out.size();
    // Two bytes that give three each need 7: the second is written as four bytes from offset 3,
    // ending at offset 6.
    out.resize(had + 3 * size + 1);
    // Taken after the resize, which may move the string; out must not grow again while to is in
    // use.
    char* to = out.data() + had;
    bool clean = true;
    std::size_t i = 0;
    while (i < size) {
        if (in[i] < 0x80 && asciiAsItIs_) {
            // A run of ASCII, eight bytes at a time.
            *to++ = static_cast<char>(in[i++]);
            std::uint64_t word;
            while (i + sizeof word <= size) {
                std::memcpy(&word, in + i, sizeof word);
                // Tests the top bit of all eight bytes at once, whatever the byte order. The ASCII
                // bytes before the one that stopped it are then copied by the outer loop.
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
            c = i + 1 < size ? pairs_[in[i] << 8 | in[i + 1]] : kNone;
            used = 2;
            if (c == kIncomplete) {
                c = i + 2 < size ? triple(in[i + 1], in[i + 2]) : kNone;
                used = 3;
            }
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
    out.resize(static_cast<std::size_t>(to - out.data()));
    return clean;
}

}  // namespace text
