// The behaviour tests' driver for the Qt backend, on the offscreen platform.
#include <gtest/gtest.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <map>
#include <optional>

#include "tests/behaviour/driver.h"
#include "toolkit/qt/qt_platform.h"
#include "toolkit/qt/qt_window.h"

namespace behaviour {

namespace {

// These have static storage because QApplication needs argc and argv to stay valid for as long as
// it lives.
int argc = 1;
char name[] = "perimo-behaviour";
char* argv[] = {name, nullptr};

// The cast is unchecked, so the window must come from the Qt platform.
QWidget* widgetOf(toolkit::Window& window) {
    return static_cast<qtbackend::QtWindow&>(window).widget();
}

template <typename T = QWidget>
T* childOf(toolkit::Window& window, std::string_view control) {
    // Controls are found by their Qt object name; the result is null when no child of type T has
    // that name.
    return widgetOf(window)->findChild<T*>(
        QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size())));
}

// Records every title Qt hands to the window system, per top-level widget.
class TitleLog final : public QObject {
public:
    std::map<const QWidget*, std::vector<std::string>> titles;

protected:
    // Installed on the application, the filter sees the events of its objects before they do.
    // Returning false lets each event go on to its receiver.
    bool eventFilter(QObject* object, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::WindowTitleChange && widget && widget->isWindow()) {
            // The handle's title is the one given to the window system; a widget without a native
            // window yet has only its own.
            const QWindow* handle = widget->windowHandle();
            titles[widget].push_back(
                (handle ? handle->title() : widget->windowTitle()).toStdString());
        }
        return false;
    }
};

// The offscreen platform's screens, set as its configuration says.
QJsonObject offscreenConfiguration() {
    auto* native = QGuiApplication::platformNativeInterface();
    using Read = QJsonObject (*)(QPlatformNativeInterface*);
    // The offscreen platform hands out its functions by name as untyped pointers. The call through
    // the cast is unchecked, so the alias must match the function's real signature, and the tests
    // must run on that platform.
    return reinterpret_cast<Read>(native->nativeResourceForIntegration("configuration"))(native);
}

void configureOffscreen(const QJsonObject& configuration) {
    auto* native = QGuiApplication::platformNativeInterface();
    using Write = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    reinterpret_cast<Write>(native->nativeResourceForIntegration("setConfiguration"))(configuration,
                                                                                      native);
}

class QtDriver final : public Driver {
public:
    // The filter goes in only after platform_ is built, since qApp has to exist by then.
    QtDriver() : platform_(argc, argv) { qApp->installEventFilter(&titleLog_); }
    ~QtDriver() override {
        // Set only if changeScreens ran. The body of the destructor runs before the members go, so
        // the platform is still there to take the screens back.
        if (startScreens_) {
            configureOffscreen(*startScreens_);
        }
    }
    toolkit::Platform& platform() override { return platform_; }

    bool waitFor(const std::function<bool()>& done, int milliseconds) override {
        return QTest::qWaitFor(done, milliseconds);
    }

    void idle(int milliseconds) override { QTest::qWait(milliseconds); }

    void clickAt(toolkit::Window& window, std::string_view control, double x, double y) override {
        QWidget* top = widgetOf(window);
        QWidget* widget = childOf(window, control);
        // The fractions count from the control's own corner: 0.25 and 0.5 of a control 80 by 20
        // give (20, 10), which is then moved into the window's coordinates.
        const QPoint point = widget->mapTo(top, QPoint(static_cast<int>(widget->width() * x),
                                                       static_cast<int>(widget->height() * y)));
        // The click goes to what lies at the point, so a control covered by another does not get
        // it. Where there is no child the result is null and the window itself is clicked.
        QWidget* target = top->childAt(point);
        QTest::mouseClick(target ? target : top, Qt::LeftButton, {},
                          (target ? target : top)->mapFrom(top, point));
    }

    void pressAccessKey(toolkit::Window& window, char letter) override {
        QWidget* top = widgetOf(window);
        // The focus widget belongs to the active window, so the window is made active before the
        // focus is asked for.
        QApplication::setActiveWindow(top);
        (void)QTest::qWaitForWindowActive(top);  // the key goes to the focus either way
        QWidget* focus = QApplication::focusWidget();
        // The letter must be a lower-case a to z: 'd' is 3 past 'a' and gives Qt::Key_D.
        QTest::keyClick(focus ? focus : top, static_cast<Qt::Key>(Qt::Key_A + (letter - 'a')),
                        Qt::AltModifier);
    }

