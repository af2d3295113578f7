/*
 * Wraps the native label, button and scroll bar, and a panel that paints itself as a frame or a
 * picture. Each constructor creates its child window at zero size and then attaches itself, after
 * which windowProcedure can pass it what the parent receives: command for clicks, scroll for the
 * bar, colours for a label. Captions and the bar's value are kept here as well as in the window,
 * and the setters update both.
 */
#include "toolkit/win32/win32_controls.h"

#include <algorithm>
#include <cwctype>

#include "text/wide.h"
#include "toolkit/tab_order.h"
#include "toolkit/win32/twips.h"

namespace win32backend {

using text::narrow;
using text::widen;

namespace {

// Placed by its window, at the window's DPI.
HWND createChild(const wchar_t* windowClass, HWND parent, const layout::Control& row, DWORD style,
                 DWORD exStyle) {
    if (layout::takesKeyboard(row)) {
        style |= WS_TABSTOP;
    }
    // The menu argument, which is the control's id for a child window, stays null: windowProcedure
    // tells controls apart by the handle in lParam, not by id.
    return CreateWindowExW(exStyle, windowClass, widen(row.caption).c_str(),
                           WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// "about-mark" is the bitmap resource ABOUT_MARK.
std::wstring resourceName(const char* picture) {
    std::wstring name = widen(picture);
    for (wchar_t& c : name) {
        c = c == L'-' ? L'_' : static_cast<wchar_t>(std::towupper(c));
    }
    return name;
}

}  // namespace

Win32Label::Win32Label(HWND parent, const layout::Control& row)
    : caption_(row.caption), background_(row.background), foreground_(row.foreground) {
    // SS_NOTIFY makes the whole rectangle take clicks, caption or not; SS_NOPREFIX shows a file
    // name with "&" in it as it is.
    DWORD style = SS_NOTIFY | SS_NOPREFIX;
    style |= row.align == layout::Align::Centre ? SS_CENTER : SS_LEFT;
    if (row.border) {
        style |= WS_BORDER;
    }
    hwnd_ = createChild(L"STATIC", parent, row, style, 0);
    // Only a solid colour needs a brush of its own; the default and transparent cases are settled
    // in colours.
    if (background_ != layout::kDefaultColour && background_ != layout::kTransparent) {
        brush_ = CreateSolidBrush(toColorRef(background_));
    }
    attach(hwnd_, this);
}

Win32Label::~Win32Label() {
    // The system does not free a brush returned for WM_CTLCOLORSTATIC, so the label keeps one for
    // its lifetime and deletes it here.
    if (brush_) {
        DeleteObject(brush_);
    }
}

void Win32Label::setCaption(std::string_view caption) {
    caption_.assign(caption);
    SetWindowTextW(hwnd_, widen(caption).c_str());
    if (background_ == layout::kTransparent) {
        // Nothing paints behind a transparent label but its parent: repaint that part of it.
        RECT rect;
        GetWindowRect(hwnd_, &rect);
        const HWND parent = GetParent(hwnd_);
        // A RECT is handled as two points, here taken from screen coordinates to the parent's
        // client coordinates, which RedrawWindow expects.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        // RDW_ERASE has the parent clear the old text, and RDW_ALLCHILDREN has the label itself,
        // and any sibling in that area, drawn again on top.
        RedrawWindow(parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

// A second click soon after the first arrives as a double click; it is still a click.
void Win32Label::command(WORD code) {
    if (code == STN_CLICKED || code == STN_DBLCLK) {
        click();
    }
}

// Runs each time the label is about to draw, as the device context does not keep these settings
// for the next time. The brush returned fills the background: a null brush leaves the parent's
// pixels showing, a solid one covers them.
HBRUSH Win32Label::colours(HDC dc) {
    if (foreground_ != layout::kDefaultColour) {
        SetTextColor(dc, toColorRef(foreground_));
    }
    if (background_ == layout::kTransparent) {
        SetBkMode(dc, TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    if (brush_) {
        SetBkColor(dc, toColorRef(background_));
        return brush_;
    }
    // With a text colour set, a brush has to be returned even for the default background: null
    // would send the message on to DefWindowProcW, which sets the system's colours over it. With
    // neither colour set, that is just what is wanted.
    return foreground_ != layout::kDefaultColour ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
}

Win32Button::Win32Button(HWND parent, const layout::Control& row) : caption_(row.caption) {
    hwnd_ = createChild(L"BUTTON", parent, row, BS_PUSHBUTTON, 0);
    attach(hwnd_, this);
}

void Win32Button::setCaption(std::string_view caption) {
    caption_.assign(caption);
    SetWindowTextW(hwnd_, widen(caption).c_str());
}

void Win32Button::command(WORD code) {
    if (code == BN_CLICKED) {
        click();
    }
}

void paintLines(HDC dc, const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        const HPEN pen = CreatePen(PS_SOLID, 1, line.colour);
        const HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, line.from.x, line.from.y, nullptr);
        LineTo(dc, line.to.x, line.to.y);
        // A line from (0,0) to (3,0) gets pixels 0 to 2 from LineTo and pixel 3 from here.
        SetPixel(dc, line.to.x, line.to.y, line.colour);  // LineTo leaves out the end point
        // A pen cannot be deleted while it is selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

Win32Panel::Win32Panel(HWND parent, const layout::Control& row)
    : kind_(row.kind), caption_(row.caption) {
    // WS_EX_CONTROLPARENT lets access keys reach the controls inside; a picture takes the
    // keyboard itself, as on the other backend.
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (row.kind == layout::Kind::Picture && row.border) {
        exStyle |= WS_EX_CLIENTEDGE;
    }
    hwnd_ = createChild(kPanelClass, parent, row, 0, exStyle);
    // If the resource is not found, bitmap_ stays null and paint leaves the picture out.
    if (row.picture) {
        bitmap_ = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                                  resourceName(row.picture).c_str(), IMAGE_BITMAP,
                                                  0, 0, LR_DEFAULTCOLOR));
    }
    attach(hwnd_, this);
}

Win32Panel::~Win32Panel() {
    if (bitmap_) {
        DeleteObject(bitmap_);
    }
}

void Win32Panel::setDpi(int dpi) {
    dpi_ = dpi;
    // paint scales by dpi_, so what is on screen is out of date once it changes.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Win32Panel::setCaption(std::string_view caption) {
    caption_.assign(caption);
    SetWindowTextW(hwnd_, widen(caption).c_str());
    // The caption is drawn by paint from caption_, so changing the window text alone would not
    // show.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

bool Win32Panel::message(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_SETFONT:
            // The panel has to remember the font itself, as DefWindowProcW does not store one for
            // it. The font stays its sender's: the destructor does not delete it.
            font_ = reinterpret_cast<HFONT>(wParam);
            result = 0;
            return true;
        case WM_GETFONT:
            result = reinterpret_cast<LRESULT>(font_);
            return true;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint also marks the area as painted; without it the system would keep sending
            // WM_PAINT.
            const HDC dc = BeginPaint(hwnd_, &ps);
            paint(dc);
            EndPaint(hwnd_, &ps);
            result = 0;
            return true;
        }
        case WM_LBUTTONUP:
            click();
            result = 0;
            return true;
        default:
            return false;
    }
}

// Paints from back to front: the face colour, then the bitmap or the frame with its caption, and
// last the lines, which therefore lie over everything else.
void Win32Panel::paint(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (kind_ == layout::Kind::Picture && bitmap_) {
        // Drawn at its own size in pixels of 96 DPI, as the layout's twips are.
        BITMAP info;
        GetObjectW(bitmap_, sizeof info, &info);
        const HDC source = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(source, bitmap_);
        // A bitmap 32 pixels wide is drawn 32 wide at 96 DPI and 48 wide at 144.
        StretchBlt(dc, 0, 0, MulDiv(info.bmWidth, dpi_, 96), MulDiv(info.bmHeight, dpi_, 96),
                   source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // The bitmap is released from the memory context before that is deleted, since a bitmap
        // can be selected into only one context at a time and the next paint selects it again.
        SelectObject(source, old);
        DeleteDC(source);
    }
    if (kind_ == layout::Kind::Frame) {
        const HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
        const std::wstring text = widen(caption_);
        SIZE extent = {0, 0};
        // Measured on a fixed letter rather than the caption, so that the border sits at the same
        // height when the caption is empty.
        GetTextExtentPoint32W(dc, L"M", 1, &extent);
        RECT border = client;
        // The top edge runs through the middle of the caption's line: with text 16 pixels high it
        // starts at 8.
        border.top += extent.cy / 2;
        DrawEdge(dc, &border, EDGE_ETCHED, BF_RECT);
        if (!text.empty()) {
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            // The opaque background wipes out the edge behind the letters, which leaves the gap in
            // the border. The edge must therefore be drawn before the text.
            SetBkMode(dc, OPAQUE);
            // 120 twips from either side is 8 pixels at 96 DPI and 12 at 144.
            RECT caption = {toPixels(120, dpi_), 0, client.right - toPixels(120, dpi_), extent.cy};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &caption,
                      DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
        SelectObject(dc, oldFont);
    }
    paintLines(dc, lines_);
}

Win32ScrollBar::Win32ScrollBar(HWND parent, const layout::Control& row)
    : range_(row.scroll), value_(row.scroll.value) {
    hwnd_ = createChild(L"SCROLLBAR", parent, row, SBS_HORZ, 0);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // No page size is set, so the thumb can travel all the way to the maximum.
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMin = range_.minimum;
    info.nMax = range_.maximum;
    info.nPos = value_;
    SetScrollInfo(hwnd_, SB_CTL, &info, FALSE);
    attach(hwnd_, this);
}

// Every change of value after construction passes through here, from the program or from the bar.
// With a range of 0 to 100, a page of 10 and a value of 95, paging right asks for 105 and gets
// 100; paging again changes nothing and the handler is not called. That early return also lets a
// handler set the same value again without calling itself endlessly.
void Win32ScrollBar::setValue(int value) {
    value = std::clamp(value, range_.minimum, range_.maximum);
    if (value == value_) {
        return;
    }
    // Stored before the handler runs, so that the handler reads the new value.
    value_ = value;
    SetScrollPos(hwnd_, SB_CTL, value_, TRUE);
    fire(change_);
}

// Dragging the thumb moves only the thumb; its release sets the value once.
void Win32ScrollBar::scroll(WPARAM request) {
    switch (LOWORD(request)) {
        case SB_LINELEFT:
            setValue(value_ - range_.smallChange);
            break;
        case SB_LINERIGHT:
            setValue(value_ + range_.smallChange);
            break;
        case SB_PAGELEFT:
            setValue(value_ - range_.largeChange);
            break;
        case SB_PAGERIGHT:
            setValue(value_ + range_.largeChange);
            break;
        case SB_LEFT:
            setValue(range_.minimum);
            break;
        case SB_RIGHT:
            setValue(range_.maximum);
            break;
        case SB_THUMBPOSITION: {
            // The message carries 16 bits of the position; wider ranges ask the bar.
            int position = HIWORD(request);
            // A position of 70000 would arrive as 4464, its low 16 bits.
            if (range_.maximum > 0xFFFF) {
                SCROLLINFO info = {};
                info.cbSize = sizeof info;
                info.fMask = SIF_TRACKPOS;
                GetScrollInfo(hwnd_, SB_CTL, &info);
                position = info.nTrackPos;
            }
            setValue(position);
            // setValue leaves the bar alone when the drag ends on the value it already had, so the
            // thumb is put in its place here in any case.
            SetScrollPos(hwnd_, SB_CTL, value_, TRUE);
            break;
        }
        default:  // SB_THUMBTRACK, SB_ENDSCROLL
            break;
    }
}

}  // namespace win32backend
