// Which Japanese code page bytes are in, as their content shows it beyond merely decoding without
// faults: the project's own judgement, the same on every system (japanese_evidence.cpp). It
// stands where the Linux build used to ask ICU's charset detection.
#pragma once

#include <string_view>

#include "text/decode.h"

namespace text {

struct Detection {
    // Windows31J, EucJp or Iso2022Jp where the content shows it; else the code page that breaks
    // a tie on this system (code_pages.h: systemTieCodePage), and not evident.
    Encoding codePage;
    bool evident;
};

// Evident where one of Windows-31J and EUC-JP reads more than ten characters of two bytes with
// at most one fault for every twenty of them and a kana or a Japanese punctuation mark among them,
// and the other does not, or does with a lower score (japanese_evidence.h); or, where neither
// does, where the bytes hold escapes of ISO-2022-JP.
Detection detectCodePage(std::string_view bytes);

}  // namespace text
