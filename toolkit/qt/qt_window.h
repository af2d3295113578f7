// A top-level window built from its layout.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "toolkit/layout.h"
#include "toolkit/qt/paced_title.h"
#include "toolkit/screens.h"
#include "toolkit/toolkit.h"

namespace qtbackend {

class ScreenWatch;
class WindowWidget;

// Positions are measured from the primary screen's top left corner, as on Windows, so that a
// window placed at 0, 0 is on the primary screen wherever that lies among the others.
class QtWindow final : public toolkit::Window {
public:
    // The schedule paces the window's titles; it and the screens must outlive the window.
    QtWindow(const layout::Window& layout, toolkit::TickSchedule& schedule, ScreenWatch& screens);
    ~QtWindow() override;

    std::string title() const override { return pacedTitle_.latest(); }
    void setTitle(std::string_view title) override;

    int left() const override;
    int top() const override;
    int width() const override;
    int height() const override;
    void setLeft(int twips) override;
    void setTop(int twips) override;
    void setWidth(int twips) override;
    void setHeight(int twips) override;

    void minimize() override;
    bool minimized() const override;

    void show() override;
    void close() override;
    bool isOpen() const override { return open_; }

    void onLoad(toolkit::Handler handler) override { load_ = std::move(handler); }
    void onCloseRequest(toolkit::Handler handler) override { closeRequest_ = std::move(handler); }
    void onFileDrop(toolkit::FileHandler handler) override;

    toolkit::Control& control(std::string_view name) override;
    toolkit::ScrollBar& scrollBar(std::string_view name) override;

    QWidget* widget() const;

    // The window system has begun to tell of a change to the screens: the window notes where it
    // is, before anything (the window manager) moves it for the change.
    void screensChanging();
    // The screens changed: an open window keeps to them as toolkit::refit says.
    void screensChanged();

private:
    friend class WindowWidget;
    void buildControls();
    void restoreLayout();
    void applySize();
    void frameChanged();
    void reframed(bool framed);
    void watchForFrame();
    void moveFrame(QPoint corner);
    void holdCorner(QPoint corner);
    void keepHeldCorner();
    QPoint corner() const;  // the frame's top left corner, in pixels
    QPoint origin() const;  // the primary screen's top left corner, in pixels
    QMargins frame() const;
    toolkit::Rect outer() const;  // in pixels

    const layout::Window& layout_;
    ScreenWatch& screens_;
    WindowWidget* widget_;
    PacedTitle pacedTitle_;
    std::map<std::string, toolkit::Control*, std::less<>> controls_;
    std::map<std::string, toolkit::ScrollBar*, std::less<>> scrollBars_;
    QWidget* firstFocus_ = nullptr;
    QPointer<QWidget> keyboardOwner_;  // had the keyboard when a window without focus opened
    // Outer sizes asked for, in twips; until then the laid-out client size holds.
    std::optional<int> outerWidth_, outerHeight_;
    toolkit::AskedPlace asked_;
    toolkit::Screens seen_;  // the screens as they were when the window last looked
    std::optional<toolkit::Rect> beforeChange_;  // outer rectangle as the change began, in pixels
    std::optional<QMargins> knownFrame_;
    std::optional<QPoint> pendingCorner_;  // outer corner asked for before the frame was known
    std::optional<QPoint> framedCorner_;   // outer corner in the last frame it was seen in
    // Where the window goes back to, a few times at most, when something else moves it soon after
    // the screens changed.
    struct Held {
        QPoint corner;
        int tries;
    };
    std::optional<Held> held_;
    int holds_ = 0;          // screen changes so far, each with its own hold
    bool unframed_ = false;  // let go by a window manager that ended; Qt's frame is then stale
    toolkit::Handler load_;
    toolkit::Handler closeRequest_;
    toolkit::FileHandler fileDrop_;
    bool open_ = false;
    bool closing_ = false;
};

}  // namespace qtbackend
