#include "toolkit/qt/paced_title.h"

#include <QWidget>
#include <QWindow>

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
    : window_(window),
      moving_(window),
      refresh_(schedule.createRefreshCall([this] { refresh(); })) {
    rest_.setSingleShot(true);
    rest_.setInterval(X11MovingTitle::kRest);
    QObject::connect(&rest_, &QTimer::timeout, [this] { rested(); });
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
        refresh_->request();
    } else if (moving_.restPending() && !rest_.isActive()) {
        rest_.start();  // the run may have come to rest
    }
}

void PacedTitle::send(const std::string& title) {
    rest_.stop();
    shown_ = fittedTitle(title);
    if (!moving_.writeAlone(shown_)) {
        writeBoth(shown_);
    }
    receipt_.request();
    refresh_->request();
}

void PacedTitle::writeBoth(const std::string& shown) {
    const QString escaped = escapedTitle(toQString(shown));
    // Titles written to one name alone passed Qt by, so it may think it shows this one already.
    if (window_->windowTitle() == escaped && window_->windowHandle()) {
        window_->windowHandle()->setTitle(window_->windowHandle()->title());
    } else {
        window_->setWindowTitle(escaped);
    }
    moving_.wroteBoth();
}

// No title followed for a while: the one shown goes to both names. One still on its way will
// come to rest in its turn.
void PacedTitle::rested() {
    if (pacer_.inFlight()) {
        return;
    }
    if (moving_.behind()) {
        writeBoth(shown_);
    }
    moving_.rest();
}

}  // namespace qtbackend
