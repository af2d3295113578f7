// Decoding speed on Windows: a 64 MiB Windows-31J, EUC-JP and UTF-8 file read in whole by the
// program's text input (text/text_input.h: recognising the encoding, decoding on every core, as
// a load does, without the window), against MultiByteToWideChar converting the same bytes read
// from the same file in the same run, the least a Windows program pays: medians of a few rounds,
// taken in turn. Then how Windows' own code pages 932, 20932 and 50220 to 50222 differ from the
// iconv tables the program compiles in.
//   perimo_bench_loading.exe            (scripts/bench runs it under Wine)
//   perimo_bench_loading.exe --tables   only the code pages set against the tables
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "text/code_pages.h"
#include "text/text_input.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every size cast in the helpers below rests on this staying small: 67,108,864 bytes fits both the
// int that MultiByteToWideChar takes and the DWORD that ReadFile and WriteFile take.
constexpr std::size_t kFileBytes = std::size_t(64) << 20;
constexpr int kRounds = 5;

// The line of bench/loading_files.sh, with ～①: Windows-31J, and EUC-JP as Windows writes it.
const char kUtf8Line[] =
    "日本語のテキストを一行ずつ読み込んで、ペリモのタイトルに流します。ABC 123 ～①\n";
// The literal is broken before "ABC" on purpose: a hex escape takes in every hex digit that
// follows it, so A, B and C would join the escape if they stood in the same literal.
const char kWindows31JLine[] =
    "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x82\xf0\x88\xea\x8d\x73"
    "\x82\xb8\x82\xc2\x93\xc7\x82\xdd\x8d\x9e\x82\xf1\x82\xc5\x81\x41\x83\x79\x83\x8a\x83\x82"
    "\x82\xcc\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xc9\x97\xac\x82\xb5\x82\xdc\x82\xb7\x81\x42"
    "ABC 123 \x81\x60\x87\x40\n";
const char kEucJpLine[] =
    "\xc6\xfc\xcb\xdc\xb8\xec\xa4\xce\xa5\xc6\xa5\xad\xa5\xb9\xa5\xc8\xa4\xf2\xb0\xec\xb9\xd4"
    "\xa4\xba\xa4\xc4\xc6\xc9\xa4\xdf\xb9\xfe\xa4\xf3\xa4\xc7\xa1\xa2\xa5\xda\xa5\xea\xa5\xe2"
    "\xa4\xce\xa5\xbf\xa5\xa4\xa5\xc8\xa5\xeb\xa4\xcb\xce\xae\xa4\xb7\xa4\xde\xa4\xb9\xa1\xa3"
    "ABC 123 \xa1\xc1\xad\xa1\n";

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Takes its values by copy, so sorting leaves the caller's order alone. There must be at least one
// value. With the five of kRounds it returns values[2], the middle one; an even count gives the
// mean of the middle two.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::wstring widen(const std::string& utf8) {
    // One UTF-16 unit for each byte is always room enough: sequences of one to three bytes make
    // one unit, and those of four bytes make two. The resize then cuts the string to what was
    // written.
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            static_cast<int>(wide.size()))));
    return wide;
}

// Whole lines to the size, as the Linux loading files are.
bool writeFile(const std::wstring& path, const std::string& line) {
    std::string bytes;
    bytes.reserve(kFileBytes);
    // Stops before a line that would not fit and adds no filler, so the file holds whole lines
    // only. The 79-byte Windows-31J line goes in 849,479 times and leaves the file 23 bytes short
    // of kFileBytes. loadRow counts on this when it works out the number of lines. An empty line
    // would never end the loop.
    while (bytes.size() + line.size() <= kFileBytes) {
        bytes += line;
    }
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // The order matters: nothing is written unless the file opened, and a write that stops short
    // counts as a failure too.
    const bool ok =
        file != INVALID_HANDLE_VALUE &&
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string readFile(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    // Cuts the string to the bytes that arrived, so that a short read leaves no run of NULs to be
    // converted as text.
    bytes.resize(got);
    return bytes;
}

// The file read and converted by MultiByteToWideChar, to UTF-16 as the title takes it; the
// characters it made.
std::size_t systemConversion(const std::wstring& path, UINT codePage) {
    // The read is part of what loadRow times, since programReading has to read the file as well.
    const std::string bytes = readFile(path);
    const int size = static_cast<int>(bytes.size());
    // Without a buffer the call only counts the UTF-16 units; the second call writes them. The
    // time measured therefore covers the read, two passes over the bytes and the making of the
    // wide string.
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    return static_cast<std::size_t>(
        MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length));
}

// The file read as a load reads it: every line, joined; the text, in UTF-8.
std::string programReading(const std::wstring& path) {
    // A UTF-16 unit needs at most three bytes in UTF-8, as a surrogate pair makes four bytes out
    // of two units.
    std::string narrowPath(path.size() * 3, '\0');
    narrowPath.resize(static_cast<std::size_t>(WideCharToMultiByte(
        CP_UTF8, 0, path.data(), static_cast<int>(path.size()), narrowPath.data(),
        static_cast<int>(narrowPath.size()), nullptr, nullptr)));
    const auto input = text::openTextFile(narrowPath);
    std::string text, lines;
    // A file that cannot be opened gives an empty text, which loadRow reports as misread.
    if (!input) {
        return text;
    }
    text.reserve(static_cast<std::size_t>(input->sizeHint()));
    while (!input->atEnd() && input->readJoinedLines(lines)) {
        text += lines;
    }
    return text;
}

