#include "text/file_source.h"

namespace text {

std::unique_ptr<toolkit::TextInput> openTextFile(const std::string& path) {
    std::unique_ptr<ByteSource> source = openFileSource(path);
    if (!source) {
        return nullptr;
    }
    return std::make_unique<LineReader>(std::move(source));
}

}  // namespace text
