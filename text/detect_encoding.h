// Which Japanese code page bytes are in, as a charset-detection library judges their content.
#pragma once

#include <optional>
#include <string_view>

#include "text/decode.h"

namespace text {

struct Detection {
    // Windows31J, EucJp or Iso2022Jp where the content shows it, beyond merely decoding without
    // faults; else the system's own Japanese code page, and not evident.
    Encoding codePage;
    bool evident;
};

// Nothing where the system's code page decides alone, as on Windows.
std::optional<Detection> detectCodePage(std::string_view bytes);

}  // namespace text