// Writes line over and over to a file, times both readers on it and checks the text from the last
// round. The name in what is also the file's name, so it must hold only characters that Windows
// allows there. Returns whether the text was right; the speed does not affect the result.
bool loadRow(const std::wstring& folder, const char* what, const std::string& line, UINT codePage) {
    const std::wstring path = folder + L"\\" + widen(what) + L".txt";
    if (!writeFile(path, line)) {
        std::printf("%s: could not write the file\n", what);
        return false;
    }
    std::vector<double> ours, system;
    std::string text;
    std::size_t characters = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        characters = systemConversion(path, codePage);
        system.push_back(seconds(Clock::now() - start));
        start = Clock::now();
        text = programReading(path);
        ours.push_back(seconds(Clock::now() - start));
    }
    DeleteFileW(path.c_str());
    // Every line as written, and as many characters as Windows makes of it (lines without their
    // ends).
    const std::string expected = std::string(kUtf8Line, sizeof kUtf8Line - 2);
    // The same whole-number division as the loop in writeFile makes. line is in the file's
    // encoding while expected is in UTF-8, so for Windows-31J the text must be 849,479 times 113
    // bytes, 95,991,127 in all.
    const std::size_t lines = kFileBytes / line.size();
    // The length is checked over the whole text, the bytes in its first and last lines. The length
    // must come first: on a text shorter than one line, the subtraction in the last comparison
    // would wrap round.
    const bool right = text.size() == expected.size() * lines &&
                       text.compare(0, expected.size(), expected) == 0 &&
                       text.compare(text.size() - expected.size(), expected.size(), expected) == 0;
    // Below 1 the program was faster than the system's conversion.
    const double ratio = median(ours) / median(system);
    std::printf(
        "64 MiB %s (%s, %zu UTF-16 units from Windows): MultiByteToWideChar(%u) %.3f s, "
        "read %.3f s (medians of %d)\n",
        what, right ? "read right" : "MISREAD", characters, codePage, median(system), median(ours),
        kRounds);
    std::printf("%-52s %10.3f x     target %-14s %s\n", "  read time / MultiByteToWideChar time",
                ratio, "<= 1.0", ratio <= 1.0 ? "met" : "MISSED");
    return right;
}

// The character Windows makes of bytes, or nothing where it takes them as no character.
std::u32string windowsReading(UINT codePage, const std::string& bytes) {
    // A result of more than eight units makes the call fail and return 0, which then looks like no
    // character at all. The longest input from compareTables, the JIS X 0208 line, holds exactly
    // eight two-byte codes, so a longer sample needs a larger array.
    wchar_t wide[8];
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                           static_cast<int>(bytes.size()), wide, 8);
    std::u32string characters;
    for (int i = 0; i < length; ++i) {
        // Joins a surrogate pair into one character, so that it can equal the single one
        // tableReading returns: D842 DFB7 becomes 10000 + 10800 + 3B7 = 20BB7, in hex. The bound
        // on i keeps the look ahead inside what was converted.
        if (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < length) {
            characters += static_cast<char32_t>(0x10000 + ((wide[i] - 0xD800) << 10) +
                                                (wide[i + 1] - 0xDC00));
            ++i;
        } else {
            characters += static_cast<char32_t>(wide[i]);
        }
    }
    return characters;
}

// Looks up one code of one to three bytes; bytes must not be empty. For three bytes only the
// second and third reach the table, so the caller has to see that the first is the right lead
// byte.
std::u32string tableReading(const text::CodePageTable& table, const std::string& bytes) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    text::CodePageTable::Utf8 c = table.single(b(0));
    if (bytes.size() == 2) {
        c = table.pair(b(0), b(1));
    } else if (bytes.size() == 3) {
        c = table.triple(b(1), b(2));
    }
    // Both markers become an empty string, as bytes that Windows refuses do in windowsReading. A
    // code that neither side reads thus compares equal and is not counted.
    if (c == text::CodePageTable::kNone || c == text::CodePageTable::kIncomplete) {
        return {};
    }
    return std::u32string(1, text::CodePageTable::unpack(c));
}

