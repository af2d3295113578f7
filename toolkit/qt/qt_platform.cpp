#include "toolkit/qt/qt_platform.h"

#include <QApplication>
#include <QCursor>
#include <QFont>

#include "toolkit/qt/qt_file_dialog.h"
#include "toolkit/qt/qt_tick_clock.h"
#include "toolkit/qt/qt_translations.h"
#include "toolkit/qt/qt_window.h"
#include "toolkit/qt/screen_watch.h"
#include "toolkit/qt/twips.h"

static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace qtbackend {

namespace {

// The fonts the layout names, mapped to installed fonts of the same metrics.
void substituteFonts() {
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("VL PGothic"), QStringLiteral("sans-serif")});
    QFont::insertSubstitutions(QStringLiteral("MS Serif"),
                               {QStringLiteral("Liberation Serif"),
                                QStringLiteral("DejaVu Serif Condensed"), QStringLiteral("serif")});
}

// On a Wayland desktop that also runs an X server (XWayland), X11 lets the program centre its
// window, put the strip window at the top left and keep it off the taskbar; xdg-shell leaves all
// of that to the compositor. A platform the user chose stands.
void chooseWindowSystem() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        return;
    }
    const bool wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (wayland) {
        qputenv("QT_QPA_PLATFORM",
                qEnvironmentVariableIsEmpty("DISPLAY") ? "wayland" : "xcb;wayland");
    }
}

// Qt's X11 backend shares window images with the X server through memory the server hands over
// as a file descriptor. In a process that has run out of descriptors that hand-over fails, libxcb
// closes the connection, and the program waits for a reply that never comes. The program's
// windows are small, so their images go over the connection itself. A choice the user made stands.
void keepDescriptorsOffTheXConnection() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}

}  // namespace

struct QtPlatform::Application {
    std::unique_ptr<QApplication> owned;
    std::unique_ptr<QtTranslations> translations;
};

QtPlatform::QtPlatform(int& argc, char** argv) : application_(std::make_unique<Application>()) {
    if (!QCoreApplication::instance()) {
        chooseWindowSystem();
        keepDescriptorsOffTheXConnection();
        application_->owned = std::make_unique<QApplication>(argc, argv);
    }
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The installed desktop entry's name, by which the desktop finds the program's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("invalid.perimo.perimo"));
    initResources();
    substituteFonts();
    // The toolkit's own texts (the file dialog's) in the user's language.
    application_->translations = std::make_unique<QtTranslations>(QLocale());
    ticks_ = std::make_unique<QtTickClock>();
    screens_ = std::make_unique<ScreenWatch>();
}

QtPlatform::~QtPlatform() = default;

// A program that ended may run again, as the benchmarks do; its timers tick again then.
int QtPlatform::run() {
    ticks_->schedule().resume();
    return QCoreApplication::exec();
}

std::unique_ptr<toolkit::Window> QtPlatform::createWindow(const layout::Window& layout) {
    return std::make_unique<QtWindow>(layout, ticks_->schedule(), *screens_);
}

std::unique_ptr<toolkit::Timer> QtPlatform::createTimer(int interval) {
    return ticks_->schedule().createTimer(interval);
}

std::unique_ptr<toolkit::OpenFileDialog> QtPlatform::createOpenFileDialog(toolkit::Window& owner) {
    return std::make_unique<QtOpenFileDialog>(static_cast<QtWindow&>(owner).widget());
}

int QtPlatform::screenWidth() const {
    return toTwips(screens_->screens().front().width);
}

int QtPlatform::screenHeight() const {
    return toTwips(screens_->screens().front().height);
}

std::string QtPlatform::programFolder() const {
    return QCoreApplication::applicationDirPath().toStdString();
}

void QtPlatform::setCurrentDrive(const std::string&) {
    // No drive letters here.
}

void QtPlatform::setBusyCursor(bool busy) {
    if (busy) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

void QtPlatform::endProgram() {
    ticks_->schedule().halt();
    QCoreApplication::exit(0);
}

}  // namespace qtbackend
