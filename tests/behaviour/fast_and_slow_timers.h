// A 1 ms timer and a 50 ms one, both running from the start: `between` gathers how many times the
// fast one ticked between each two ticks of the slow one, 50 each while ticks keep to the clock.
// What comes before the slow one's first tick does not count: the two start one after the other,
// and on a busy machine a moment may pass between them.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/toolkit.h"

struct FastAndSlowTimers {
    explicit FastAndSlowTimers(toolkit::Platform& platform)
        : fast(platform.createTimer(1)), slow(platform.createTimer(50)) {
        fast->onTick([this] { ++fastTicks; });
        slow->onTick([this] {
            if (slowTicks++ > 0) {
                between.push_back(fastTicks);
            }
            fastTicks = 0;
        });
        fast->setEnabled(true);
        slow->setEnabled(true);
    }
    FastAndSlowTimers(const FastAndSlowTimers&) = delete;  // the handlers hold this object
    FastAndSlowTimers& operator=(const FastAndSlowTimers&) = delete;

    std::unique_ptr<toolkit::Timer> fast;
    std::unique_ptr<toolkit::Timer> slow;
    int fastTicks = 0;
    int slowTicks = 0;
    std::vector<int> between;
};