void printDifferences(const char* what, UINT codePage, const text::CodePageTable& table,
                      const std::vector<std::string>& codes) {
    if (!IsValidCodePage(codePage)) {
        std::printf("%s: code page %u: not on this system\n", what, codePage);
        return;
    }
    int differ = 0, onlyWindows = 0, onlyIconv = 0;
    std::string examples;
    for (const std::string& code : codes) {
        const std::u32string windows = windowsReading(codePage, code);
        const std::u32string iconv = tableReading(table, code);
        if (windows == iconv) {
            continue;
        }
        // Equal readings were passed over above, so at most one side is empty here. The
        // conditional picks the counter itself, and the increment acts on that one.
        ++(windows.empty() ? onlyIconv : iconv.empty() ? onlyWindows : differ);
        // Examples of two and three bytes: the single bytes are C1 controls that iconv's tables
        // leave out.
        if (code.size() > 1 && examples.size() < 400) {
            char example[64];
            std::string hex;
            for (const char byte : code) {
                // Without the cast a byte from 80 up could be a negative char and print as
                // FFFFFF81 instead of 81.
                std::snprintf(example, sizeof example, "%02X", static_cast<unsigned char>(byte));
                hex += example;
            }
            // Shows the first character of each side only. A code A1C1 read as U+FF5E by Windows
            // and U+301C by the table would appear as A1C1:65374/12316.
            std::snprintf(example, sizeof example, " %s:%s/%s", hex.c_str(),
                          windows.empty() ? "-" : std::to_string(unsigned(windows[0])).c_str(),
                          iconv.empty() ? "-" : std::to_string(unsigned(iconv[0])).c_str());
            examples += example;
        }
    }
    std::printf(
        "%s: code page %u against iconv's: %d codes read differently, %d only Windows "
        "reads, %d only iconv reads\n  (code:Windows/iconv, decimal)%s\n",
        what, codePage, differ, onlyWindows, onlyIconv, examples.c_str());
}

// Builds the codes by range without asking which are assigned: 12,352 for Shift_JIS and 18,116 for
// EUC. Unassigned ones do no harm, since printDifferences passes over those that both sides
// refuse.
void compareTables() {
    std::vector<std::string> sjis, euc;
    for (int lead = 0; lead < 256; ++lead) {
        const char l = static_cast<char>(lead);
        sjis.push_back(std::string(1, l));
        euc.push_back(std::string(1, l));
        for (int trail = 0x40; trail < 0x100; ++trail) {
            // Bytes A0 to DF are left out as leads because Shift_JIS has its single-byte katakana
            // there; they are still tried alone above.
            if ((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0) {
                sjis.push_back({l, static_cast<char>(trail)});
            }
            // 8E is the EUC lead for half-width katakana. 8F leads three-byte codes, which the
            // loops below add.
            if ((lead >= 0xA1 || lead == 0x8E) && trail >= 0xA1 && trail < 0xFF) {
                euc.push_back({l, static_cast<char>(trail)});
            }
        }
    }
    for (int second = 0xA1; second < 0xFF; ++second) {
        for (int third = 0xA1; third < 0xFF; ++third) {
            euc.push_back({'\x8F', static_cast<char>(second), static_cast<char>(third)});
        }
    }
    printDifferences("Windows-31J", 932, text::systemTable(text::SystemTable::Cp932), sjis);
    // The same code page is set against both EUC tables, so the two results show which mapping it
    // is closer to.
    printDifferences("EUC-JP, Microsoft's mapping", 20932,
                     text::systemTable(text::SystemTable::EucJpMs), euc);
    printDifferences("EUC-JP, JIS's mapping", 20932, text::systemTable(text::SystemTable::EucJp),
                     euc);
    // ISO-2022-JP: a line of JIS X 0208, of NEC row 13 and of JIS X 0212.
    const std::pair<const char*, std::string> lines[] = {
        {"JIS X 0208", "\x1B$B$3$s$K$A$O!A!B!]\x1B(B"},
        {"NEC row 13", "\x1B$B-!-\"\x1B(B"},
        {"JIS X 0212", "\x1B$(D\"7\x1B(B"},
    };
    // No table is compared here; whatever Windows returns is printed in full for the reader to
    // judge.
    for (const UINT codePage : {50220u, 50221u, 50222u}) {
        for (const auto& [what, bytes] : lines) {
            const std::u32string windows = windowsReading(codePage, bytes);
            std::string shown;
            for (const char32_t c : windows) {
                char hex[16];
                std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(c));
                shown += hex;
            }
            std::printf("ISO-2022-JP, code page %u, %s:%s\n", codePage, what,
                        windows.empty() ? " nothing (not supported, or refused)" : shown.c_str());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 2 && std::string(argv[1]) == "--tables") {
        compareTables();
        return 0;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the name follows directly. The process id
    // keeps runs at the same time in separate folders.
    const std::wstring folder =
        std::wstring(temp) + L"perimo-bench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    std::printf("ANSI code page %u; inputs 64 MiB each, in a temporary folder\n\n", GetACP());
    bool right = loadRow(folder, "Windows-31J", kWindows31JLine, 932);
    // The call stands before "&& right" so that it still runs after an earlier row has failed.
    right = loadRow(folder, "EUC-JP", kEucJpLine, 20932) && right;
    right = loadRow(folder, "UTF-8", kUtf8Line, CP_UTF8) && right;
    // Removes the folder only if it is empty, which is why loadRow deletes its file after the last
    // round.
    RemoveDirectoryW(folder.c_str());
    std::printf("\n");
    compareTables();
    // Only a file that was misread or could not be written makes the exit code 1; a missed speed
    // target or differing tables are just printed.
    return right ? 0 : 1;
}
