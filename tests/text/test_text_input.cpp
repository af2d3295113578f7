/*
 * Checks how the bytes of a file become lines of UTF-8 text: line ends, byte-order marks, code
 * pages, damaged input, a failing read and a missing file. Where whole lines matter, the same
 * bytes go to readLines in several chunk sizes, since the result must not depend on where a read
 * stops. The decoding functions are also called directly and compared with a second reading: iconv
 * for Shift_JIS, ICU for broken UTF-8, and the sanitizer for the fast validator. The fixture sets
 * the process's locale once, before its first test.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <clocale>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "tests/text/scripted_source.h"
#include "text/decode.h"
#include "text/file_source.h"
#include "text/line_decoder.h"
#include "text/line_reader.h"

namespace {

// Opened as binary so that line ends arrive as they are stored. A fixture that cannot be opened
// gives an empty string, which shows up only when the caller compares the result.
std::string fileBytes(const char* name) {
    std::ifstream in(std::string(PERIMO_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TextInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { std::setlocale(LC_ALL, "C.UTF-8"); }
};

struct LineCase {
    const char* what;
    // Bytes holding a NUL need the std::string constructor that takes a length; a plain literal
    // would end at the first NUL.
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(TextInput, LineEndsOfEveryKindEndALineAndNeverReachTheText) {
    const LineCase cases[] = {
        {"CR LF", "abc\r\ndef\r\n", {"abc", "def"}},
        {"LF", "abc\ndef\n", {"abc", "def"}},
        {"lone CR", "abc\rdef\r", {"abc", "def"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"no final line end", "abc\ndef", {"abc", "def"}},
        {"only line ends", "\r\n\n\r", {"", "", ""}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"empty file", "", {}},
    };
    for (const LineCase& c : cases) {
        // Small chunks part CR from LF: in twos, "abc\r\ndef" arrives as "ab", "c\r", "\nd", "ef",
        // and the LF must not end a second, empty line.
        for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(1) << 20}) {
            EXPECT_EQ(readLines(c.bytes, chunk), c.lines) << c.what << ", chunk " << chunk;
        }
    }
}

TEST_F(TextInput, ByteOrderMarksChooseTheEncoding) {
    // Some literals are split because a hex escape takes in every hex digit after it: "\xBF"
    // followed by "ab" in one literal would be read as a single escape.
    const LineCase cases[] = {
        {"UTF-8 BOM",
         "\xEF\xBB\xBF"
         "ab\xE3\x81\x82\n",
         {"abあ"}},
        {"UTF-16LE",
         std::string("\xFF\xFE"
                     "a\0\r\0\n\0\x42\x30",
                     10),
         {"a", "あ"}},
        {"UTF-16BE", std::string("\xFE\xFF\0a\0\n\x30\x42", 8), {"a", "あ"}},
        {"UTF-16LE pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), {"😀"}},
        {"UTF-16 odd byte",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         {"a\xEF\xBF\xBD"}},
        {"UTF-16 lone surrogate",
         std::string("\xFF\xFE\x3D\xD8"
                     "a\0",
                     6),
         {"\xEF\xBF\xBD"
          "a"}},
        {"UTF-8 BOM, invalid byte",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b",
         {"a\xEF\xBF\xBD"
          "b"}},
    };
    for (const LineCase& c : cases) {
        // One byte at a time cuts the mark itself. Three at a time cut a UTF-16 unit: FF FE 3D,
        // then D8 00 DE, must still join into D83D DE00, the pair for 😀.
        for (std::size_t chunk : {std::size_t(1), std::size_t(3), std::size_t(1) << 20}) {
            EXPECT_EQ(readLines(c.bytes, chunk), c.lines) << c.what << ", chunk " << chunk;
        }
    }
}

TEST_F(TextInput, LinesThatAreNotUtf8AreReadAsShiftJis) {
    EXPECT_EQ(readLines(fileBytes("shift_jis.txt")),
              (std::vector<std::string>{"日本語のテキスト", "ペリモ～①"}));
    // A cut-off double-byte character becomes U+FFFD, and the line before it stays whole.
    EXPECT_EQ(readLines("\x82\xA0\n\x82"), (std::vector<std::string>{"あ", "\xEF\xBF\xBD"}));
    // A line that is valid UTF-8 does not go through the code page, even without a byte-order
    // mark.
    EXPECT_EQ(readLines("ok \xE3\x81\x82\n"), (std::vector<std::string>{"ok あ"}));
}

// Every byte pair decodes as iconv itself would, each byte it cannot convert becoming U+FFFD.
// Each of ISO-2022-JP's charsets, and bytes that fit none of them, each of which becomes one
// U+FFFD and fails the line's check.
TEST_F(TextInput, Iso2022JpReadsEachCharsetAndMarksDamage) {
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
        // The value appendCodePage must return: false once a byte had to be replaced, though the
        // rest of the text is still appended.
        bool clean;
    } cases[] = {
        {"JIS X 0208, then ASCII", "\x1B$B$3$s\x1B(B abc", "こん abc", true},
        {"spaces and controls inside JIS X 0208", "\x1B$B$3 $s\t", "こ ん\t", true},
        {"JIS X 0201 Roman", "\x1B(J\\~a", "¥‾a", true},
        {"JIS X 0201 katakana", "\x1B(I1^\x1B(Bz", "ｱﾞz", true},
        {"a byte with the high bit set", "\x1B$B$3\x80$s", "こ\uFFFDん", false},
        {"half a character at the end", "\x1B$B$3$", "こ\uFFFD", false},
        {"katakana past its row", "\x1B(I`", "\uFFFD", false},
        {"an escape that designates nothing", "\x1B[31mred", "\uFFFD[31mred", false},
    };
    for (const auto& c : cases) {
        // The text already in the output shows that decoding appends and does not overwrite.
        std::string out = ">";
        EXPECT_EQ(text::appendCodePage(text::Encoding::Iso2022Jp, c.bytes, out), c.clean) << c.what;
        EXPECT_EQ(out, ">" + c.text) << c.what;
    }
}

TEST_F(TextInput, ShiftJisDecodesLikeIconvForEveryBytePair) {
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    // The reference reading. iconv stops at a byte it cannot convert, leaving `in` there, so what
    // came before is kept, that one byte becomes U+FFFD, and reading goes on at the next byte. A
    // bad trail byte is thus read again on its own.
    const auto viaIconv = [&](std::string bytes) {
        std::string out;
        char* in = bytes.data();
        std::size_t inLeft = bytes.size();
        while (inLeft > 0) {
            // Two input bytes give at most two characters of three bytes each, so the buffer
            // cannot fill up; the loop would take a full buffer for a bad byte.
            char buffer[16];
            char* to = buffer;
            std::size_t toLeft = sizeof buffer;
            const std::size_t done = iconv(converter, &in, &inLeft, &to, &toLeft);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (done == static_cast<std::size_t>(-1)) {
                out += "\xEF\xBF\xBD";
                ++in;
                --inLeft;
                // Puts the converter back in its initial state, so that nothing of the failed
                // character carries over.
                iconv(converter, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    };
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            // These are the leads C2 to DF with trails 80 to BF, 30 × 64 = 1920 pairs.
            if (text::isValidUtf8(bytes)) {
                continue;  // read as UTF-8
            }
            std::string decoded;
            text::appendSystemCodePage(bytes, decoded);
            ASSERT_EQ(decoded, viaIconv(bytes)) << std::hex << lead << ' ' << trail;
        }
    }
    iconv_close(converter);
}

// The fast validation agrees with the character-by-character reading, for every sequence of up
// to four bytes of the kinds that matter, at the start, across and after a 32-byte block.
TEST_F(TextInput, Utf8ValidationAgreesWithReadingCharacterByCharacter) {
    // Bytes on both sides of each limit in UTF-8: after E0 the second byte starts at A0, after ED
    // it ends at 9F, after F0 it starts at 90, and after F4 it ends at 8F.
    const unsigned char kinds[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                   0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xE3, 0xEC, 0xED,
                                   0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    // The sanitizer changes only broken parts, so text that comes out unchanged was valid.
    const auto check = [](const std::string& bytes) {
        std::string sanitized;
        text::appendSanitizedUtf8(bytes, sanitized);
        ASSERT_EQ(text::isValidUtf8(bytes), sanitized == bytes) << ::testing::PrintToString(bytes);
    };
    const std::string japanese = "日本語のテキスト";  // 24 bytes
    // The sequence starts at byte 0, 30, 31 or 62, so the longer ones cross the block ends at 32
    // and 64. The 31 bytes hold Japanese text, so multi-byte characters come before the cut too.
    for (const std::string& before :
         {std::string(), std::string(30, 'a'), japanese + "abcdefg", std::string(62, 'a')}) {
        // Four-byte ones only across the end of the first block.
        const bool fourBytes = before.size() == 30;
        std::string sequence;
        // Depth-first over `kinds`: each call checks the sequence so far, the empty one included,
        // then tries each byte after it. It is a std::function because the lambda has to call
        // itself by name.
        const std::function<void()> grow = [&] {
            check(before + sequence + std::string(40, 'z'));
            const bool fourByteLead =
                !sequence.empty() && static_cast<unsigned char>(sequence[0]) >= 0xF0;
            if (sequence.size() == (fourBytes && fourByteLead ? 4u : 3u)) {
                return;
            }
            for (const unsigned char kind : kinds) {
                sequence.push_back(static_cast<char>(kind));
                grow();
                // All depths share `sequence`, so the byte is taken off before the next one is
                // tried.
                sequence.pop_back();
            }
        };
        grow();
    }
}

struct DecodingCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
};

// The text must consist of characters CP932 has: iconv stops at the first it cannot convert, and
// only what was written before it is returned.
std::string inShiftJis(const char* utf8) {
    const iconv_t converter = iconv_open("CP932", "UTF-8");
    std::string in = utf8;
    std::string out(in.size() * 2, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    iconv(converter, &from, &inLeft, &to, &outLeft);
    iconv_close(converter);
    // outLeft counts the unused room: for テ, 3 bytes in, 6 bytes of room, 4 left, so 2 are kept.
    out.resize(out.size() - outLeft);
    return out;
}

// What the sample does not show is still read right: code-page lines after it, a terminal's
// colours, and the same lines however the bytes arrive.
TEST_F(TextInput, LinesAreReadByWhatTheyAndTheFileShow) {
    const std::string utf8Lines = [] {
        std::string lines;
        // Longer than the sample, so that the sample holds nothing but UTF-8 and the code-page
        // line comes after it.
        while (lines.size() < text::LineDecoder::kSampleBytes + 100) {
            lines += "2026-12-13 INFO ファイルを読み込みました\n";
        }
        return lines;
    }();
    const std::string shiftJis = inShiftJis("2026-12-13 警告 ディスクの残りが少なくなっています");
    const std::size_t utf8Count = std::count(utf8Lines.begin(), utf8Lines.end(), '\n');
    std::vector<std::string> afterSample(utf8Count, "2026-12-13 INFO ファイルを読み込みました");
    afterSample.push_back("2026-12-13 警告 ディスクの残りが少なくなっています");
    // E9 starts a double-byte character in the code page and nothing follows it, so it becomes
    // U+FFFD and not é.
    afterSample.push_back("caf\xEF\xBF\xBD");
    const DecodingCase cases[] = {
        {"code-page lines after the sample", utf8Lines + shiftJis + "\ncaf\xE9", afterSample},
        {"terminal colours", "\x1B[31mエラー\x1B[0m\n", {"\x1B[31mエラー\x1B[0m"}},
        {"Shift_JIS cut short",
         inShiftJis("日本語のテキスト") + "\n\x82",
         {"日本語のテキスト", "\xEF\xBF\xBD"}},
    };
    for (const DecodingCase& c : cases) {
        for (std::size_t chunk : {std::size_t(7), std::size_t(4096), std::size_t(1) << 20}) {
            EXPECT_EQ(readLines(c.bytes, chunk), c.lines) << c.what << ", chunk " << chunk;
        }
    }
}

// A big file written on Windows whose first character that only Microsoft's mapping has comes
// well past the sample: its full-width minus signs from the start are read as Windows means them.
// Without that character, they are JIS's minus signs.
TEST_F(TextInput, MicrosoftMappingShownLateInTheFileCountsFromItsStart) {
    const std::string minus = "\xA4\xDE\xA4\xA4\xA4\xCA\xA4\xB9 /\xA1\xDD/\n";  // まいなす /－/
    const std::string kana = "\xA4\xA2\xA4\xA4\xA4\xA6 /\xB0\xA1/\n";           // あいう /亜/
    std::string body;
    while (body.size() < 10 * text::LineDecoder::kSampleBytes) {
        // Both mappings read these characters alike, so the body gives no hint of which one is
        // meant.
        body += kana;
    }
    const std::string circled = "\xA4\xA4\xA4\xC1 /\xAD\xA1/\n";  // いち /①/
    for (const bool late : {true, false}) {
        for (std::size_t chunk : {std::size_t(4096), std::size_t(1) << 20}) {
            const std::vector<std::string> lines =
                readLines(minus + body + (late ? circled : ""), chunk);
            ASSERT_FALSE(lines.empty());
            // The two expected strings look alike but differ: the bytes A1 DD are U+FF0D in
            // Microsoft's mapping and U+2212 in JIS's. The first line therefore depends on the
            // last.
            EXPECT_EQ(lines.front(), late ? "まいなす /－/" : "まいなす /−/") << late;
            EXPECT_EQ(lines.back(), late ? "いち /①/" : "あいう /亜/") << late;
        }
    }
}

// Broken UTF-8 becomes one U+FFFD for each maximal subpart, as ICU reads it: the same characters
// and replacements for random bytes and for Japanese text with bytes changed, cut and inserted.
TEST_F(TextInput, BrokenUtf8ReadsAsIcuReadsIt) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("UTF-8", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const auto viaIcu = [&](const std::string& bytes) {
        // UTF-8 never gives more UTF-16 units than it has bytes, replacements included; the extra
        // unit is for the terminating NUL.
        std::u16string utf16(bytes.size() + 1, u'\0');
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length =
            ucnv_toUChars(converter, utf16.data(), static_cast<int32_t>(utf16.size()), bytes.data(),
                          static_cast<int32_t>(bytes.size()), &error);
        std::string utf8(4 * bytes.size() + 4, '\0');
        int32_t utf8Length = 0;
        u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8Length, utf16.data(),
                    length, &error);
        // One check covers both calls, because an ICU function does nothing when it is handed an
        // error that is already set.
        EXPECT_TRUE(U_SUCCESS(error));
        utf8.resize(static_cast<std::size_t>(utf8Length));
        return utf8;
    };
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(20261214);
    const auto byte = [&] { return static_cast<char>(random() & 0xFF); };
    const std::string japanese = "日本語のテキスト、ｱｲｳ😀 café";
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        if (round % 2 == 0) {
            bytes.resize(random() % 24);
            std::generate(bytes.begin(), bytes.end(), byte);
        } else {
            bytes = japanese;
            // Odd rounds make one to three changes: round 5 makes 1 + 5 % 3 = 3. So few cannot
            // empty the string, which the remainder by its size relies on.
            for (int change = 0; change < 1 + round % 3; ++change) {
                const std::size_t at = random() % bytes.size();
                switch (random() % 3) {
                    case 0:
                        bytes[at] = byte();
                        break;
                    case 1:
                        bytes.erase(at, 1);
                        break;
                    default:
                        bytes.insert(at, 1, byte());
                        break;
                }
            }
        }
        std::string ours;
        text::appendSanitizedUtf8(bytes, ours);
        ASSERT_EQ(ours, viaIcu(bytes)) << ::testing::PrintToString(bytes);
    }
    ucnv_close(converter);
}

TEST_F(TextInput, AReadThatFailsPartWayIsReported) {
    text::LineReader reader(
        std::make_unique<ScriptedSource>("abc\ndef", 4, SourceScript{.failAtEnd = true}));
    std::string line;
    ASSERT_TRUE(reader.readLine(line));
    EXPECT_EQ(line, "abc");
    // The failure comes where the end would be. Were it taken for the end, the file would seem
    // complete without "def".
    EXPECT_FALSE(reader.atEnd());
    EXPECT_FALSE(reader.readLine(line));
}

TEST_F(TextInput, AFileThatDoesNotExistCannotBeOpened) {
    EXPECT_EQ(text::openFileSource(std::string(PERIMO_FIXTURES) + "/no such file"), nullptr);
}

}  // namespace
