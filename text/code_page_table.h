// The tables the Japanese code pages are decoded with, the same on every system: each code's
// character, as the system's own converter gives it (iconv on POSIX systems; on Windows the same
// tables, taken from iconv when the program was built and compiled in). code_pages.h says where
// they come from.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// A code page of one- and two-byte characters, and three-byte ones after one lead byte (0x8F in
// EUC-JP), as tables. Each entry holds its character's UTF-8, ready to be written.
class CodePageTable {
public:
    // A character's UTF-8 bytes, first in the lowest byte, and their count in the highest.
    using Utf8 = std::uint32_t;
    static constexpr Utf8 kNone = 0;           // no character
    static constexpr Utf8 kIncomplete = 0xFF;  // the start of a longer character

    // An empty table, unusable until filled.
    CodePageTable() = default;
    // threeByteLead 0 when there are no three-byte characters.
    explicit CodePageTable(unsigned char threeByteLead);

    bool usable() const { return usable_; }
    unsigned char threeByteLead() const { return threeByteLead_; }

    // Filling: each code's character, kIncomplete for a lead byte, kNone for nothing. Then
    // finish() makes the table usable.
    void setSingle(unsigned char byte, Utf8 c) { single_[byte] = c; }
    void setPair(unsigned char lead, unsigned char trail, Utf8 c) { pairs_[lead << 8 | trail] = c; }
    void setTriple(unsigned char second, unsigned char third, Utf8 c) {
        triples_[second << 8 | third] = c;
    }
    void finish();

    // Takes other's characters for the codes this table has none for.
    void fillGapsFrom(const CodePageTable& other);

    // As the system's converter would, each byte that starts no character becoming U+FFFD;
    // false when there was one.
    bool append(std::string_view bytes, std::string& out) const;

    Utf8 single(unsigned char byte) const { return single_[byte]; }
    // The raw entry, kIncomplete included.
    Utf8 rawPair(unsigned char lead, unsigned char trail) const {
        return pairs_[lead << 8 | trail];
    }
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
    // The character packed, back; c is neither kNone nor kIncomplete.
    static constexpr char32_t unpack(Utf8 c) {
        const unsigned length = c >> 24;
        const unsigned b0 = c & 0xFF, b1 = (c >> 8) & 0x3F, b2 = (c >> 16) & 0x3F;
        return length == 1   ? b0
               : length == 2 ? (b0 & 0x1F) << 6 | b1
                             : (b0 & 0x0F) << 12 | b1 << 6 | b2;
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
    std::array<Utf8, 256> single_{};
    std::vector<Utf8> pairs_ = std::vector<Utf8>(std::size_t(256) * 256, kNone);
    std::vector<Utf8> triples_;
    unsigned char threeByteLead_ = 0;
    bool asciiAsItIs_ = false;
    bool usable_ = false;
};

// One of the 94 by 94 sets of JIS X 0213 that ISO-2022-JP-3 designates (and JIS X 0208 as that
// encoding reads it): each code's character, or two where JIS X 0213 makes one of a letter and a
// combining mark; 0 for nothing.
class JisX0213Set {
public:
    struct Character {
        char32_t first = 0, second = 0;
    };
    JisX0213Set() : cells_(94 * 94) {}
    // row and cell from 1 to 94
    const Character& at(int row, int cell) const { return cells_[(row - 1) * 94 + (cell - 1)]; }
    Character& at(int row, int cell) { return cells_[(row - 1) * 94 + (cell - 1)]; }
    bool usable = false;

private:
    std::vector<Character> cells_;
};

// ISO-2022-JP-3's sets, by the final byte of the escape that designates them: 'B' (JIS X 0208),
// 'O' (JIS X 0213 plane 1, 2000), 'Q' (plane 1, 2004), 'P' (plane 2).
enum class Jis3Set { Jis0208, Plane1, Plane1In2004, Plane2 };

}  // namespace text
