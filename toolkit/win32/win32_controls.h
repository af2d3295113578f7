// The controls of a laid-out window: system BUTTON, STATIC and SCROLLBAR windows, and panels
// of this backend's own for frames and pictures.
#pragma once

#include <string>
#include <vector>

#include "toolkit/layout.h"
#include "toolkit/toolkit.h"
#include "toolkit/win32/node.h"

namespace win32backend {

inline constexpr wchar_t kPanelClass[] = L"PerimoPanel";

class Win32Label final : public toolkit::Control, public Node {
public:
    Win32Label(HWND parent, const layout::Control& row);
    ~Win32Label() override;
    HWND handle() const { return hwnd_; }
    std::string caption() const override { return caption_; }
    void setCaption(std::string_view caption) override;
    void onClick(toolkit::Handler handler) override { click_ = std::move(handler); }
    void click() override { fire(click_); }
    void command(WORD code) override;
    HBRUSH colours(HDC dc) override;

private:
    HWND hwnd_;
    std::string caption_;
    layout::Colour background_, foreground_;
    HBRUSH brush_ = nullptr;
    toolkit::Handler click_;
};

class Win32Button final : public toolkit::Control, public Node {
public:
    Win32Button(HWND parent, const layout::Control& row);
    HWND handle() const { return hwnd_; }
    std::string caption() const override { return caption_; }
    void setCaption(std::string_view caption) override;
    void onClick(toolkit::Handler handler) override { click_ = std::move(handler); }
    void click() override { fire(click_); }
    void command(WORD code) override;

private:
    HWND hwnd_;
    std::string caption_;
    toolkit::Handler click_;
};

// A straight line drawn by its parent, in the parent's pixels.
struct Line {
    POINT from, to;
    COLORREF colour;
};

void paintLines(HDC dc, const std::vector<Line>& lines);

// A frame (etched border with its caption) or a picture (a bitmap resource); either holds
// controls of its own and lines.
class Win32Panel final : public toolkit::Control, public Node {
public:
    Win32Panel(HWND parent, const layout::Control& row);
    ~Win32Panel() override;
    HWND handle() const { return hwnd_; }
    std::vector<Line>& lines() { return lines_; }
    // The DPI its caption and picture are drawn at.
    void setDpi(int dpi);

    std::string caption() const override { return caption_; }
    void setCaption(std::string_view caption) override;
    void onClick(toolkit::Handler handler) override { click_ = std::move(handler); }
    void click() override { fire(click_); }
    bool message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void paint(HDC dc);

    HWND hwnd_;
    layout::Kind kind_;
    std::string caption_;
    HBITMAP bitmap_ = nullptr;
    HFONT font_ = nullptr;  // owned by the window
    int dpi_ = 96;
    std::vector<Line> lines_;
    toolkit::Handler click_;
};

class Win32ScrollBar final : public toolkit::ScrollBar, public Node {
public:
    Win32ScrollBar(HWND parent, const layout::Control& row);
    HWND handle() const { return hwnd_; }
    int value() const override { return value_; }
    void setValue(int value) override;
    void onChange(toolkit::Handler handler) override { change_ = std::move(handler); }
    void scroll(WPARAM request) override;

private:
    HWND hwnd_;
    layout::ScrollRange range_;
    int value_;
    toolkit::Handler change_;
};

}  // namespace win32backend
