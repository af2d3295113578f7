// The Japanese code pages' tables as the Windows build compiles them in: read from iconv when the
// program is built (make_code_page_data.cpp writes them), so that they are the very tables the
// Linux build reads from iconv. Each table is the runs of codes where it differs from its base
// (another table, or nothing), so that tables much like another take little room.
#pragma once

#include <cstdint>

namespace text::code_page_data {

// The tables, in the order they are written.
enum Table : int {
    kCp932,         // CodePageTable
    kEucJpMs,       // CodePageTable
    kEucJp,         // CodePageTable, on kEucJpMs
    kPlane1In2004,  // JisX0213Set
    kPlane1,        // JisX0213Set, on kPlane1In2004
    kPlane2,        // JisX0213Set
    kJis0208,       // JisX0213Set, on kPlane1In2004
    kTables,
};

// Codes of a CodePageTable: a byte; 0x10000 | lead << 8 | trail; 0x20000 | second << 8 | third
// after the three-byte lead. Of a JisX0213Set: row << 8 | cell.
constexpr std::uint32_t kPairCode = 0x10000;
constexpr std::uint32_t kTripleCode = 0x20000;
constexpr std::uint32_t kCodes = 0x30000;

// Values of a CodePageTable: a character (below U+10000), kNoCharacter or kLeadByte. Of a
// JisX0213Set: a character, kNoCharacter, or kTwoCharacters | an index into kCharacterPairs.
constexpr std::uint32_t kNoCharacter = 0xFFFFFFFF;
constexpr std::uint32_t kLeadByte = 0xFFFFFFFE;
constexpr std::uint32_t kTwoCharacters = 0x80000000;

struct Run {
    std::uint32_t firstCode;
    std::uint32_t count;
    std::uint32_t firstValue;  // in kValues
};

struct TableRuns {
    int base;  // a Table, or -1
    std::uint32_t firstRun;
    std::uint32_t runs;
    unsigned char threeByteLead;
};

extern const TableRuns kTableRuns[kTables];
extern const Run kRuns[];
extern const std::uint32_t kValues[];
extern const char32_t kCharacterPairs[][2];

}  // namespace text::code_page_data
