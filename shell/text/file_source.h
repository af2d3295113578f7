#pragma once

#include <memory>
#include <string>

#include "shell/text/line_reader.h"

namespace text {

// The bytes of the file at path, or null when it cannot be opened for reading.
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

}  // namespace text
