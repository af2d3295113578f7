#include "text/text_input.h"

#include "text/file_source.h"
#include "text/line_reader.h"

namespace text {

std::unique_ptr<TextInput> openTextFile(const std::string& path) {
    std::unique_ptr<ByteSource> source = openFileSource(path);
    if (!source) {
        return nullptr;
    }
    return std::make_unique<LineReader>(std::move(source));
}

}  // namespace text
