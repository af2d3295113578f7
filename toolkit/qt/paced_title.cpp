#include "toolkit/qt/paced_title.h"

#include <QWidget>
#include <cmath>

#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/refresh_rate.h"
#include "toolkit/qt/title_fit.h"

namespace qtbackend {

namespace {

// Qt reads "[*]" in a title as its modified-marker placeholder; doubling it shows it as it is.
QString escapedTitle(const QString& title) {
    QString escaped = title;
    escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return escaped;
}

// One refresh of the window's screen, rounded up so that no two titles share one.
int refreshMilliseconds(const QWidget* window) {
    return static_cast<int>(std::ceil(1000 / refreshHertz(window->screen())));
}

}  // namespace

PacedTitle::PacedTitle(QWidget* window) : window_(window) {
    refresh_.setSingleShot(true);
    refresh_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&refresh_, &QTimer::timeout, &refresh_, [this] { refresh(); });
}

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
        refresh_.start(refreshMilliseconds(window_));
    }
}

void PacedTitle::send(const std::string& title) {
    window_->setWindowTitle(escapedTitle(fittedTitle(toQString(title))));
    receipt_.request();
    refresh_.start(refreshMilliseconds(window_));
}

}  // namespace qtbackend
