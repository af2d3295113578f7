// A window's title on its way to the window system, paced to the display's refresh and to what
// the window system takes: a ticker at its fastest sets thousands of titles a second, and a
// window system that is sent each of them drowns in them (a Wayland compositor drops the
// connection) while showing only a few; one that stops reading for a while must not find a queue
// of titles in the connection, which would drop it or block the program.
#pragma once

#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/qt/window_system_receipt.h"
#include "toolkit/qt/x11/moving_title.h"
#include "toolkit/tick_schedule.h"
#include "toolkit/title_pacer.h"

class QWidget;

namespace qtbackend {

class PacedTitle {
public:
    // The refreshes come from the schedule's wake-ups, which the program's fast ticks share.
    PacedTitle(QWidget* window, toolkit::TickSchedule& schedule);
    void set(std::string_view title);
    // The last title set, whole.
    const std::string& latest() const { return pacer_.latest(); }

private:
    void refresh();
    void send(const std::string& title);
    void writeBoth(const std::string& shown);
    void rested();

    QWidget* window_;
    toolkit::TitlePacer pacer_;
    WindowSystemReceipt receipt_;
    X11MovingTitle moving_;
    std::string shown_;  // the last title sent, as the window shows it (UTF-8)
    QTimer rest_;        // a title that stays this long is written to both names
    std::unique_ptr<toolkit::RefreshCall> refresh_;
};

}  // namespace qtbackend
