// Decides which of a window's titles go to the window system: at most one per display refresh and
// at most one the window system has not yet taken, always the latest, never the one the window
// system already has. A backend tells it each title set and sends what it says. After each send
// it waits a refresh and asks refresh(), and it asks the window system to say when it has taken
// the title and then asks taken(); whichever of the two comes last gives the title waiting, if
// any. When neither gives one, nothing is to be sent until set() says so.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

class TitlePacer {
public:
    // True when the title is to be sent at once: the last one sent is taken and a refresh has
    // passed since. Otherwise it waits, replacing any title waiting before it.
    bool set(std::string_view title) {
        latest_.assign(title);
        if (sentThisRefresh_ || inFlight_ || latest_ == sent_) {
            return false;
        }
        send();
        return true;
    }

    // The display refreshed: the title to send now, if one is waiting and may go.
    std::optional<std::string> refresh() {
        sentThisRefresh_ = false;
        return next();
    }

    // The window system has taken the last title sent: the title to send now, if one is waiting
    // and may go.
    std::optional<std::string> taken() {
        inFlight_ = false;
        return next();
    }

    // Whether the window system has yet to take the last title sent.
    bool inFlight() const { return inFlight_; }
    // The last title set.
    const std::string& latest() const { return latest_; }

private:
    void send() {
        sent_ = latest_;
        sentThisRefresh_ = true;
        inFlight_ = true;
    }

    std::optional<std::string> next() {
        if (sentThisRefresh_ || inFlight_ || latest_ == sent_) {
            return std::nullopt;
        }
        send();
        return sent_;
    }

    std::string latest_;
    std::string sent_;
    bool sentThisRefresh_ = false;
    bool inFlight_ = false;
};

}  // namespace toolkit
