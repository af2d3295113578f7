// What Windows supplies to text-file reading: the ANSI code page, which plays the part a POSIX
// locale's character set plays, read with MultiByteToWideChar. The Japanese code pages' tables
// are iconv's, compiled in (code_page_data.h): Windows' own 932, 20932 and 50220 to 50222 differ
// from them in places, and Wine has no 50220 to 50222 (docs/encodings.md).
#include <windows.h>

#include <string>

#include "text/code_page_data.h"
#include "text/code_pages.h"
#include "text/wide.h"

namespace text {

namespace {

namespace data = code_page_data;

// Calls apply with each code in the table's own runs and its value. The base's codes are not among
// them, so the caller lays the base down first. A run with firstCode 0x18140 and count 3 gives
// 0x18140 to 0x18142, with three values in a row from firstValue.
template <typename Apply>
void forEachCode(int table, Apply apply) {
    const data::TableRuns& runs = data::kTableRuns[table];
    for (std::uint32_t r = runs.firstRun; r < runs.firstRun + runs.runs; ++r) {
        const data::Run& run = data::kRuns[r];
        for (std::uint32_t i = 0; i < run.count; ++i) {
            apply(run.firstCode + i, data::kValues[run.firstValue + i]);
        }
    }
}

// Builds the base first, by recursion, and writes this table's differences over it. threeByteLead
// is read only from the table that has no base.
CodePageTable tableOf(int table) {
    const data::TableRuns& runs = data::kTableRuns[table];
    CodePageTable result = runs.base >= 0 ? tableOf(runs.base) : CodePageTable(runs.threeByteLead);
    forEachCode(table, [&](std::uint32_t code, std::uint32_t value) {
        // kNoCharacter is a real entry in a run: it takes away a character that the base has.
        const CodePageTable::Utf8 c = value == data::kNoCharacter ? CodePageTable::kNone
                                      : value == data::kLeadByte  ? CodePageTable::kIncomplete
                                                                  : CodePageTable::pack(value);
        // The casts drop the bits that mark pairs and triples: 0x18140 gives 0x81 and 0x40, and
        // 0x2B0A1 gives 0xB0 and 0xA1.
        const auto first = static_cast<unsigned char>(code >> 8);
        const auto second = static_cast<unsigned char>(code);
        if (code < data::kPairCode) {
            result.setSingle(second, c);
        } else if (code < data::kTripleCode) {
            result.setPair(first, second, c);
        } else {
            result.setTriple(first, second, c);
        }
    });
    // Needed again although the base was finished, since the runs may have changed entries below
    // 0x80.
    result.finish();
    return result;
}

JisX0213Set setOf(int table) {
    const data::TableRuns& runs = data::kTableRuns[table];
    JisX0213Set result = runs.base >= 0 ? setOf(runs.base) : JisX0213Set();
    forEachCode(table, [&](std::uint32_t code, std::uint32_t value) {
        JisX0213Set::Character& c =
            result.at(static_cast<int>(code >> 8), static_cast<int>(code & 0xFF));
        // Must be tested first: kNoCharacter has the kTwoCharacters bit set too, and would be
        // taken for an index into kCharacterPairs.
        if (value == data::kNoCharacter) {
            c = {};
        } else if (value & data::kTwoCharacters) {
            const char32_t* pair = data::kCharacterPairs[value & ~data::kTwoCharacters];
            c = {pair[0], pair[1]};
        } else {
            c = {static_cast<char32_t>(value), 0};
        }
    });
    result.usable = true;
    return result;
}

// Measures with the first call and converts with the second. MB_ERR_INVALID_CHARS makes an invalid
// byte fail the call instead of being replaced, and wide is then left as it was. A size of 0 fails
// as well.
bool convert(UINT codePage, const char* bytes, int size, std::wstring& wide) {
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, size, wide.data(), length);
    return true;
}

}  // namespace

// Each table is built at its first use, once even if several threads ask together, and lives until
// the program ends, so the reference may be kept.
const CodePageTable& systemTable(SystemTable which) {
    switch (which) {
        case SystemTable::Cp932: {
            static const CodePageTable table = tableOf(data::kCp932);
            return table;
        }
        case SystemTable::EucJpMs: {
            static const CodePageTable table = tableOf(data::kEucJpMs);
            return table;
        }
        case SystemTable::EucJp:
            break;
    }
    static const CodePageTable table = tableOf(data::kEucJp);
    return table;
}

const JisX0213Set& systemJis3Set(Jis3Set which) {
    switch (which) {
        case Jis3Set::Jis0208: {
            static const JisX0213Set set = setOf(data::kJis0208);
            return set;
        }
        case Jis3Set::Plane1: {
            static const JisX0213Set set = setOf(data::kPlane1);
            return set;
        }
        case Jis3Set::Plane1In2004: {
            static const JisX0213Set set = setOf(data::kPlane1In2004);
            return set;
        }
        case Jis3Set::Plane2:
            break;
    }
    static const JisX0213Set set = setOf(data::kPlane2);
    return set;
}

// Character by character where the whole line does not convert, so that each byte that starts
// no valid character becomes U+FFFD, as in the POSIX build, instead of the code page's own
// default character.
bool appendSystemOwnCodePage(std::string_view line, std::string& out) {
    const UINT codePage = GetACP();
    std::wstring wide;
    // An empty line is let through here because convert() would report it as a failure.
    if (line.empty() || convert(codePage, line.data(), static_cast<int>(line.size()), wide)) {
        out += narrow(wide);
        return true;
    }
    std::size_t i = 0;
    while (i < line.size()) {
        const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(line[i]));
        const std::size_t length = lead ? 2 : 1;
        // A lead byte at the end of the line has no second byte and becomes U+FFFD. In code page
        // 932, 0x41 0x81 fails as a whole, then gives "A" and U+FFFD.
        if (i + length <= line.size() &&
            convert(codePage, line.data() + i, static_cast<int>(length), wide)) {
            out += narrow(wide);
            i += length;
        } else {
            appendCodePoint(0xFFFD, out);
            // Moves one byte even after a lead byte, so that the byte after it gets its own try.
            ++i;
        }
    }
    return false;
}

bool systemCodePageIsUtf8() {
    return GetACP() == CP_UTF8;
}

Encoding systemTieCodePage() {
    switch (GetACP()) {
        case CP_UTF8:
        case 932:
            return Encoding::Windows31J;
        // Both are Windows' numbers for forms of EUC-JP.
        case 20932:
        case 51932:
            return Encoding::EucJp;
        default:
            return Encoding::SystemCodePage;
    }
}

}  // namespace text
