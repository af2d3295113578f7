#pragma once

#include <QTimer>

#include "shell/toolkit.h"

namespace qtbackend {

// A timer that keeps its interval down to one millisecond.
class QtTimer final : public toolkit::Timer {
public:
    explicit QtTimer(int interval);
    int interval() const override { return timer_.interval(); }
    void setInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
    bool enabled() const override { return timer_.isActive(); }
    void setEnabled(bool enabled) override;
    void onTick(toolkit::Handler handler) override { tick_ = std::move(handler); }

private:
    QTimer timer_;
    toolkit::Handler tick_;
};

}  // namespace qtbackend
