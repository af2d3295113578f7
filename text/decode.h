// Turning the bytes of a text file into UTF-8. Every invalid sequence becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

enum class Encoding {
    SystemCodePage,
    Utf8,
    Utf16LE,
    Utf16BE,
    Windows31J,  // Shift_JIS with the NEC and IBM extensions
    EucJp,       // also JIS X 0212, and the same extensions as Windows has them
    Iso2022Jp,   // also JIS X 0212 and 0213 where a line designates them
};

// What the JIS X 0208 codes of EUC-JP and ISO-2022-JP stand for where JIS and Microsoft differ:
// 〜 ‖ − ¢ £ ¬ for Unix systems, ～ ∥ － ￠ ￡ ￢ for text that Windows wrote. The codes that only
// Microsoft's mapping has (NEC row 13, the IBM extensions) read the same either way.
enum class JisMapping { Jis, Microsoft };

struct ByteOrderMark {
    Encoding encoding;
    std::size_t length;  // bytes to skip
};

// What the file's first bytes say about it; SystemCodePage when they are no byte-order mark.
ByteOrderMark detectByteOrderMark(std::string_view head);

bool isValidUtf8(std::string_view bytes);
bool isAscii(std::string_view bytes);

// Not valid UTF-8, but with many valid sequences for each fault (a byte that fits none, or a
// character cut short at the end): a UTF-8 line cut short or with a few stray bytes, not a line
// in another encoding.
bool isDamagedUtf8(std::string_view bytes);

// Appends bytes to out as UTF-8, each invalid or truncated sequence as U+FFFD.
void appendSanitizedUtf8(std::string_view bytes, std::string& out);

// Appends the UTF-8 form of UTF-16 bytes to out and returns how many bytes it used. Without
// `final`, a trailing odd byte or lone lead surrogate is left for the next call; with it, they
// become U+FFFD.
std::size_t appendUtf16(std::string_view bytes, bool bigEndian, bool final, std::string& out);

void appendCodePoint(char32_t codePoint, std::string& out);

// True where the system's code page is UTF-8, so a valid UTF-8 line needs no conversion.
bool systemCodePageIsUtf8();

// Appends one line in the system's code page as UTF-8. Where that code page is UTF-8, a line
// that is not valid UTF-8 is read as Windows-31J, the Japanese code page.
void appendSystemCodePage(std::string_view line, std::string& out);

// Appends one line in the given Japanese code page as UTF-8, each byte that starts no character
// as U+FFFD; false when there was such a byte. SystemCodePage stands for the locale's own
// character set where that is not UTF-8.
bool appendCodePage(Encoding codePage, std::string_view line, std::string& out,
                    JisMapping mapping = JisMapping::Jis);

// Whether bytes in EUC-JP or ISO-2022-JP hold a character that only Microsoft's mapping has, so
// that they come from Windows and its mapping reads them.
bool showsMicrosoftMapping(Encoding codePage, std::string_view bytes);

// Whether bytes in EUC-JP or ISO-2022-JP hold a code that JIS's and Microsoft's mappings read as
// different characters.
bool holdsMappedDifferently(Encoding codePage, std::string_view bytes);

}  // namespace text
