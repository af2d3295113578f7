// Decides which of a window's titles go to the window system: at most one per display refresh,
// always the latest, never the one the window system already has. A backend tells it each title
// set and sends what it says. After each send it waits a refresh and asks refresh(); when that
// gives nothing, no refresh is needed until set() says to send again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

class TitlePacer {
public:
    // True when the title is to be sent at once: nothing was sent since the last refresh.
    // Otherwise it waits for the next refresh, replacing any title waiting before it.
    bool set(std::string_view title) {
        latest_.assign(title);
        if (sentThisRefresh_ || latest_ == sent_) {
            return false;
        }
        sent_ = latest_;
        sentThisRefresh_ = true;
        return true;
    }

    // The display refreshed: the title to send now, if one is waiting.
    std::optional<std::string> refresh() {
        sentThisRefresh_ = latest_ != sent_;
        if (!sentThisRefresh_) {
            return std::nullopt;
        }
        sent_ = latest_;
        return sent_;
    }

private:
    std::string latest_;
    std::string sent_;
    bool sentThisRefresh_ = false;
};

}  // namespace toolkit
