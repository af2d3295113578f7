// Recognising the Japanese code page with ICU's charset detection, which Qt already brings.
#include <langinfo.h>
#include <unicode/ucsdet.h>

#include <climits>
#include <memory>
#include <string>

#include "text/detect_encoding.h"

namespace text {

namespace {

// ICU gives a multi-byte charset this confidence when its bytes merely fit it; more means that
// its common characters were found.
constexpr int kFitsOnly = 10;

// Where the content cannot tell: the locale's own code page if it is a Japanese one, else
// Windows-31J, the code page of the Japanese files that come to UTF-8 systems.
Encoding systemCodePage() {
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

std::optional<Encoding> japaneseCodePage(const char* name) {
    const std::string_view charset = name;
    if (charset == "Shift_JIS") {
        return Encoding::Windows31J;
    }
    if (charset == "EUC-JP") {
        return Encoding::EucJp;
    }
    if (charset == "ISO-2022-JP") {
        return Encoding::Iso2022Jp;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Detection> detectCodePage(std::string_view bytes) {
    const Detection cannotTell{systemCodePage(), false};
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status),
                                                                              ucsdet_close);
    const auto size = static_cast<int32_t>(std::min<std::size_t>(bytes.size(), INT_MAX));
    ucsdet_setText(detector.get(), bytes.data(), size, &status);
    int32_t found = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &found, &status);
    if (U_FAILURE(status)) {
        return cannotTell;
    }
    // The matches come most confident first; only the Japanese ones count here.
    std::optional<Detection> best;
    int bestConfidence = 0;
    for (int32_t i = 0; i < found; ++i) {
        const std::optional<Encoding> codePage =
            japaneseCodePage(ucsdet_getName(matches[i], &status));
        const int confidence = ucsdet_getConfidence(matches[i], &status);
        if (!codePage || U_FAILURE(status) || confidence == 0) {
            continue;
        }
        if (best) {
            // Two code pages fit equally well: the content does not tell.
            return confidence == bestConfidence ? cannotTell : *best;
        }
        if (confidence <= kFitsOnly) {
            return cannotTell;
        }
        best = Detection{*codePage, true};
        bestConfidence = confidence;
    }
    return best.value_or(cannotTell);
}

}  // namespace text
