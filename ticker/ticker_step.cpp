#include "shell/form1.h"

void Form1::TickerStep(toolkit::Timer& timer) {
    toolkit::Window& target = State.StripMode ? *Strip.window : *window;
    if (State.TickerPos <= State.TickerLen) {
        // The whole rest of the text, as far as any title can show it.
        target.setTitle(State.TickerText.frame(State.TickerPos));
        State.TickerPos += 1;
    } else {
        target.setTitle(State.StripMode ? ticker::kStripRestingTitle : ticker::kMainRestingTitle);
        timer.setEnabled(false);
    }
}
