// The Japanese code pages, the same on every system: Windows-31J and EUC-JP through the tables
// the system supplies (code_pages.h), ISO-2022-JP by its escape sequences over the EUC-JP tables
// and, where a line designates JIS X 0213, over ISO-2022-JP-3's sets.
#include "text/code_pages.h"
#include "text/decode.h"

namespace text {

namespace {

using Utf8 = CodePageTable::Utf8;

constexpr Utf8 kReplacement = CodePageTable::pack(0xFFFD);

const CodePageTable& windows31J() {
    return systemTable(SystemTable::Cp932);
}

// EUC-JP as Windows writes it: NEC row 13 and the IBM extensions beside JIS X 0208 and 0212.
const CodePageTable& eucJpMicrosoft() {
    return systemTable(SystemTable::EucJpMs);
}

// EUC-JP as Unix systems write it, with Microsoft's extensions where JIS has nothing.
const CodePageTable& eucJpJis() {
    static const CodePageTable table = [] {
        CodePageTable jis = systemTable(SystemTable::EucJp);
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

// The character sets an ISO-2022-JP line switches between; the last three only in lines that
// designate JIS X 0213 (ISO-2022-JP-3 and -2004).
enum class Charset { Ascii, Roman, Katakana, Jis0208, Jis0212, Plane1, Plane1In2004, Plane2 };

// The charset an escape sequence at the start of bytes designates, and its length; 0 when it is
// none of them.
std::size_t designation(std::string_view bytes, Charset& charset) {
    struct Escape {
        std::string_view bytes;
        Charset charset;
    };
    static constexpr Escape kEscapes[] = {
        {"\x1B(B", Charset::Ascii},         {"\x1B(J", Charset::Roman},
        {"\x1B(I", Charset::Katakana},      {"\x1B$@", Charset::Jis0208},
        {"\x1B$B", Charset::Jis0208},       {"\x1B$(B", Charset::Jis0208},
        {"\x1B$(D", Charset::Jis0212},      {"\x1B$(O", Charset::Plane1},
        {"\x1B$(Q", Charset::Plane1In2004}, {"\x1B$(P", Charset::Plane2},
    };
    for (const Escape& escape : kEscapes) {
        if (bytes.starts_with(escape.bytes)) {
            charset = escape.charset;
            return escape.bytes.size();
        }
    }
    return 0;
}

bool isJisX0213(Charset charset) {
    return charset == Charset::Plane1 || charset == Charset::Plane1In2004 ||
           charset == Charset::Plane2;
}

// ISO-2022-JP-3's reading of a two-byte charset, where the system has it.
const JisX0213Set* jis3Set(Charset charset) {
    const Jis3Set which = charset == Charset::Plane1         ? Jis3Set::Plane1
                          : charset == Charset::Plane1In2004 ? Jis3Set::Plane1In2004
                          : charset == Charset::Plane2       ? Jis3Set::Plane2
                                                             : Jis3Set::Jis0208;
    const JisX0213Set& set = systemJis3Set(which);
    return set.usable ? &set : nullptr;
}

// Whether a line designates JIS X 0213 where the system can read it: then the whole line is read
// as ISO-2022-JP-3 reads it, JIS X 0208 included.
bool designatesJisX0213(std::string_view line) {
    for (std::size_t i = line.find('\x1B'); i != std::string_view::npos;
         i = line.find('\x1B', i + 1)) {
        Charset charset = Charset::Ascii;
        if (designation(line.substr(i), charset) && isJisX0213(charset) && jis3Set(charset)) {
            return true;
        }
    }
    return false;
}

bool appendIso2022Jp(std::string_view line, JisMapping mapping, std::string& out) {
    const CodePageTable& table = eucJp(mapping);
    const bool jis3 = designatesJisX0213(line);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
    const auto inRow = [](unsigned char b) { return b >= 0x21 && b <= 0x7E; };
    // Each byte gives at most three bytes of UTF-8, and the last is written as four; written in
    // place, then cut to size. A character of JIS X 0213 may be two, of four bytes each, from
    // two bytes.
    const std::size_t had = out.size();
    out.resize(had + (jis3 ? 4 : 3) * line.size() + 1);
    char* to = out.data() + had;
    Charset charset = Charset::Ascii;  // each line starts in ASCII
    const JisX0213Set* set = nullptr;  // the charset's ISO-2022-JP-3 reading, in such a line
    bool clean = true;
    std::size_t i = 0;
    while (i < line.size()) {
        // Runs of ASCII and of JIS X 0208 pairs, the bulk of most lines, go straight through.
        if (charset == Charset::Ascii) {
            while (i < line.size() && byte(i) < 0x80 && byte(i) != 0x1B) {
                *to++ = line[i++];
            }
        } else if (charset == Charset::Jis0208 && !set && table.usable()) {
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
            if (const std::size_t length = designation(line.substr(i), charset)) {
                set = jis3 && (charset == Charset::Jis0208 || isJisX0213(charset))
                          ? jis3Set(charset)
                          : nullptr;
                if (isJisX0213(charset) && !set) {
                    charset = Charset::Ascii;  // not to be read; cannot happen after jis3
                } else {
                    i += length;
                    continue;
                }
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
        } else if (set) {
            const bool pair = i + 1 < line.size() && inRow(byte(i + 1)) && b <= 0x7E;
            const JisX0213Set::Character character =
                pair ? set->at(b - 0x20, byte(i + 1) - 0x20) : JisX0213Set::Character{};
            if (character.first == 0) {
                c = kReplacement;
            } else {
                std::string utf8;
                appendCodePoint(character.first, utf8);
                if (character.second != 0) {
                    appendCodePoint(character.second, utf8);
                }
                to = std::copy(utf8.begin(), utf8.end(), to);
                i += 2;
                continue;
            }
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

void appendSystemCodePage(std::string_view line, std::string& out) {
    if (!systemCodePageIsUtf8()) {
        appendCodePage(Encoding::SystemCodePage, line, out);
    } else if (isValidUtf8(line)) {
        out.append(line);
    } else {
        appendCodePage(Encoding::Windows31J, line, out);
    }
}

bool appendCodePage(Encoding codePage, std::string_view line, std::string& out,
                    JisMapping mapping) {
    switch (codePage) {
        case Encoding::Windows31J:
            return appendWithTable(windows31J(), line, out);
        case Encoding::EucJp:
            return appendWithTable(eucJp(mapping), line, out);
        case Encoding::Iso2022Jp:
            return appendIso2022Jp(line, mapping, out);
        case Encoding::SystemCodePage:
            return appendSystemOwnCodePage(line, out);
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