    void dragThumb(toolkit::Window& window, std::string_view bar, int value) override {
        auto* scrollBar = childOf<QScrollBar>(window, bar);
        // The slider must be down before it moves: only then does Qt report the new position as a
        // drag, with sliderMoved. A value outside the bar's range is brought to its nearest end.
        scrollBar->setSliderDown(true);
        scrollBar->setSliderPosition(value);
    }

    void releaseThumb(toolkit::Window& window, std::string_view bar) override {
        // Letting go emits sliderReleased, and a bar without tracking takes its new value only
        // now.
        childOf<QScrollBar>(window, bar)->setSliderDown(false);
    }

    bool dropFile(toolkit::Window& window, const std::string& path) override {
        QWidget* top = widgetOf(window);
        // Both events only point to the data; sendEvent returns after delivery, so a local object
        // lives long enough.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        const QPoint at = top->rect().center();
        // A file manager offers to move a file as well as to copy it.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(top, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        // With a move, the source of the drag may remove the original file, so the window has to
        // choose the copy from the two actions offered.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, enter.dropAction(), &data, Qt::LeftButton, {});
        QApplication::sendEvent(top, &drop);
        return drop.isAccepted();
    }

    // This sends a close event, which the window may refuse; the result is not passed on.
    void requestClose(toolkit::Window& window) override { widgetOf(window)->close(); }

    bool hasKeyboard(toolkit::Window& window) override {
        return QApplication::activeWindow() == widgetOf(window);
    }

    bool hasFocus(toolkit::Window& window, std::string_view control) override {
        return QApplication::focusWidget() == childOf(window, control);
    }

    void pressTab(toolkit::Window& window) override {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : widgetOf(window), Qt::Key_Tab);
    }

    std::string shownTitle(toolkit::Window& window) override {
        const QWindow* handle = widgetOf(window)->windowHandle();
        return (handle ? handle->title() : widgetOf(window)->windowTitle()).toStdString();
    }

    std::vector<std::string> sentTitles(toolkit::Window& window) override {
        // A window with no title recorded gives an empty list.
        return titleLog_.titles[widgetOf(window)];
    }

    // An inch has 1440 twips, and 1440 / 96 dpi is 15; changeScreens keeps its screens at 96 dpi
    // to match.
    int twipsPerPixel() override { return 15; }

    // The offscreen platform takes new screens by name, adding, changing and removing them as the
    // X11 and Wayland platforms do; the primary one it is told apart.
    void changeScreens(const std::vector<Screen>& screens) override {
        // Only the first call saves the configuration; a later one would save screens that an
        // earlier call had set.
        if (!startScreens_) {
            startScreens_ = offscreenConfiguration();
        }
        QJsonArray list;
        for (const Screen& screen : screens) {
            list.append(QJsonObject{{"name", screen.name},
                                    {"x", screen.pixels.left},
                                    {"y", screen.pixels.top},
                                    {"width", screen.pixels.width},
                                    {"height", screen.pixels.height},
                                    {"logicalDpi", 96},
                                    {"logicalBaseDpi", 96},
                                    {"dpr", 1}});
        }
        // Starting from the current configuration keeps its other settings and replaces just the
        // screens.
        QJsonObject configuration = offscreenConfiguration();
        configuration["screens"] = list;
        configureOffscreen(configuration);
        for (QScreen* screen : QGuiApplication::screens()) {
            // The list must not be empty, since its first screen becomes the primary. Nothing is
            // sent when Qt already has that one as primary.
            if (screen->name() == QLatin1String(screens.front().name) &&
                screen != QGuiApplication::primaryScreen()) {
                QWindowSystemInterface::handlePrimaryScreenChanged(screen->handle());
            }
        }
        QCoreApplication::processEvents();
    }

    toolkit::Rect outerPixels(toolkit::Window& window) override {
        // The frame is included. Qt counts in device-independent pixels, which are the screen's
        // own at a dpr of 1.
        const QRect outer = widgetOf(window)->frameGeometry();
        return {outer.x(), outer.y(), outer.width(), outer.height()};
    }

private:
    qtbackend::QtPlatform platform_;
    TitleLog titleLog_;
    std::optional<QJsonObject> startScreens_;
};

}  // namespace

std::unique_ptr<Driver> makeDriver() {
    return std::make_unique<QtDriver>();
}

}  // namespace behaviour
