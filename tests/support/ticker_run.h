// Starting a run by hand, as a finished load does: the joined text, position 1 and its length.
// Free of any toolkit, so every test harness and benchmark can use it.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "shell/form1.h"
#include "ticker/ticker_state.h"

namespace testing_support {

// Puts the text into the ticker as a load that has read it does; starts no timer.
inline void loadText(ticker::TickerState& state, ticker::Text text) {
    state.TickerText = std::move(text);
    state.TickerPos = 1;
    state.TickerLen = static_cast<std::int32_t>(state.TickerText.length());
}

inline void loadText(ticker::TickerState& state, std::string_view utf8) {
    ticker::Text text;
    text.append(utf8);
    loadText(state, std::move(text));
}

// Loads the text and starts both timers, as a load does.
inline void startRun(Form1& form, std::string_view utf8) {
    loadText(form.State, utf8);
    form.Timer1->setEnabled(true);
    form.Timer2->setEnabled(true);
}

}  // namespace testing_support
