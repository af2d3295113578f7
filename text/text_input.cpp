#include "text/text_input.h"

#include <new>

#include "text/file_source.h"
#include "text/line_reader.h"

namespace text {

bool TextInput::readJoinedLines(std::string& lines) {
    // Enough lines at once that the call costs little beside them.
    constexpr std::size_t kEnough = std::size_t(64) << 10;
    lines.clear();
    std::string line;
    try {
        do {
            if (!readLine(line)) {
                return false;
            }
            if (lines.empty()) {
                lines.swap(line);  // a long line is not copied
            } else {
                lines += line;
            }
        } while (!atEnd() && lines.size() < kEnough);
    } catch (const std::bad_alloc&) {
        return false;  // memory ran short, as a line too long for it fails readLine
    }
    return true;
}

std::unique_ptr<TextInput> openTextFile(const std::string& path) {
    std::unique_ptr<ByteSource> source = openFileSource(path);
    if (!source) {
        return nullptr;
    }
    return std::make_unique<LineReader>(std::move(source));
}

}  // namespace text
