// A top-level window built from its layout. Positions are measured from the primary monitor's top
// left corner, which is the virtual screen's origin on Windows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/layout.h"
#include "toolkit/screens.h"
#include "toolkit/toolkit.h"
#include "toolkit/win32/alarm_clock.h"
#include "toolkit/win32/node.h"
#include "toolkit/win32/paced_title.h"
#include "toolkit/win32/win32_controls.h"

namespace win32backend {

inline constexpr wchar_t kWindowClass[] = L"PerimoWindow";

class Win32Window final : public toolkit::Window, public Node {
public:
    // Windows kept off the taskbar are owned by owner, a hidden window; titles are paced on
    // clock.
    Win32Window(const layout::Window& layout, HWND owner, AlarmClock& clock);
    ~Win32Window() override;
    HWND handle() const { return hwnd_; }

    std::string title() const override { return title_; }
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
    HWND controlHandle(std::string_view name) const;

    bool message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool keyDown(WPARAM key) override;

private:
    // A row of the layout and what it became: a control, or a line drawn by its parent.
    struct Placed {
        const layout::Control* row;
        HWND handle;               // null for a line
        std::vector<Line>* lines;  // where a line is drawn
        Win32Panel* panel;         // a frame or picture
    };

    void buildControls();
    void placeControls();
    void moveFocus(bool backward);
    void restoreLayout();
    HFONT font(const layout::Font& font);
    RECT outer() const;
    void setOuter(const RECT& rect);
    POINT origin() const;  // the primary monitor's top left corner
    void screensChanged();

    const layout::Window& layout_;
    HWND hwnd_;
    int dpi_ = 96;
    DWORD style_, exStyle_;
    std::string title_;
    toolkit::AskedPlace asked_;
    toolkit::Screens seen_;  // the monitors as they were when the window last looked
    std::unique_ptr<PacedTitle> pacedTitle_;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::map<std::string, toolkit::Control*, std::less<>> controls_;
    std::map<std::string, toolkit::ScrollBar*, std::less<>> scrollBars_;
    std::map<std::string, HWND, std::less<>> handles_;
    std::vector<Placed> placed_;
    std::vector<HWND> focusOrder_;
    std::vector<Line> lines_;
    std::map<std::pair<std::string, double>, HFONT> fonts_;
    HBRUSH background_ = nullptr;
    HICON bigIcon_ = nullptr, smallIcon_ = nullptr;
    HWND firstFocus_ = nullptr;
    HWND lastFocus_ = nullptr;
    toolkit::Handler load_;
    toolkit::Handler closeRequest_;
    toolkit::FileHandler fileDrop_;
    bool open_ = false;
};

}  // namespace win32backend
