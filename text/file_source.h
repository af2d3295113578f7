#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "text/line_reader.h"

namespace text {

// The largest file that is read; anything bigger is refused like a file that cannot be opened.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t(256) << 20;

// The bytes of the regular file at path, or null when it cannot be opened for reading. Pipes,
// devices, sockets and directories are refused without waiting for them.
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

}  // namespace text
