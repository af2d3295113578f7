// What POSIX systems supply to text-file reading: the Japanese code pages' tables read from iconv
// once, when first needed, so that a long text decodes without a call into iconv for every line;
// the locale's own character set through iconv.
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "text/code_pages.h"

namespace text {

namespace {

using Utf8 = CodePageTable::Utf8;

// The characters bytes make, at most two; -1 in `count` when they are the start of one.
struct Converted {
    int count = 0;
    char32_t characters[2] = {};
};

Converted convert(iconv_t converter, std::string bytes) {
    char32_t result[3] = {};
    char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char* out = reinterpret_cast<char*>(result);
    std::size_t outLeft = sizeof result;
    const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    Converted converted;
    if (done == static_cast<std::size_t>(-1)) {
        converted.count = error == EINVAL ? -1 : 0;
        return converted;
    }
    converted.count = static_cast<int>((sizeof result - outLeft) / sizeof(char32_t));
    if (converted.count > 2) {
        converted.count = 0;
        return converted;
    }
    converted.characters[0] = result[0];
    converted.characters[1] = result[1];
    return converted;
}

// The one character bytes make, `incomplete` when they are the start of one, else kNone.
Utf8 convertOne(iconv_t converter, std::string bytes, Utf8 incomplete) {
    const Converted converted = convert(converter, std::move(bytes));
    if (converted.count < 0) {
        return incomplete;
    }
    const char32_t c = converted.characters[0];
    // The tables hold nothing above U+FFFF. EUC-JP lets a byte stand for a C1 control; in a text
    // file it is a byte of another encoding.
    const bool text = c < 0x80 || (c > 0x9F && c < 0x10000);
    return converted.count == 1 && text ? CodePageTable::pack(c) : CodePageTable::kNone;
}

// codePage is iconv's name; threeByteLead 0 when there are no three-byte characters.
CodePageTable tableFromIconv(const char* codePage, unsigned char threeByteLead) {
    const iconv_t converter = iconv_open("UTF-32LE", codePage);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return CodePageTable();
    }
    CodePageTable table(threeByteLead);
    const auto ch = [](unsigned value) { return static_cast<char>(value); };
    for (unsigned lead = 0; lead < 256; ++lead) {
        const Utf8 single = convertOne(converter, {ch(lead)}, CodePageTable::kIncomplete);
        table.setSingle(static_cast<unsigned char>(lead), single);
        if (single != CodePageTable::kIncomplete) {
            continue;
        }
        for (unsigned trail = 0; trail < 256; ++trail) {
            table.setPair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail),
                          convertOne(converter, {ch(lead), ch(trail)}, CodePageTable::kIncomplete));
        }
    }
    if (threeByteLead != 0) {
        for (unsigned second = 0xA1; second < 0xFF; ++second) {
            for (unsigned third = 0xA1; third < 0xFF; ++third) {
                table.setTriple(static_cast<unsigned char>(second),
                                static_cast<unsigned char>(third),
                                convertOne(converter, {ch(threeByteLead), ch(second), ch(third)},
                                           CodePageTable::kNone));
            }
        }
    }
    iconv_close(converter);
    table.finish();
    return table;
}

JisX0213Set setFromIconv(std::string_view escape) {
    JisX0213Set set;
    const iconv_t converter = iconv_open("UTF-32LE", "ISO-2022-JP-3");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return set;
    }
    for (int row = 1; row <= 94; ++row) {
        for (int cell = 1; cell <= 94; ++cell) {
            const Converted converted =
                convert(converter, std::string(escape) + static_cast<char>(0x20 + row) +
                                       static_cast<char>(0x20 + cell));
            if (converted.count > 0) {
                set.at(row, cell) = {converted.characters[0],
                                     converted.count == 2 ? converted.characters[1] : 0};
            }
        }
    }
    iconv_close(converter);
    set.usable = true;
    return set;
}

// Converts with iconv, each byte it cannot convert becoming U+FFFD; false when there was one.
bool appendConverted(iconv_t converter, std::string_view bytes, std::string& out) {
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool clean = true;
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            appendCodePoint(0xFFFD, out);  // invalid or cut short: skip one byte
            clean = false;
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);  // the next line starts afresh
    return clean;
}

bool localeIsUtf8() {
    const std::string codeset = nl_langinfo(CODESET);
    // The plain C locale says ASCII; its files are UTF-8 on any current system.
    return codeset == "UTF-8" || codeset == "utf8" || codeset == "ANSI_X3.4-1968";
}

}  // namespace

const CodePageTable& systemTable(SystemTable which) {
    switch (which) {
        case SystemTable::Cp932: {
            static const CodePageTable table = tableFromIconv("CP932", 0);
            return table;
        }
        case SystemTable::EucJpMs: {
            static const CodePageTable table = tableFromIconv("EUC-JP-MS", 0x8F);
            return table;
        }
        case SystemTable::EucJp:
            break;
    }
    static const CodePageTable table = tableFromIconv("EUC-JP", 0x8F);
    return table;
}

const JisX0213Set& systemJis3Set(Jis3Set which) {
    switch (which) {
        case Jis3Set::Jis0208: {
            static const JisX0213Set set = setFromIconv("\x1B$B");
            return set;
        }
        case Jis3Set::Plane1: {
            static const JisX0213Set set = setFromIconv("\x1B$(O");
            return set;
        }
        case Jis3Set::Plane1In2004: {
            static const JisX0213Set set = setFromIconv("\x1B$(Q");
            return set;
        }
        case Jis3Set::Plane2:
            break;
    }
    static const JisX0213Set set = setFromIconv("\x1B$(P");
    return set;
}

bool appendSystemOwnCodePage(std::string_view line, std::string& out) {
    // An iconv converter keeps state while it converts, and lines may be decoded on several
    // threads.
    static std::mutex inUse;
    static const iconv_t converter = iconv_open("UTF-8", nl_langinfo(CODESET));
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        appendSanitizedUtf8(line, out);
        return isValidUtf8(line);
    }
    const std::lock_guard<std::mutex> lock(inUse);
    return appendConverted(converter, line, out);
}

bool systemCodePageIsUtf8() {
    static const bool utf8 = localeIsUtf8();
    return utf8;
}

Encoding systemTieCodePage() {
    if (systemCodePageIsUtf8()) {
        return Encoding::Windows31J;
    }
    const std::string codeset = nl_langinfo(CODESET);
    if (codeset == "EUC-JP" || codeset == "EUC-JP-MS") {
        return Encoding::EucJp;
    }
    if (codeset == "SHIFT_JIS" || codeset == "CP932" || codeset == "WINDOWS-31J") {
        return Encoding::Windows31J;
    }
    return Encoding::SystemCodePage;
}

}  // namespace text
