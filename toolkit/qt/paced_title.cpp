#include "toolkit/qt/paced_title.h"

#include <QWidget>

#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/title_fit.h"

namespace qtbackend {

namespace {

// Qt reads "[*]" in a title as its modified-marker placeholder; doubling it shows it as it is.
QString escapedTitle(const QString& title) {
    QString escaped = title;
    escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return escaped;
}

}  // namespace

PacedTitle::PacedTitle(QWidget* window, toolkit::TickSchedule& schedule)
    : window_(window), refresh_(schedule.createRefreshCall([this] { refresh(); })) {}

void PacedTitle::set(std::string_view title) {
    if (pacer_.set(title)) {
        send(std::string(title));
    }
}

// Each refresh after a send also looks whether the window system has taken it, until it has.
void PacedTitle::refresh() {
    auto waiting = pacer_.refresh();
    if (!waiting && pacer_.inFlight() && receipt_.taken()) {
        waiting = pacer_.taken();
    }
    if (waiting) {
        send(*waiting);
    } else if (pacer_.inFlight()) {
        refresh_->request();
    }
}

void PacedTitle::send(const std::string& title) {
    window_->setWindowTitle(escapedTitle(fittedTitle(toQString(title))));
    receipt_.request();
    refresh_->request();
}

}  // namespace qtbackend
