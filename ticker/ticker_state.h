// What runs and where it has got to. Held by the main window for the whole run.
#pragma once

#include <cstdint>

#include "ticker/ticker_text.h"

namespace ticker {

inline constexpr const char* kMainRestingTitle = "ペリモ";
inline constexpr const char* kStripRestingTitle = "ペリモ ウインドウ";

struct TickerState {
    Text TickerText;             // every line of the last file, joined with nothing between
    std::int32_t TickerPos = 1;  // 1-based character at which the next frame starts
    std::int32_t TickerLen = 0;  // characters in TickerText when it was loaded
    bool StripMode = false;      // frames go to the strip window's title
};

}  // namespace ticker
