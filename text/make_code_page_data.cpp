// Writes the Japanese code pages' tables as iconv gives them, as C++ for the Windows build to
// compile in (code_page_data.h). Built and run on the build machine, with the very code the
// Linux build reads its tables with (code_pages_posix.cpp):
//   make_code_page_data code_page_data.cpp
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "text/code_page_data.h"
#include "text/code_pages.h"

namespace {

using namespace text;
using namespace text::code_page_data;

using Values = std::vector<std::uint32_t>;  // by code, kCodes of them

// Filled while the JIS sets are read; a value marked kTwoCharacters holds an index into this list.
// Pairs are appended without merging, so the same two characters found in two sets get two
// indices.
std::vector<char32_t> pairs;  // two characters each

// Lays the table out flat, with the code itself as the index: a single byte at its own value, two
// bytes at kPairCode | first << 8 | second, and the two bytes given to triple at kTripleCode
// likewise. Codes outside these ranges keep kNoCharacter.
Values valuesOf(const CodePageTable& table) {
    Values values(kCodes, kNoCharacter);
    const auto value = [](CodePageTable::Utf8 c) {
        return c == CodePageTable::kNone ? kNoCharacter
               : c == CodePageTable::kIncomplete
                   ? kLeadByte
                   : static_cast<std::uint32_t>(CodePageTable::unpack(c));
    };
    for (unsigned first = 0; first < 256; ++first) {
        values[first] = value(table.single(static_cast<unsigned char>(first)));
        for (unsigned second = 0; second < 256; ++second) {
            const auto a = static_cast<unsigned char>(first),
                       b = static_cast<unsigned char>(second);
            values[kPairCode | first << 8 | second] = value(table.rawPair(a, b));
            values[kTripleCode | first << 8 | second] = value(table.triple(a, b));
        }
    }
    return values;
}

// Row and cell run from 1 to 94 and form the index, so row 2, cell 3 lands at 0x0203; the other
// codes keep kNoCharacter.
Values valuesOf(const JisX0213Set& set) {
    Values values(kCodes, kNoCharacter);
    for (int row = 1; row <= 94; ++row) {
        for (int cell = 1; cell <= 94; ++cell) {
            const JisX0213Set::Character c = set.at(row, cell);
            std::uint32_t value = c.first == 0 ? kNoCharacter : c.first;
            if (c.second != 0) {
                // The index is taken before the two pushes: with four characters already in pairs,
                // the new pair gets index 2.
                value = kTwoCharacters | static_cast<std::uint32_t>(pairs.size() / 2);
                pairs.push_back(c.first);
                pairs.push_back(c.second);
            }
            values[static_cast<std::uint32_t>(row << 8 | cell)] = value;
        }
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    // freopen empties the file and turns stdout into it, so the printf calls below write the C++
    // and messages have to go to stderr.
    if (argc != 2 || !std::freopen(argv[1], "w", stdout)) {
        std::fprintf(stderr, "usage: make_code_page_data OUTPUT.cpp\n");
        return 2;
    }
    const CodePageTable& cp932 = systemTable(SystemTable::Cp932);
    const CodePageTable& eucJpMs = systemTable(SystemTable::EucJpMs);
    const CodePageTable& eucJp = systemTable(SystemTable::EucJp);
    const JisX0213Set& plane1In2004 = systemJis3Set(Jis3Set::Plane1In2004);
    const JisX0213Set& plane1 = systemJis3Set(Jis3Set::Plane1);
    const JisX0213Set& plane2 = systemJis3Set(Jis3Set::Plane2);
    const JisX0213Set& jis0208 = systemJis3Set(Jis3Set::Jis0208);
    if (!cp932.usable() || !eucJpMs.usable() || !eucJp.usable() || !plane1In2004.usable ||
        !plane1.usable || !plane2.usable || !jis0208.usable) {
        std::fprintf(stderr,
                     "make_code_page_data: iconv lacks one of CP932, EUC-JP-MS, EUC-JP "
                     "and ISO-2022-JP-3\n");
        // freopen has already created the file; without the removal an empty output would stay
        // behind after the failure.
        std::fclose(stdout);
        std::remove(argv[1]);
        return 1;
    }
    // base is the index in sources of the table that this one is stored as differences from, or -1
    // for none.
    struct Source {
        Values values;
        int base;
        unsigned char threeByteLead;
    };
    // In the order of code_page_data::Table.
    const Source sources[kTables] = {
        {valuesOf(cp932), -1, 0},
        {valuesOf(eucJpMs), -1, 0x8F},
        {valuesOf(eucJp), kEucJpMs, 0x8F},
        {valuesOf(plane1In2004), -1, 0},
        {valuesOf(plane1), kPlane1In2004, 0},
        {valuesOf(plane2), -1, 0},
        {valuesOf(jis0208), kPlane1In2004, 0},
    };
    // One list of runs and one of values serve all tables; firstRun and firstValue are offsets
    // into them.
    std::vector<Run> runs;
    std::vector<std::uint32_t> values;
    std::vector<TableRuns> tables;
    // A few codes alike inside a run cost less than starting another.
    constexpr std::uint32_t kGap = 3;
    // A code outside a table's runs has its base's value, or kNoCharacter where base is -1. The
    // comparison is with the base's full values, not with its runs.
    for (const Source& source : sources) {
        const Values none(kCodes, kNoCharacter);
        const Values& base = source.base < 0 ? none : sources[source.base].values;
        TableRuns table{source.base, static_cast<std::uint32_t>(runs.size()), 0,
                        source.threeByteLead};
        std::uint32_t code = 0;
        while (code < kCodes) {
            if (source.values[code] == base[code]) {
                ++code;
                continue;
            }
            Run run{code, 0, static_cast<std::uint32_t>(values.size())};
            std::uint32_t end = code + 1;
            // A difference at code 10 sets end to 11. If 11 to 13 are alike and 14 differs, the
            // search still reaches 14 and end becomes 15; if 14 is alike too, end stays at 11.
            for (std::uint32_t next = end; next < kCodes && next < end + kGap + 1; ++next) {
                if (source.values[next] != base[next]) {
                    end = next + 1;
                }
            }
            while (end < kCodes) {
                std::uint32_t next = end;
                while (next < kCodes && next < end + kGap && source.values[next] == base[next]) {
                    ++next;
                }
                if (next == kCodes || source.values[next] == base[next]) {
                    break;
                }
                end = next + 1;
            }
            run.count = end - code;
            // The alike codes inside the run are copied too, so that a code's value is found at
            // firstValue + code - firstCode.
            values.insert(values.end(), source.values.begin() + code, source.values.begin() + end);
            runs.push_back(run);
            code = end;
        }
        // Comes to 0 when the table equals its base throughout.
        table.runs = static_cast<std::uint32_t>(runs.size()) - table.firstRun;
        tables.push_back(table);
    }
    std::printf(
        "// Written by make_code_page_data from iconv's tables; not to be edited.\n"
        "#include \"text/code_page_data.h\"\n\nnamespace text::code_page_data {\n\n"
        "const TableRuns kTableRuns[kTables] = {\n");
    for (const TableRuns& table : tables) {
        std::printf("    {%d, %u, %u, 0x%02X},\n", table.base, table.firstRun, table.runs,
                    table.threeByteLead);
    }
    std::printf("};\n\nconst Run kRuns[] = {\n");
    for (const Run& run : runs) {
        std::printf("    {0x%05X, %u, %u},\n", run.firstCode, run.count, run.firstValue);
    }
    std::printf("};\n\nconst std::uint32_t kValues[] = {");
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::printf("%s0x%X,", i % 10 == 0 ? "\n    " : " ", values[i]);
    }
    std::printf("\n};\n\nconst char32_t kCharacterPairs[][2] = {\n");
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        std::printf("    {0x%X, 0x%X},\n", static_cast<unsigned>(pairs[i]),
                    static_cast<unsigned>(pairs[i + 1]));
    }
    // C++ allows no empty braces for an array of unknown size, so a filler row goes in; no value
    // refers to it.
    if (pairs.empty()) {
        std::printf("    {0, 0},\n");
    }
    std::printf("};\n\n}  // namespace text::code_page_data\n");
    std::fprintf(stderr, "make_code_page_data: %zu runs, %zu values, %zu pairs\n", runs.size(),
                 values.size(), pairs.size() / 2);
    // fclose writes out what is still buffered, so its failure has to show in the exit code.
    return std::fclose(stdout) == 0 ? 0 : 1;
}
