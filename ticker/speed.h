// The click targets above the speed bar and the interval each one sets.
#pragma once

namespace ticker {

struct SpeedTarget {
    const char* label;
    int milliseconds;
};

inline constexpr SpeedTarget kSpeedTargets[] = {
    {"Label7", 1},     {"Label12", 180},  {"Label11", 500}, {"Label10", 1000},
    {"Label13", 1500}, {"Label14", 1820}, {"Label9", 2000},
};

}  // namespace ticker
