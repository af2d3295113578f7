// The system's code page on Windows: the ANSI code page, read with MultiByteToWideChar.
#include <windows.h>

#include <string>

#include "text/decode.h"
#include "text/wide.h"

namespace text {

namespace {

constexpr UINT kJapaneseCodePage = 932;

bool convert(UINT codePage, const char* bytes, int size, std::wstring& wide) {
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, size, wide.data(), length);
    return true;
}

// Character by character, so that each byte that starts no valid character becomes U+FFFD, as
// in the POSIX build, instead of the code page's own default character. False when one did.
bool appendConverted(UINT codePage, std::string_view line, std::string& out) {
    std::wstring wide;
    if (convert(codePage, line.data(), static_cast<int>(line.size()), wide)) {
        out += text::narrow(wide);
        return true;
    }
    std::size_t i = 0;
    while (i < line.size()) {
        const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(line[i]));
        const std::size_t length = lead ? 2 : 1;
        if (i + length <= line.size() &&
            convert(codePage, line.data() + i, static_cast<int>(length), wide)) {
            out += text::narrow(wide);
            i += length;
        } else {
            appendCodePoint(0xFFFD, out);
            ++i;
        }
    }
    return false;
}

UINT codePageOf(Encoding encoding) {
    switch (encoding) {
        case Encoding::Windows31J:
            return kJapaneseCodePage;
        case Encoding::EucJp:
            return 20932;
        case Encoding::Iso2022Jp:
            return 50221;
        default:
            return GetACP();
    }
}

}  // namespace

// Windows's own code pages map JIS X 0208 as Microsoft does.
bool appendCodePage(Encoding codePage, std::string_view line, std::string& out, JisMapping) {
    return appendConverted(codePageOf(codePage), line, out);
}

bool showsMicrosoftMapping(Encoding, std::string_view) {
    return true;
}

bool holdsMappedDifferently(Encoding, std::string_view) {
    return false;
}

bool systemCodePageIsUtf8() {
    return GetACP() == CP_UTF8;
}

void appendSystemCodePage(std::string_view line, std::string& out) {
    const UINT codePage = GetACP();
    if (codePage == CP_UTF8) {
        if (isValidUtf8(line)) {
            out.append(line);
        } else {
            appendConverted(kJapaneseCodePage, line, out);
        }
        return;
    }
    appendConverted(codePage, line, out);
}

}  // namespace text
