// The system's code page on POSIX systems: the locale's character set, read with iconv.
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "shell/text/decode.h"

namespace text {

namespace {

constexpr const char* kJapaneseCodePage = "CP932";

bool localeIsUtf8() {
    const std::string codeset = nl_langinfo(CODESET);
    // The plain C locale says ASCII; its files are UTF-8 on any current system.
    return codeset == "UTF-8" || codeset == "utf8" || codeset == "ANSI_X3.4-1968";
}

// Converts with iconv, each byte it cannot convert becoming U+FFFD.
void appendConverted(iconv_t converter, std::string_view line, std::string& out) {
    char* in = const_cast<char*>(line.data());
    std::size_t inLeft = line.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            appendCodePoint(0xFFFD, out);  // invalid or cut short: skip one byte
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
}

}  // namespace

void appendSystemCodePage(std::string_view line, std::string& out) {
    static const bool utf8 = localeIsUtf8();
    if (utf8 && isValidUtf8(line)) {
        out.append(line);
        return;
    }
    static const iconv_t converter =
        iconv_open("UTF-8", utf8 ? kJapaneseCodePage : nl_langinfo(CODESET));
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        appendSanitizedUtf8(line, out);
        return;
    }
    appendConverted(converter, line, out);
}

}  // namespace text
