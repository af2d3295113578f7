#include "text/decode.h"

#ifdef PERIMO_AVX2
#include "text/utf8_validation_avx2.h"
#endif

#include <cstdint>
#include <cstring>

namespace text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Valid sequences for each fault, at least, in UTF-8 that was damaged rather than never UTF-8.
constexpr std::size_t kDamagedRatio = 4;

// The second byte's range after a lead byte, and the sequence's length; 0 for a byte that
// starts none.
struct Lead {
    std::size_t length;
    unsigned char low, high;
};

Lead leadOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms, no surrogates.
        return {3, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Nothing above U+10FFFF.
        return {4, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0};
}

// How many bytes at the start of bytes begin a well-formed sequence, up to its whole length:
// the sequence's length when it is valid, else its maximal subpart, which becomes one U+FFFD
// (as ICU, browsers and Python count them). Never 0.
std::size_t sequencePrefix(std::string_view bytes, bool& valid) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    valid = true;
    if (byte(0) < 0x80) {
        return 1;
    }
    const Lead lead = leadOf(byte(0));
    valid = false;
    if (lead.length == 0 || bytes.size() < 2 || byte(1) < lead.low || byte(1) > lead.high) {
        return 1;
    }
    std::size_t i = 2;
    while (i < lead.length && i < bytes.size() && (byte(i) & 0xC0) == 0x80) {
        ++i;
    }
    valid = i == lead.length;
    return i;
}

// Length of the valid UTF-8 sequence at the start of bytes, or 0 when it is invalid.
std::size_t validSequenceLength(std::string_view bytes) {
    bool valid;
    const std::size_t length = sequencePrefix(bytes, valid);
    return valid ? length : 0;
}

}  // namespace

ByteOrderMark detectByteOrderMark(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        return {Encoding::Utf8, 3};
    }
    if (head.substr(0, 2) == "\xFF\xFE") {
        return {Encoding::Utf16LE, 2};
    }
    if (head.substr(0, 2) == "\xFE\xFF") {
        return {Encoding::Utf16BE, 2};
    }
    return {Encoding::SystemCodePage, 0};
}

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
#ifdef PERIMO_AVX2
    if (haveAvx2()) {
        return avx2IsValidUtf8(p, bytes.size());
    }
#endif
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            // A run of ASCII, eight bytes at a time.
            ++p;
            std::uint64_t word;
            while (end - p >= std::ptrdiff_t(sizeof word)) {
                std::memcpy(&word, p, sizeof word);
                if ((word & 0x8080808080808080u) != 0) {
                    break;
                }
                p += sizeof word;
            }
            continue;
        }
        // Three-byte characters, which all of Japanese is, without the general case's detours.
        if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
            (p[2] & 0xC0) == 0x80) {
            p += 3;
            continue;
        }
        const std::size_t length = validSequenceLength(
            std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)));
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

bool isAscii(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= bytes.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & 0x8080808080808080u) != 0) {
            return false;
        }
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isDamagedUtf8(std::string_view bytes) {
    // A file cut to a size may end inside a character: that counts as one fault, not as each of
    // its bytes.
    std::size_t end = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (byte >= 0xC2 && byte <= 0xF4) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            end = length > back ? bytes.size() - back : end;
            break;
        }
        if ((byte & 0xC0) != 0x80) {
            break;
        }
    }
    const bool cutShort = end < bytes.size();
    std::size_t valid = 0;
    std::size_t faults = 0;
    std::size_t i = 0;
    while (i < end) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        bool validSequence;
        i += sequencePrefix(bytes.substr(i, end - i), validSequence);
        ++(validSequence ? valid : faults);
        // A line in another encoding has many more; give up once it is clear.
        if (faults > 0 && (faults + cutShort) * kDamagedRatio > valid + (end - i) / 2) {
            return false;
        }
    }
    // A line whose only fault is its end cut short needs only a little UTF-8 before it: a line
    // in a code page is seldom valid UTF-8 for even two characters.
    constexpr std::size_t kValidBeforeCut = 2;
    return (cutShort && faults == 0 && valid >= kValidBeforeCut) ||
           (faults > 0 && valid >= (faults + cutShort) * kDamagedRatio);
}

void appendSanitizedUtf8(std::string_view bytes, std::string& out) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        bool valid;
        const std::size_t length = sequencePrefix(bytes.substr(i), valid);
        if (valid) {
            out.append(bytes.substr(i, length));
        } else {
            appendCodePoint(kReplacement, out);
        }
        i += length;
    }
}

void appendCodePoint(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::size_t appendUtf16(std::string_view bytes, bool bigEndian, bool final, std::string& out) {
    const auto unitAt = [&](std::size_t i) -> char16_t {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    };
    std::size_t i = 0;
    while (i + 2 <= bytes.size()) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 4 > bytes.size()) {
                if (!final) {
                    return i;  // its trail may come with the next bytes
                }
                appendCodePoint(kReplacement, out);
                i += 2;
                continue;
            }
            const char16_t trail = unitAt(i + 2);
            if (trail >= 0xDC00 && trail <= 0xDFFF) {
                appendCodePoint(0x10000 + ((unit - 0xD800) << 10) + (trail - 0xDC00), out);
                i += 4;
                continue;
            }
            appendCodePoint(kReplacement, out);
            i += 2;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            appendCodePoint(kReplacement, out);
            i += 2;
        } else {
            appendCodePoint(unit, out);
            i += 2;
        }
    }
    if (i < bytes.size() && final) {
        appendCodePoint(kReplacement, out);  // an odd byte at the very end
        i = bytes.size();
    }
    return i;
}

}  // namespace text
