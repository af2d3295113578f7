// Windows reads text files in its ANSI code page; the content does not choose another.
#include "text/detect_encoding.h"

namespace text {

std::optional<Detection> detectCodePage(std::string_view) {
    return std::nullopt;
}

}  // namespace text
