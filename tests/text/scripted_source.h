// Bytes as a file or a pipe would hand them to the line reader: in chunks of a given size, with the
// size told in advance or not, and a read that fails at the end where a test asks for one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/line_reader.h"

struct SourceScript {
    bool sizeKnown = false;  // as a file's; a pipe's is not
    bool failAtEnd = false;
};

class ScriptedSource final : public text::ByteSource {
public:
    ScriptedSource(std::string bytes, std::size_t chunk, SourceScript script = {})
        : bytes_(std::move(bytes)), chunk_(chunk), script_(script) {}
    long read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, chunk_, bytes_.size() - pos_});
        if (n == 0 && script_.failAtEnd) {
            return -1;
        }
        bytes_.copy(buffer, n, pos_);
        pos_ += n;
        return static_cast<long>(n);
    }
    std::int64_t size() const override {
        return script_.sizeKnown ? static_cast<std::int64_t>(bytes_.size()) : -1;
    }

private:
    std::string bytes_;
    std::size_t chunk_;
    SourceScript script_;
    std::size_t pos_ = 0;
};

// Every line the line reader makes of the bytes, handed to it in chunks of the given size.
inline std::vector<std::string> readLines(const std::string& bytes, std::size_t chunk = 1 << 20) {
    text::LineReader reader(std::make_unique<ScriptedSource>(bytes, chunk));
    std::vector<std::string> lines;
    std::string line;
    while (!reader.atEnd()) {
        EXPECT_TRUE(reader.readLine(line));
        lines.push_back(line);
    }
    return lines;
}
