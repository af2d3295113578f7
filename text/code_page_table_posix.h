// Japanese code pages through iconv: lookup tables filled from it once, so that a long text
// decodes without a call into iconv for every line, and plain conversion for the rest.
#pragma once

#include <iconv.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Converts with iconv, each byte it cannot convert becoming U+FFFD; false when there was one.
bool appendConverted(iconv_t converter, std::string_view bytes, std::string& out);

// A code page of one- and two-byte characters, and three-byte ones after one lead byte (0x8F in
// EUC-JP), as tables.
class CodePageTable {
public:
    static constexpr char32_t kNone = 0xFFFFFFFF;  // no character

    // codePage is iconv's name; threeByteLead 0 when there are no three-byte characters.
    explicit CodePageTable(const char* codePage, unsigned char threeByteLead = 0);

    bool usable() const { return usable_; }

    // As iconv would, each byte it cannot convert becoming U+FFFD; false when there was one.
    bool append(std::string_view bytes, std::string& out) const;

    char32_t pair(unsigned char lead, unsigned char trail) const;
    char32_t triple(unsigned char second, unsigned char third) const;  // after threeByteLead

private:
    static constexpr char32_t kIncomplete = 0xFFFFFFFE;  // the start of a longer character

    std::array<char32_t, 256> single_{};
    std::vector<char32_t> pairs_;
    std::vector<char32_t> triples_;
    unsigned char threeByteLead_;
    bool usable_ = false;
};

}  // namespace text
