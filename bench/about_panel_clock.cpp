// Times the about panel's coming in the real program: from the click on its button until the
// window has drawn both its pictures and handed the frame to the window system. The first showing
// in a program reads the pictures' artwork; the second (after hiding it) finds them read. Prints
// the two in milliseconds.
//
//   about_panel_clock        (on the display in DISPLAY; bench/startup.sh runs it)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <set>

#include "shell/form1.h"
#include "shell/form1_layout.h"
#include "toolkit/qt/qt_platform.h"

namespace {

// Notes when the pictures were drawn and when a frame holding them went to the window system.
class WatchingApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool handled = QApplication::notify(receiver, event);
        if (type == QEvent::Paint && isPicture(receiver)) {
            painted.insert(receiver->objectName());
        } else if (type == QEvent::UpdateRequest && painted.size() == 2 && !drawn) {
            drawn = clock.nsecsElapsed();
        }
        return handled;
    }

    void startClock() {
        painted.clear();
        drawn.reset();
        clock.start();
    }

    std::set<QString> painted;
    std::optional<qint64> drawn;  // nanoseconds after the click

private:
    static bool isPicture(const QObject* object) {
        const QString name = object->objectName();
        return name == QLatin1String(form1_controls::Picture1) ||
               name == QLatin1String(form1_controls::Picture2);
    }

    QElapsedTimer clock;
};

// Runs the event loop until the pictures are drawn (or ten seconds pass); milliseconds.
double untilDrawn(WatchingApplication& application) {
    QElapsedTimer bound;
    bound.start();
    while (!application.drawn && bound.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return application.drawn ? *application.drawn / 1e6 : -1;
}

// Lets the event loop run for the given milliseconds.
void settle(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, milliseconds);
    }
}

}  // namespace

int main(int argc, char** argv) {
    WatchingApplication application(argc, argv);
    qtbackend::QtPlatform platform(argc, argv);
    Form1 form(platform);
    form.Show();
    settle(500);  // framed, drawn and idle, as when a person reaches for the button

    application.startClock();
    form.Command3Ver_Click();
    const double first = untilDrawn(application);
    form.Command3Ver_Click();
    settle(200);
    application.startClock();
    form.Command3Ver_Click();
    const double again = untilDrawn(application);
    std::printf("%.1f %.1f\n", first, again);
    return first < 0 || again < 0 ? 1 : 0;
}
