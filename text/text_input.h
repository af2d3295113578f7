// Sequential text input: the lines of a text file, decoded to UTF-8, and how to open it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace text {

// The file is closed when the object goes away.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual bool atEnd() const = 0;
    // The next line without its terminator, or false when the read failed.
    virtual bool readLine(std::string& line) = 0;
    // The next lines joined without their terminators, as the text joins them: at least one, and
    // as many more as are at hand. False when the read failed. A long file is read far faster
    // this way than a line at a time.
    virtual bool readJoinedLines(std::string& lines);
    // About the most bytes of UTF-8 all lines together give, to reserve room; 0 when unknown.
    virtual std::int64_t sizeHint() const { return 0; }
};

// The lines of the file at path, or null when it cannot be opened for reading.
std::unique_ptr<TextInput> openTextFile(const std::string& path);

// How a window opens the text files it is given: openTextFile, or a stand-in.
using OpenText = std::function<std::unique_ptr<TextInput>(const std::string& path)>;

}  // namespace text
