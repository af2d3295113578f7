// Japanese code pages through iconv: lookup tables filled from it once, so that a long text
// decodes without a call into iconv for every line, and plain conversion for the rest.
#pragma once

#include <iconv.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Converts with iconv, each byte it cannot convert becoming U+FFFD; false when there was one.
bool appendConverted(iconv_t converter, std::string_view bytes, std::string& out);

// A code page of one- and two-byte characters, and three-byte ones after one lead byte (0x8F in
// EUC-JP), as tables. Each entry holds its character's UTF-8, ready to be written.
class CodePageTable {
public:
    // A character's UTF-8 bytes, first in the lowest byte, and their count in the highest.
    using Utf8 = std::uint32_t;
    static constexpr Utf8 kNone = 0;  // no character

    // codePage is iconv's name; threeByteLead 0 when there are no three-byte characters.
    explicit CodePageTable(const char* codePage, unsigned char threeByteLead = 0);

    bool usable() const { return usable_; }

    // Takes other's characters for the codes this table has none for.
    void fillGapsFrom(const CodePageTable& other);

    // As iconv would, each byte it cannot convert becoming U+FFFD; false when there was one.
    bool append(std::string_view bytes, std::string& out) const;

    Utf8 pair(unsigned char lead, unsigned char trail) const {
        const Utf8 c = pairs_[lead << 8 | trail];
        return c == kIncomplete ? kNone : c;
    }
    // After threeByteLead.
    Utf8 triple(unsigned char second, unsigned char third) const {
        return triples_.empty() ? kNone : triples_[second << 8 | third];
    }

    // The UTF-8 of c, packed; c is below U+10000.
    static constexpr Utf8 pack(char32_t c) {
        if (c < 0x80) {
            return c | Utf8(1) << 24;
        }
        if (c < 0x800) {
            return (0xC0 | (c >> 6)) | (0x80 | (c & 0x3F)) << 8 | Utf8(2) << 24;
        }
        return (0xE0 | (c >> 12)) | (0x80 | ((c >> 6) & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16 |
               Utf8(3) << 24;
    }
    // Writes the packed character at to, which has room for four bytes, and moves past it.
    static char* put(Utf8 character, char* to) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(to, &character, sizeof character);
        } else {
            to[0] = static_cast<char>(character & 0xFF);
            to[1] = static_cast<char>((character >> 8) & 0xFF);
            to[2] = static_cast<char>((character >> 16) & 0xFF);
        }
        return to + (character >> 24);
    }

private:
    static constexpr Utf8 kIncomplete = 0xFF;  // the start of a longer character

    std::array<Utf8, 256> single_{};
    std::vector<Utf8> pairs_;
    std::vector<Utf8> triples_;
    bool asciiAsItIs_ = false;
    bool usable_ = false;
};

}  // namespace text
