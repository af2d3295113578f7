// The system's code page on POSIX systems: the locale's character set.
#include <langinfo.h>

#include <string>

#include "text/decode.h"

namespace text {

namespace {

bool localeIsUtf8() {
    const std::string codeset = nl_langinfo(CODESET);
    // The plain C locale says ASCII; its files are UTF-8 on any current system.
    return codeset == "UTF-8" || codeset == "utf8" || codeset == "ANSI_X3.4-1968";
}

}  // namespace

bool systemCodePageIsUtf8() {
    static const bool utf8 = localeIsUtf8();
    return utf8;
}

void appendSystemCodePage(std::string_view line, std::string& out) {
    if (!systemCodePageIsUtf8()) {
        appendCodePage(Encoding::SystemCodePage, line, out);
    } else if (isValidUtf8(line)) {
        out.append(line);
    } else {
        appendCodePage(Encoding::Windows31J, line, out);
    }
}

}  // namespace text
