// The Japanese code pages on POSIX systems: Windows-31J and EUC-JP through tables taken from
// iconv, ISO-2022-JP by its escape sequences over the EUC-JP tables.
#include <langinfo.h>

#include <mutex>

#include "text/code_page_table_posix.h"
#include "text/decode.h"

namespace text {

namespace {

constexpr CodePageTable::Utf8 kReplacement = CodePageTable::pack(0xFFFD);

// An iconv converter keeps state while it converts, and lines may be decoded on several threads.
std::mutex& converterInUse() {
    static std::mutex mutex;
    return mutex;
}

const CodePageTable& windows31J() {
    static const CodePageTable table("CP932");
    return table;
}

// EUC-JP as Windows writes it: NEC row 13 and the IBM extensions beside JIS X 0208 and 0212.
const CodePageTable& eucJpMicrosoft() {
    static const CodePageTable table("EUC-JP-MS", 0x8F);
    return table;
}

// EUC-JP as Unix systems write it, with Microsoft's extensions where JIS has nothing.
const CodePageTable& eucJpJis() {
    static const CodePageTable table = [] {
        CodePageTable jis("EUC-JP", 0x8F);
        jis.fillGapsFrom(eucJpMicrosoft());
        return jis.usable() ? jis : eucJpMicrosoft();
    }();
    return table;
}

const CodePageTable& eucJp(JisMapping mapping) {
    return mapping == JisMapping::Jis ? eucJpJis() : eucJpMicrosoft();
}

bool appendWithTable(const CodePageTable& table, std::string_view line, std::string& out) {
    if (!table.usable()) {
        appendSanitizedUtf8(line, out);
        return false;
    }
    return table.append(line, out);
}

// The character sets an ISO-2022-JP line switches between.
enum class Charset { Ascii, Roman, Katakana, Jis0208, Jis0212 };

// The charset an escape sequence at the start of bytes designates, and its length; 0 when it is
// none of them.
std::size_t designation(std::string_view bytes, Charset& charset) {
    struct Escape {
        std::string_view bytes;
        Charset charset;
    };
    static constexpr Escape kEscapes[] = {
        {"\x1B(B", Charset::Ascii},    {"\x1B(J", Charset::Roman},   {"\x1B(I", Charset::Katakana},
        {"\x1B$@", Charset::Jis0208},  {"\x1B$B", Charset::Jis0208}, {"\x1B$(B", Charset::Jis0208},
        {"\x1B$(D", Charset::Jis0212},
    };
    for (const Escape& escape : kEscapes) {
        if (bytes.starts_with(escape.bytes)) {
            charset = escape.charset;
            return escape.bytes.size();
        }
    }
    return 0;
}

// JIS X 0213 comes only with ISO-2022-JP-3, which iconv reads whole.
bool designatesJisX0213(std::string_view bytes) {
    for (std::string_view escape : {"\x1B$(O", "\x1B$(P", "\x1B$(Q"}) {
        if (bytes.starts_with(escape)) {
            return true;
        }
    }
    return false;
}

// iconv's converter for ISO-2022-JP-3, or -1 where it has none.
iconv_t iso2022Jp3() {
    static const iconv_t converter = iconv_open("UTF-8", "ISO-2022-JP-3");
    return converter;
}

bool appendIso2022Jp(std::string_view line, JisMapping mapping, std::string& out) {
    const CodePageTable& table = eucJp(mapping);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    const auto inRow = [](unsigned char b) { return b >= 0x21 && b <= 0x7E; };
    // Each byte gives at most three bytes of UTF-8, and the last is written as four; written in
    // place, then cut to size.
    const std::size_t had = out.size();
    out.resize(had + 3 * line.size() + 1);
    char* to = out.data() + had;
    Charset charset = Charset::Ascii;  // each line starts in ASCII
    bool clean = true;
    std::size_t i = 0;
    while (i < line.size()) {
        // Runs of ASCII and of JIS X 0208 pairs, the bulk of most lines, go straight through.
        if (charset == Charset::Ascii) {
            while (i < line.size() && byte(i) < 0x80 && byte(i) != 0x1B) {
                *to++ = line[i++];
            }
        } else if (charset == Charset::Jis0208 && table.usable()) {
            CodePageTable::Utf8 c;
            while (i + 1 < line.size() && inRow(byte(i)) && inRow(byte(i + 1)) &&
                   (c = table.pair(byte(i) | 0x80, byte(i + 1) | 0x80)) != CodePageTable::kNone) {
                to = CodePageTable::put(c, to);
                i += 2;
            }
        }
        if (i == line.size()) {
            break;
        }
        const unsigned char b = byte(i);
        if (b == 0x1B) {
            if (designatesJisX0213(line.substr(i)) &&
                iso2022Jp3() != reinterpret_cast<iconv_t>(-1)) {
                out.resize(had);
                const std::lock_guard<std::mutex> lock(converterInUse());
                return appendConverted(iso2022Jp3(), line, out);
            }
            if (const std::size_t length = designation(line.substr(i), charset)) {
                i += length;
                continue;
            }
        }
        CodePageTable::Utf8 c;
        if (b >= 0x80 || b == 0x1B) {
            c = kReplacement;
        } else if (b < 0x21 || charset == Charset::Ascii) {
            c = CodePageTable::pack(b);  // controls and spaces are the same everywhere
        } else if (charset == Charset::Roman) {
            c = CodePageTable::pack(b == 0x5C ? U'\u00A5' : b == 0x7E ? U'\u203E' : b);
        } else if (charset == Charset::Katakana) {
            c = b <= 0x5F ? CodePageTable::pack(0xFF61 + (b - 0x21)) : kReplacement;
        } else {
            const bool pair = i + 1 < line.size() && inRow(byte(i + 1)) && table.usable();
            const unsigned char first = b | 0x80;
            const unsigned char second = pair ? byte(i + 1) | 0x80 : 0;
            c = !pair                         ? CodePageTable::kNone
                : charset == Charset::Jis0208 ? table.pair(first, second)
                                              : table.triple(first, second);
            if (c == CodePageTable::kNone) {
                c = kReplacement;
            } else {
                ++i;
            }
        }
        clean = clean && c != kReplacement;
        to = CodePageTable::put(c, to);
        ++i;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return clean;
}

}  // namespace

bool appendCodePage(Encoding codePage, std::string_view line, std::string& out,
                    JisMapping mapping) {
    switch (codePage) {
        case Encoding::Windows31J:
            return appendWithTable(windows31J(), line, out);
        case Encoding::EucJp:
            return appendWithTable(eucJp(mapping), line, out);
        case Encoding::Iso2022Jp:
            return appendIso2022Jp(line, mapping, out);
        case Encoding::SystemCodePage: {
            static const iconv_t converter = iconv_open("UTF-8", nl_langinfo(CODESET));
            if (converter != reinterpret_cast<iconv_t>(-1)) {
                const std::lock_guard<std::mutex> lock(converterInUse());
                return appendConverted(converter, line, out);
            }
            break;
        }
        case Encoding::Utf8:
        case Encoding::Utf16LE:
        case Encoding::Utf16BE:
            break;  // no code page
    }
    appendSanitizedUtf8(line, out);
    return isValidUtf8(line);
}

namespace {

// Whether a character of JIS X 0208 in bytes, by its row and cell (1 to 94), meets the test; and
// for EUC-JP whether one of JIS X 0212, by its row, does.
template <typename Jis0208, typename Jis0212>
bool anyJisCharacter(Encoding codePage, std::string_view bytes, Jis0208 jis0208, Jis0212 jis0212) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (codePage == Encoding::EucJp) {
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
            const unsigned char lead = byte(i);
            if (lead < 0x80) {
                continue;
            }
            if (lead == 0x8F) {
                if (jis0212(byte(i + 1) - 0xA0)) {
                    return true;
                }
                i += 2;
            } else {
                if (lead >= 0xA1 && lead <= 0xFE && jis0208(lead - 0xA0, byte(i + 1) - 0xA0)) {
                    return true;
                }
                ++i;
            }
        }
        return false;
    }
    if (codePage == Encoding::Iso2022Jp) {
        Charset charset = Charset::Ascii;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (byte(i) == 0x1B) {
                if (const std::size_t length = designation(bytes.substr(i), charset)) {
                    i += length - 1;
                }
            } else if (byte(i) == '\n') {
                charset = Charset::Ascii;
            } else if (charset == Charset::Jis0208 && byte(i) > 0x20 && byte(i) < 0x7F) {
                if (jis0208(byte(i) - 0x20, byte(i + 1) - 0x20)) {
                    return true;
                }
                ++i;
            }
        }
    }
    return false;
}

}  // namespace

bool showsMicrosoftMapping(Encoding codePage, std::string_view bytes) {
    // NEC row 13 and IBM's rows 89 to 92 of JIS X 0208, and IBM's rows 83 and 84 of JIS X 0212.
    return anyJisCharacter(
        codePage, bytes, [](int row, int) { return row == 13 || (row >= 89 && row <= 92); },
        [](int row) { return row == 83 || row == 84; });
}

bool holdsMappedDifferently(Encoding codePage, std::string_view bytes) {
    // 〜 ‖ − ¢ £ in row 1, ¬ in row 2.
    return anyJisCharacter(
        codePage, bytes,
        [](int row, int cell) {
            return (row == 1 &&
                    (cell == 33 || cell == 34 || cell == 61 || cell == 81 || cell == 82)) ||
                   (row == 2 && cell == 44);
        },
        [](int) { return false; });
}

}  // namespace text
