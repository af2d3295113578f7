// Which Japanese code page bytes are in, as a charset-detection library judges their content.
#pragma once

#include <optional>
#include <string_view>

#include "text/decode.h"

namespace text {

struct Detection {
    Encoding codePage;  // Windows31J, EucJp, Iso2022Jp, or the system's own when it cannot tell
    bool evident;       // the content shows it, beyond merely decoding without faults
};

// Nothing where the system's code page decides alone, as on Windows.
std::optional<Detection> detectCodePage(std::string_view bytes);

}  // namespace text
