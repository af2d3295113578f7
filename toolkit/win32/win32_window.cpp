#include "toolkit/win32/win32_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <memory>
#include <type_traits>

#include <shellapi.h>

#include "text/wide.h"
#include "toolkit/tab_order.h"
#include "toolkit/win32/monitors.h"
#include "toolkit/win32/twips.h"

namespace win32backend {

using text::narrow;
using text::widen;

namespace {

[[noreturn]] void noSuch(const char* what, std::string_view name) {
    std::fprintf(stderr, "no %s named %.*s\n", what, static_cast<int>(name.size()), name.data());
    std::abort();
}

HICON loadIcon(const char* name, int metric) {
    std::wstring resource = widen(name);
    for (wchar_t& c : resource) {
        c = static_cast<wchar_t>(std::towupper(c));
    }
    const int size = GetSystemMetrics(metric);
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), resource.c_str(), IMAGE_ICON, size, size, 0));
}

// What a row of the layout becomes: a child window, and the interface handlers reach it by.
struct Made {
    std::unique_ptr<Node> node;
    HWND handle = nullptr;
    toolkit::Control* control = nullptr;
    toolkit::ScrollBar* scrollBar = nullptr;
    Win32Panel* panel = nullptr;  // a frame or picture, which holds controls and lines
};

template <class Child>
Made made(std::unique_ptr<Child> child) {
    Made result;
    result.handle = child->handle();
    if constexpr (std::is_base_of_v<toolkit::Control, Child>) {
        result.control = child.get();
    }
    if constexpr (std::is_base_of_v<toolkit::ScrollBar, Child>) {
        result.scrollBar = child.get();
    }
    if constexpr (std::is_same_v<Child, Win32Panel>) {
        result.panel = child.get();
    }
    result.node = std::move(child);
    return result;
}

// Every kind but a line, which its parent draws.
Made makeChild(HWND parent, const layout::Control& row) {
    switch (row.kind) {
        case layout::Kind::Frame:
        case layout::Kind::Picture:
            return made(std::make_unique<Win32Panel>(parent, row));
        case layout::Kind::Label:
            return made(std::make_unique<Win32Label>(parent, row));
        case layout::Kind::Button:
            return made(std::make_unique<Win32Button>(parent, row));
        case layout::Kind::ScrollBar:
            return made(std::make_unique<Win32ScrollBar>(parent, row));
        case layout::Kind::Line:
            break;
    }
    return {};
}

