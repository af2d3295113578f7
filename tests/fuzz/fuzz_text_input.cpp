// Reads arbitrary bytes as a text file, line by line, and joins the lines as a load does. The
// first byte chooses how the bytes arrive (how many per read), so line ends, byte-order marks and
// multi-byte characters fall across reads. Checks that every line is UTF-8 without a line end,
// that the text counts exactly the characters joined, and that how the bytes arrive changes no
// line.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/line_reader.h"
#include "ticker/ticker_text.h"

namespace {

class PieceSource final : public text::ByteSource {
public:
    PieceSource(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    long read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, piece_, bytes_.size() - pos_});
        bytes_.copy(buffer, n, pos_);
        pos_ += n;
        return static_cast<long>(n);
    }
    std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    std::string_view bytes_;
    std::size_t piece_;
    std::size_t pos_ = 0;
};

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::int64_t codePoints(std::string_view utf8) {
    std::int64_t count = 0;
    for (const char byte : utf8) {
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }
    return count;
}

// The lines of bytes arriving piece bytes at a time, checked as they are joined.
std::vector<std::string> readAndJoin(std::string_view bytes, std::size_t piece) {
    text::LineReader reader(std::make_unique<PieceSource>(bytes, piece));
    ticker::Text joined;
    std::string line;
    std::string expected;
    std::vector<std::string> lines;
    while (!reader.atEnd()) {
        check(reader.readLine(line));
        check(text::isValidUtf8(line));
        check(line.find_first_of("\r\n") == std::string::npos);
        joined.append(line);
        expected += line;
        lines.push_back(line);
    }
    check(joined.utf8() == expected);
    // Asked for joined, as the program loads, the lines give the same text.
    text::LineReader again(std::make_unique<PieceSource>(bytes, piece));
    std::string text;
    while (!again.atEnd()) {
        check(again.readJoinedLines(line));
        text += line;
    }
    check(text == expected);
    check(joined.length() == codePoints(expected));
    if (joined.length() > 0) {
        check(expected.starts_with(joined.frame(1)));
        check(expected.ends_with(joined.frame(joined.length())));
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");  // lines that are not UTF-8 go through Windows-31J
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = data[0] % 16 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    check(readAndJoin(bytes, piece) == readAndJoin(bytes, bytes.size() + 1));
    return 0;
}
