// A long file's lines are decoded on other threads, in blocks cut at line ends. Whatever falls
// at a cut, the text must be what reading line by line gives: the same file read from a source
// that does not tell its size in advance (as a pipe would not) is read line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <functional>

#include "tests/text/scripted_source.h"
#include "text/line_reader.h"

namespace {

struct Read {
    std::vector<std::string> lines;
    std::string text;  // the lines joined
    bool failed = false;
};

// How the lines are asked for: one at a time, joined (as the program loads), or both in turn.
enum class Asking { LineByLine, Joined, InTurn };

Read readAll(const std::string& bytes, std::size_t chunk, bool sizeKnown, bool failAtEnd = false,
             Asking asking = Asking::LineByLine) {
    text::LineReader reader(std::make_unique<ScriptedSource>(
        bytes, chunk, SourceScript{.sizeKnown = sizeKnown, .failAtEnd = failAtEnd}));
    Read read;
    std::string lines;
    for (bool joined = asking == Asking::Joined; !reader.atEnd();
         joined = asking == Asking::InTurn ? !joined : joined) {
        if (!(joined ? reader.readJoinedLines(lines) : reader.readLine(lines))) {
            read.failed = true;
            break;
        }
        read.text += lines;
        if (!joined) {
            read.lines.push_back(lines);
        }
    }
    return read;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

// Lines from line(i) until there are bytes enough for several blocks; their lengths vary, so
// that the cuts fall at every kind of place.
std::string linesOf(const std::function<std::string(int)>& line, std::size_t size = std::size_t(3)
                                                                                    << 19) {
    std::string bytes;
    for (int i = 0; bytes.size() < size; ++i) {
        bytes += line(i);
    }
    return bytes;
}

std::string filler(int i) {
    return std::string(static_cast<std::size_t>(i * 7 % 53), 'x');
}

TEST(LinesDecodedAhead, ReadTheSameAsLineByLine) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // 日本語 and テキスト in each encoding.
    const std::string shiftJis = "\x93\xFA\x96\x7B\x8C\xEA \x83\x65\x83\x4C\x83\x58\x83\x67";
    const std::string eucJp = "\xC6\xFC\xCB\xDC\xB8\xEC \xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8";
    const std::string jis = "\x1B$BF|K\\8l\x1B(B \x1B$B%F%-%9%H";  // left in JIS X 0208
    const std::string utf8 = "日本語 テキスト";
    // 警告 ディスクの残りが少なくなっています: enough kana to show Windows-31J on its own.
    const std::string warning =
        "\x8C\x78\x8D\x90 \x83\x66\x83\x42\x83\x58\x83\x4E\x82\xCC\x8E\x63\x82\xE8\x82\xAA\x8F\xAD"
        "\x82\xC8\x82\xAD\x82\xC8\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"Windows-31J with CR LF and a character cut at the line end", linesOf([&](int i) {
             return shiftJis + filler(i) + (i % 11 == 0 ? "\x83" : "") + "\r\n";
         })},
        {"EUC-JP with a stray byte and empty lines",
         linesOf([&](int i) { return eucJp + filler(i) + (i % 13 == 0 ? "\x8E\n\n" : "\n"); })},
        {"ISO-2022-JP lines that end in JIS X 0208, then ASCII lines",
         linesOf([&](int i) { return jis + "\n" + filler(i) + "\\~\n"; })},
        {"UTF-8 with a byte-order mark and broken sequences",
         "\xEF\xBB\xBF" + linesOf([&](int i) {
             return utf8 + filler(i) + (i % 7 == 0 ? "\xE3\x81\n" : i % 5 == 0 ? "\xFF\n" : "\n");
         })},
        {"UTF-8 beside lines of Windows-31J",
         linesOf([&](int i) { return (i % 3 == 0 ? shiftJis : utf8) + filler(i) + "\n"; })},
        // Once they show it, a line too short to show a code page itself (あ) is read in it.
        {"UTF-8, then lines of Windows-31J far into the file", linesOf([&](int i) {
             if (i > 20000 && i % 5 == 0) {
                 return i % 2 ? warning + "\n" : std::string("\x82\xA0\n");
             }
             return utf8 + filler(i) + "\n";
         })},
        {"lines longer than a block", linesOf([&](int i) {
             return shiftJis + (i % 4 == 3 ? std::string(300 << 10, 'y') : filler(i)) + "\n";
         })},
        {"lone CR line ends", linesOf([&](int i) { return shiftJis + filler(i) + "\r"; })},
        // Longer than is decoded ahead: read line by line from there.
        {"a line of a megabyte and more, without an end",
         linesOf([&](int i) { return utf8 + filler(i) + "\n"; }, 300 << 10) +
             linesOf([&](int i) { return utf8 + filler(i); }, std::size_t(5) << 18)},
    };
    for (const auto& c : cases) {
        const Read lineByLine = readAll(c.bytes, std::size_t(1) << 20, false);
        ASSERT_FALSE(lineByLine.failed) << c.what;
        // Reads that end at odd places, and reads of a whole block.
        for (const std::size_t chunk : {std::size_t(4093), std::size_t(65539)}) {
            const Read ahead = readAll(c.bytes, chunk, true);
            EXPECT_FALSE(ahead.failed) << c.what << ", reads of " << chunk;
            EXPECT_TRUE(ahead.lines == lineByLine.lines) << c.what << ", reads of " << chunk;
        }
        // Lines asked for joined give the same text, however the asking goes.
        for (const Asking asking : {Asking::Joined, Asking::InTurn}) {
            const Read ahead = readAll(c.bytes, 65539, true, false, asking);
            EXPECT_FALSE(ahead.failed) << c.what;
            EXPECT_TRUE(ahead.text == joined(lineByLine.lines))
                << c.what << (asking == Asking::Joined ? ", joined" : ", in turn");
        }
        // A read that fails at the end fails the load, after the lines before it.
        for (const Asking asking : {Asking::LineByLine, Asking::Joined}) {
            const Read failing = readAll(c.bytes, 4093, true, true, asking);
            EXPECT_TRUE(failing.failed) << c.what;
            EXPECT_TRUE(joined(lineByLine.lines).starts_with(failing.text)) << c.what;
        }
    }
}

}  // namespace
