// The system's code page on POSIX systems: the locale's character set, read with iconv.
#include <iconv.h>
#include <langinfo.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "text/decode.h"

namespace text {

namespace {

constexpr const char* kJapaneseCodePage = "CP932";

bool localeIsUtf8() {
    const std::string codeset = nl_langinfo(CODESET);
    // The plain C locale says ASCII; its files are UTF-8 on any current system.
    return codeset == "UTF-8" || codeset == "utf8" || codeset == "ANSI_X3.4-1968";
}

// Converts with iconv, each byte it cannot convert becoming U+FFFD.
void appendConverted(iconv_t converter, std::string_view line, std::string& out) {
    char* in = const_cast<char*>(line.data());
    std::size_t inLeft = line.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            appendCodePoint(0xFFFD, out);  // invalid or cut short: skip one byte
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
}

// A double-byte code page as lookup tables, filled from iconv once: a long text then decodes
// without a call into iconv for every line.
class DoubleByteTable {
public:
    explicit DoubleByteTable(const char* codePage) {
        const iconv_t converter = iconv_open("UTF-32LE", codePage);
        if (converter == reinterpret_cast<iconv_t>(-1)) {
            return;
        }
        pairs_.assign(std::size_t(256) * 256, kNone);
        for (unsigned lead = 0; lead < 256; ++lead) {
            single_[lead] = convert(converter, {static_cast<char>(lead)});
            if (single_[lead] != kIncomplete) {
                continue;
            }
            for (unsigned trail = 0; trail < 256; ++trail) {
                pairs_[lead << 8 | trail] =
                    convert(converter, {static_cast<char>(lead), static_cast<char>(trail)});
            }
        }
        iconv_close(converter);
        usable_ = true;
    }

    bool usable() const { return usable_; }

    // As iconv would, with each byte it cannot convert becoming U+FFFD.
    void append(std::string_view bytes, std::string& out) const {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        // Each byte gives at most three bytes of UTF-8; written in place, then cut to size.
        const std::size_t had = out.size();
        out.resize(had + 3 * bytes.size());
        char* to = out.data() + had;
        std::size_t i = 0;
        while (i < bytes.size()) {
            char32_t c = single_[byte(i)];
            std::size_t used = 1;
            if (c == kIncomplete) {
                c = i + 1 < bytes.size() ? pairs_[byte(i) << 8 | byte(i + 1)] : kNone;
                used = c == kNone ? 1 : 2;
            }
            if (c == kNone || c == kIncomplete) {
                c = 0xFFFD;
            }
            to = encode(c, to);
            i += used;
        }
        out.resize(static_cast<std::size_t>(to - out.data()));
    }

private:
    static constexpr char32_t kNone = 0xFFFFFFFF;        // no character
    static constexpr char32_t kIncomplete = 0xFFFFFFFE;  // the lead byte of a pair

    // Writes c as UTF-8; the tables hold nothing above U+FFFF.
    static char* encode(char32_t c, char* to) {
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

    // The one character bytes make, kIncomplete when they are the start of one, else kNone.
    static char32_t convert(iconv_t converter, std::string bytes) {
        char32_t result[2] = {};
        char* in = bytes.data();
        std::size_t inLeft = bytes.size();
        char* out = reinterpret_cast<char*>(result);
        std::size_t outLeft = sizeof result;
        const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (done == static_cast<std::size_t>(-1)) {
            return error == EINVAL ? kIncomplete : kNone;
        }
        const bool one = outLeft == sizeof result - sizeof(char32_t);
        return one && result[0] < 0x10000 ? result[0] : kNone;
    }

    std::array<char32_t, 256> single_{};
    std::vector<char32_t> pairs_;
    bool usable_ = false;
};

}  // namespace

bool systemCodePageIsUtf8() {
    static const bool utf8 = localeIsUtf8();
    return utf8;
}

void appendSystemCodePage(std::string_view line, std::string& out) {
    const bool utf8 = systemCodePageIsUtf8();
    if (utf8 && isValidUtf8(line)) {
        out.append(line);
        return;
    }
    if (utf8) {
        static const DoubleByteTable japanese(kJapaneseCodePage);
        if (japanese.usable()) {
            japanese.append(line, out);
            return;
        }
    }
    static const iconv_t converter =
        iconv_open("UTF-8", utf8 ? kJapaneseCodePage : nl_langinfo(CODESET));
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        appendSanitizedUtf8(line, out);
        return;
    }
    appendConverted(converter, line, out);
}

}  // namespace text