// The first file of a drop, named as the open-file dialog names its choice.
toolkit::FileChoice droppedFile(HDROP drop) {
    std::wstring path(DragQueryFileW(drop, 0, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    const std::size_t slash = path.find_last_of(L"\\/");
    return {narrow(path), narrow(slash == std::wstring::npos ? path : path.substr(slash + 1))};
}

}  // namespace

Win32Window::Win32Window(const layout::Window& layout, HWND owner, AlarmClock& clock)
    : layout_(layout),
      // A fixed border and a caption, but no system menu and so no buttons in the title bar.
      style_(WS_CAPTION | WS_CLIPSIBLINGS),
      // A window with nothing to type into, kept off the taskbar, leaves the keyboard with the
      // window that opened it.
      exStyle_(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT |
               (layout.showInTaskbar ? WS_EX_APPWINDOW : WS_EX_NOACTIVATE)) {
    // An owned window has no taskbar button of its own.
    hwnd_ = CreateWindowExW(exStyle_, kWindowClass, L"", style_, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                            layout.showInTaskbar ? nullptr : owner, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    attach(hwnd_, this);
    dpi_ = windowDpi(hwnd_);
    pacedTitle_ = std::make_unique<PacedTitle>(clock, hwnd_);
    if (layout.background != layout::kDefaultColour) {
        background_ = CreateSolidBrush(toColorRef(layout.background));
    }
    if (layout.icon) {
        bigIcon_ = loadIcon(layout.icon, SM_CXICON);
        smallIcon_ = loadIcon(layout.icon, SM_CXSMICON);
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    }
    buildControls();
    restoreLayout();
}

Win32Window::~Win32Window() {
    attach(hwnd_, nullptr);
    DestroyWindow(hwnd_);
    nodes_.clear();
    for (const auto& [key, font] : fonts_) {
        DeleteObject(font);
    }
    if (background_) {
        DeleteObject(background_);
    }
    for (HICON icon : {bigIcon_, smallIcon_}) {
        if (icon) {
            DestroyIcon(icon);
        }
    }
}

HFONT Win32Window::font(const layout::Font& font) {
    if (!font.family) {
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    const auto key = std::make_pair(std::string(font.family), font.points);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        return found->second;
    }
    const int height = -static_cast<int>(std::lround(font.points * dpi_ / 72.0));
    const HFONT created = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      DEFAULT_QUALITY, DEFAULT_PITCH, widen(font.family).c_str());
    fonts_.emplace(key, created);
    return created;
}

void Win32Window::buildControls() {
    std::map<std::string, Win32Panel*, std::less<>> panels;
    for (const layout::Control& row : layout_.controls) {
        Win32Panel* parent = row.parent ? panels.at(row.parent) : nullptr;
        if (row.kind == layout::Kind::Line) {
            placed_.push_back({&row, nullptr, parent ? &parent->lines() : &lines_, nullptr});
            continue;
        }
        Made child = makeChild(parent ? parent->handle() : hwnd_, row);
        if (child.control) {
            controls_[row.name] = child.control;
        }
        if (child.scrollBar) {
            scrollBars_[row.name] = child.scrollBar;
        }
        if (child.panel) {
            panels[row.name] = child.panel;
        }
        handles_[row.name] = child.handle;
        placed_.push_back({&row, child.handle, nullptr, child.panel});
        // Later rows lie on top of earlier ones where they overlap, and take the clicks there.
        SetWindowPos(child.handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        nodes_.push_back(std::move(child.node));
    }
    // The keyboard goes round in tab order, whatever the stacking (see moveFocus).
    for (const layout::Control* row : layout::tabOrder(layout_)) {
        focusOrder_.push_back(handles_.at(row->name));
    }
    if (!focusOrder_.empty()) {
        firstFocus_ = focusOrder_.front();
    }
    placeControls();
}

// Puts every control where its row says, in pixels at the window's DPI, with its font at that DPI.
void Win32Window::placeControls() {
    std::map<std::pair<std::string, double>, HFONT> oldFonts;
    oldFonts.swap(fonts_);
    lines_.clear();
    for (const Placed& placed : placed_) {
        if (placed.panel) {
            placed.panel->lines().clear();
            placed.panel->setDpi(dpi_);
        }
    }
    const auto px = [&](int twips) { return toPixels(twips, dpi_); };
    for (const Placed& placed : placed_) {
        const layout::Control& row = *placed.row;
        if (!placed.handle) {
            placed.lines->push_back({{px(row.left), px(row.top)},
                                     {px(row.width), px(row.height)},
                                     toColorRef(row.foreground)});
            continue;
        }
        SetWindowPos(placed.handle, nullptr, px(row.left), px(row.top), px(row.width),
                     px(row.height), SWP_NOZORDER | SWP_NOACTIVATE);
        const layout::Font& chosen = row.font.family ? row.font : layout_.font;
        SendMessageW(placed.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font(chosen)), TRUE);
    }
    for (const auto& [key, old] : oldFonts) {
        DeleteObject(old);
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Tab and Shift+Tab go round the controls that take the keyboard in their layout's tab order, as
// on the other backend, rather than in the order the controls are stacked.
void Win32Window::moveFocus(bool backward) {
    if (focusOrder_.empty()) {
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(focusOrder_.size());
    const auto at = std::find(focusOrder_.begin(), focusOrder_.end(), GetFocus());
    std::ptrdiff_t index =
        at == focusOrder_.end() ? (backward ? 0 : count - 1) : at - focusOrder_.begin();
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        index = (index + (backward ? count - 1 : 1)) % count;
        const HWND next = focusOrder_[static_cast<std::size_t>(index)];
        if (IsWindowVisible(next) && IsWindowEnabled(next)) {
            SetFocus(next);
            return;
        }
    }
}

// A window that opens is laid out afresh, as a new one would be.
void Win32Window::restoreLayout() {
    setTitle(layout_.title);
    RECT rect = {0, 0, toPixels(layout_.clientWidth, dpi_), toPixels(layout_.clientHeight, dpi_)};
    outerRectForDpi(rect, style_, exStyle_, dpi_);
    const POINT corner = origin();
    SetWindowPos(hwnd_, nullptr, corner.x + toPixels(layout_.left, dpi_),
                 corner.y + toPixels(layout_.top, dpi_), rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    asked_ = {};
    lastFocus_ = nullptr;
}

void Win32Window::setTitle(std::string_view title) {
    title_.assign(title);
    pacedTitle_->set(title);
}

// While minimized the window keeps the place it is restored to; that is its geometry.
RECT Win32Window::outer() const {
    if (IsIconic(hwnd_)) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        GetWindowPlacement(hwnd_, &placement);
        return placement.rcNormalPosition;
    }
    RECT rect;
    GetWindowRect(hwnd_, &rect);
    return rect;
}

void Win32Window::setOuter(const RECT& rect) {
    if (IsIconic(hwnd_)) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        GetWindowPlacement(hwnd_, &placement);
        placement.rcNormalPosition = rect;
        SetWindowPlacement(hwnd_, &placement);
        return;
    }
    SetWindowPos(hwnd_, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

POINT Win32Window::origin() const {
    const toolkit::Rect primary = monitors().front();
    return {primary.left, primary.top};
}

int Win32Window::left() const {
    return toTwips(outer().left - origin().x, dpi_);
}

int Win32Window::top() const {
    return toTwips(outer().top - origin().y, dpi_);
}

int Win32Window::width() const {
    const RECT rect = outer();
    return toTwips(rect.right - rect.left, dpi_);
}

int Win32Window::height() const {
    const RECT rect = outer();
    return toTwips(rect.bottom - rect.top, dpi_);
}

void Win32Window::setLeft(int twips) {
    asked_.left = twips;
    RECT rect = outer();
    OffsetRect(&rect, origin().x + toPixels(twips, dpi_) - rect.left, 0);
    setOuter(rect);
}

void Win32Window::setTop(int twips) {
    asked_.top = twips;
    RECT rect = outer();
    OffsetRect(&rect, 0, origin().y + toPixels(twips, dpi_) - rect.top);
    setOuter(rect);
}

void Win32Window::setWidth(int twips) {
    asked_.width = twips;
    RECT rect = outer();
    rect.right = rect.left + toPixels(twips, dpi_);
    setOuter(rect);
}

void Win32Window::setHeight(int twips) {
    RECT rect = outer();
    rect.bottom = rect.top + toPixels(twips, dpi_);
    setOuter(rect);
}

// The shell offers the window dragged files only, so the cursor refuses anything else.
void Win32Window::onFileDrop(toolkit::FileHandler handler) {
    fileDrop_ = std::move(handler);
    DragAcceptFiles(hwnd_, fileDrop_ ? TRUE : FALSE);
}

void Win32Window::minimize() {
    ShowWindow(hwnd_, SW_MINIMIZE);
}

bool Win32Window::minimized() const {
    return IsIconic(hwnd_);
}

void Win32Window::show() {
    if (!open_) {
        seen_ = monitors();
        restoreLayout();
        fire(load_);
        open_ = true;
        ShowWindow(hwnd_, layout_.showInTaskbar ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
        if (firstFocus_) {
            SetFocus(firstFocus_);
        }
        return;
    }
    ShowWindow(hwnd_, layout_.showInTaskbar ? SW_SHOW : SW_SHOWNA);
}

void Win32Window::close() {
    if (!open_) {
        return;
    }
    open_ = false;
    ShowWindow(hwnd_, SW_HIDE);
}

// The display changed (its resolution, a monitor that came or went, another primary): an open
// window keeps to the monitors as toolkit::refit says.
void Win32Window::screensChanged() {
    if (!open_) {
        return;
    }
    const toolkit::Screens now = monitors();
    const RECT rect = outer();
    const toolkit::Rect place{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    const bool acrossTop = asked_.acrossTop(toTwips(seen_.front().width, systemDpi()));
    const toolkit::Refit refit = toolkit::refit(place, acrossTop, seen_, now);
    seen_ = now;
    toolkit::place(*this, refit, toTwips(now.front().width, systemDpi()),
                   toTwips(now.front().height, systemDpi()));
}

bool Win32Window::keyDown(WPARAM key) {
    const auto held = [](int which) { return (GetKeyState(which) & 0x8000) != 0; };
    if (key != VK_TAB || held(VK_CONTROL) || held(VK_MENU)) {
        return false;
    }
    moveFocus(held(VK_SHIFT));
    return true;
}

toolkit::Control& Win32Window::control(std::string_view name) {
    const auto found = controls_.find(name);
    if (found == controls_.end()) {
        noSuch("control", name);
    }
    return *found->second;
}

toolkit::ScrollBar& Win32Window::scrollBar(std::string_view name) {
    const auto found = scrollBars_.find(name);
    if (found == scrollBars_.end()) {
        noSuch("scroll bar", name);
    }
    return *found->second;
}

HWND Win32Window::controlHandle(std::string_view name) const {
    const auto found = handles_.find(name);
    if (found == handles_.end()) {
        noSuch("control", name);
    }
    return found->second;
}

bool Win32Window::message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_CLOSE:
            // Asked by the user or the system: the handler decides, the window stays.
            fire(closeRequest_);
            result = 0;
            return true;
        case WM_DROPFILES: {
            const HDROP drop = reinterpret_cast<HDROP>(wParam);
            const bool any = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0;
            const toolkit::FileChoice file = any ? droppedFile(drop) : toolkit::FileChoice{};
            DragFinish(drop);
            // A window that a modal dialog has disabled takes no drop, as it takes no click.
            if (any && fileDrop_ && IsWindowEnabled(hwnd_) && !programEnded) {
                fileDrop_(file);
            }
            result = 0;
            return true;
        }
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd_, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client,
                     background_ ? background_ : GetSysColorBrush(COLOR_BTNFACE));
            result = 1;
            return true;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(hwnd_, &ps);
            paintLines(dc, lines_);
            EndPaint(hwnd_, &ps);
            result = 0;
            return true;
        }
        case WM_ACTIVATE:
            // The control that had the keyboard gets it back when the window is active again.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(hwnd_, focus)) {
                    lastFocus_ = focus;
                }
            }
            return false;
        case WM_DPICHANGED: {
            // Moved to a monitor of another DPI: the same twips in its pixels, in the place the
            // system suggests.
            dpi_ = HIWORD(wParam);
            placeControls();
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            result = 0;
            return true;
        }
        case WM_DISPLAYCHANGE:
            screensChanged();
            return false;
        case WM_SETFOCUS: {
            const HWND target = lastFocus_ ? lastFocus_ : firstFocus_;
            if (target) {
                SetFocus(target);
            }
            result = 0;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace win32backend
