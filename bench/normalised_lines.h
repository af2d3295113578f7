// The lines of a text as a reader shows them, for comparing what the program read with what was
// written: each ended by LF, whatever ended it in the file.
#pragma once

#include <string>

inline std::string normalisedLines(const std::string& bytes) {
    std::string text;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        end = end == std::string::npos ? bytes.size() : end;
        text.append(bytes, start, end - start).push_back('\n');
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return text;
}
