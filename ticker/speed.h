// The click targets above the speed bar: where each sits and the interval it sets. The main
// window's layout builds their rows from this table, and Form1 wires their clicks from it.
#pragma once

#include "shell/form1_layout.h"

namespace ticker {

struct SpeedTarget {
    const char* label;
    int left, top, width, height;  // twips, inside the settings frame
    const char* caption;
    bool centred;
    int tabIndex;
    const char* accessibleName;  // what a screen reader says for it
    int milliseconds;            // the interval a click sets
};

// Left to right: Max (fastest) at the left end, Min (slowest) at the right; "v" marks the middle.
inline constexpr SpeedTarget kSpeedTargets[] = {
    {form1_controls::Label7, 960, 1110, 315, 225, "Max", false, 16, "スピード 最速 (1 ミリ秒)", 1},
    {form1_controls::Label12, 1290, 1080, 255, 225, "", true, 21, "スピード 180 ミリ秒", 180},
    {form1_controls::Label11, 1500, 1080, 255, 225, "", true, 20, "スピード 500 ミリ秒", 500},
    {form1_controls::Label10, 1770, 1110, 315, 225, "v", true, 19, "スピード 1000 ミリ秒", 1000},
    {form1_controls::Label13, 2100, 1080, 255, 225, "", true, 22, "スピード 1500 ミリ秒", 1500},
    {form1_controls::Label14, 2400, 1080, 255, 225, "", true, 23, "スピード 1820 ミリ秒", 1820},
    {form1_controls::Label9, 2640, 1110, 315, 195, "Min", false, 18, "スピード 最遅 (2000 ミリ秒)",
     2000},
};

}  // namespace ticker
