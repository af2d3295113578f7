#include "text/code_page_table_posix.h"

#include <cerrno>

#include "text/decode.h"

namespace text {

namespace {

// The one character bytes make, `incomplete` when they are the start of one, else `none`.
char32_t convert(iconv_t converter, std::string bytes, char32_t incomplete, char32_t none) {
    char32_t result[2] = {};
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* out = reinterpret_cast<char*>(result);
    std::size_t outLeft = sizeof result;
    const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (done == static_cast<std::size_t>(-1)) {
        return error == EINVAL ? incomplete : none;
    }
    const bool one = outLeft == sizeof result - sizeof(char32_t);
    return one && result[0] < 0x10000 ? result[0] : none;  // the tables hold nothing above U+FFFF
}

// Writes c as UTF-8; c is below U+10000.
char* encode(char32_t c, char* to) {
    if (c < 0x80) {
        *to++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *to++ = static_cast<char>(0xC0 | (c >> 6));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *to++ = static_cast<char>(0xE0 | (c >> 12));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return to;
}

}  // namespace

bool appendConverted(iconv_t converter, std::string_view bytes, std::string& out) {
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool clean = true;
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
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

CodePageTable::CodePageTable(const char* codePage, unsigned char threeByteLead)
    : threeByteLead_(threeByteLead) {
    const iconv_t converter = iconv_open("UTF-32LE", codePage);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return;
    }
    const auto ch = [](unsigned value) { return static_cast<char>(value); };
    pairs_.assign(std::size_t(256) * 256, kNone);
    for (unsigned lead = 0; lead < 256; ++lead) {
        single_[lead] = convert(converter, {ch(lead)}, kIncomplete, kNone);
        // EUC-JP lets a byte stand for a C1 control; in a text file it is a byte of another
        // encoding.
        if (single_[lead] >= 0x80 && single_[lead] <= 0x9F) {
            single_[lead] = kNone;
        }
        if (single_[lead] != kIncomplete) {
            continue;
        }
        for (unsigned trail = 0; trail < 256; ++trail) {
            pairs_[lead << 8 | trail] =
                convert(converter, {ch(lead), ch(trail)}, kIncomplete, kNone);
        }
    }
    if (threeByteLead != 0) {
        triples_.assign(std::size_t(256) * 256, kNone);
        for (unsigned second = 0xA1; second < 0xFF; ++second) {
            for (unsigned third = 0xA1; third < 0xFF; ++third) {
                triples_[second << 8 | third] =
                    convert(converter, {ch(threeByteLead), ch(second), ch(third)}, kNone, kNone);
            }
        }
    }
    iconv_close(converter);
    usable_ = true;
}

char32_t CodePageTable::pair(unsigned char lead, unsigned char trail) const {
    const char32_t c = pairs_[lead << 8 | trail];
    return c == kIncomplete ? kNone : c;
}

char32_t CodePageTable::triple(unsigned char second, unsigned char third) const {
    return triples_.empty() ? kNone : triples_[second << 8 | third];
}

bool CodePageTable::append(std::string_view bytes, std::string& out) const {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Each byte gives at most three bytes of UTF-8; written in place, then cut to size.
    const std::size_t had = out.size();
    out.resize(had + 3 * bytes.size());
    char* to = out.data() + had;
    bool clean = true;
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        char32_t c = single_[byte(i)];
        std::size_t used = 1;
        if (c == kIncomplete) {
            c = i + 1 < size ? pairs_[byte(i) << 8 | byte(i + 1)] : kNone;
            used = 2;
            if (c == kIncomplete) {
                c = i + 2 < size ? triple(byte(i + 1), byte(i + 2)) : kNone;
                used = 3;
            }
            if (c == kNone) {
                used = 1;
            }
        }
        if (c == kNone) {
            c = 0xFFFD;
            clean = false;
        }
        to = encode(c, to);
        i += used;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return clean;
}

}  // namespace text
