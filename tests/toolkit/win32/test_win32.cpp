// What only the Win32 backend has: the dialog's filter form, window styles and the end of the
// message loop.
#include <direct.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <vector>

#include "shell/command_line.h"
#include "shell/form1.h"
#include "shell/form1_layout.h"
#include "tests/behaviour/fast_and_slow_timers.h"
#include "text/wide.h"
#include "toolkit/win32/alarm_clock.h"
#include "toolkit/win32/twips.h"
#include "toolkit/win32/win32_file_dialog.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_window.h"

namespace {

using win32backend::Win32Window;

TEST(Win32, TheFilterTakesTheDialogsNulSeparatedForm) {
    using namespace std::string_literals;
    const std::pair<const char*, std::wstring> cases[] = {
        {"テキスト (*.txt;*.doc)|*.txt;*.doc|すべて (*.*)|*.*|",
         L"テキスト (*.txt;*.doc)\0*.txt;*.doc\0すべて (*.*)\0*.*\0\0"s},
        {"A|*.a", L"A\0*.a\0\0"s},  // no closing bar
    };
    for (const auto& [filter, expected] : cases) {
        EXPECT_EQ(win32backend::toDialogFilter(filter), expected) << filter;
    }
}

// Named before the start-up changes the current drive: a relative name counts from the current
// folder, and the name is UTF-8 whatever the ANSI code page.
TEST(Win32, AFileOnTheCommandLineIsNamedByItsFullPath) {
    std::wstring here(MAX_PATH, L'\0');
    here.resize(GetCurrentDirectoryW(static_cast<DWORD>(here.size()), here.data()));
    if (here.back() != L'\\') {
        here += L'\\';
    }
    const toolkit::FileChoice file = commandLineFile("メモ\\日記.txt");
    EXPECT_EQ(file.fileName, text::narrow(here) + "メモ\\日記.txt");
    EXPECT_EQ(file.fileTitle, "日記.txt");
}

TEST(Win32, TheMainWindowHasATaskbarButtonAndTheStripWindowNone) {
    win32backend::Win32Platform platform;
    Form1 form(platform);
    const HWND main = static_cast<Win32Window&>(*form.window).handle();
    const HWND strip = static_cast<Win32Window&>(*form.Strip.window).handle();

    const LONG_PTR mainStyle = GetWindowLongPtrW(main, GWL_STYLE);
    EXPECT_TRUE(mainStyle & WS_CAPTION);
    EXPECT_FALSE(mainStyle & (WS_SYSMENU | WS_THICKFRAME));  // no buttons, not resizable
    EXPECT_TRUE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(GetWindow(main, GW_OWNER), nullptr);

    EXPECT_FALSE(GetWindowLongPtrW(strip, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW));
    const HWND owner = GetWindow(strip, GW_OWNER);
    ASSERT_NE(owner, nullptr);  // an owned window stays off the taskbar
    EXPECT_FALSE(IsWindowVisible(owner));
}

TEST(Win32, TheProgramsFolderSetsOnlyTheCurrentDrive) {
    win32backend::Win32Platform platform;
    const std::string folder = platform.programFolder();
    ASSERT_GE(folder.size(), 2u);
    ASSERT_EQ(folder[1], ':');
    const int drive = std::toupper(static_cast<unsigned char>(folder[0])) - 'A' + 1;
    // The drive keeps the directory it had; only the current drive changes.
    ASSERT_EQ(_chdir((folder.substr(0, 2) + "\\").c_str()), 0);
    ASSERT_EQ(_chdrive(3), 0);  // C:
    platform.setCurrentDrive(folder);
    EXPECT_EQ(_getdrive(), drive);
    char cwd[MAX_PATH] = {};
    ASSERT_NE(_getcwd(cwd, MAX_PATH), nullptr);
    EXPECT_EQ(std::string(cwd), folder.substr(0, 2) + "\\");

    ASSERT_EQ(_chdrive(3), 0);
    platform.setCurrentDrive("\\\\server\\share\\folder");  // no drive letter: no change
    EXPECT_EQ(_getdrive(), 3);
}

TEST(Win32, NoHandlerRunsOnceTheProgramHasEnded) {
    win32backend::Win32Platform platform;
    std::unique_ptr<toolkit::Timer> timer = platform.createTimer(1);
    int ticks = 0;
    timer->onTick([&] {
        if (++ticks == 3) {
            platform.endProgram();
        }
    });
    timer->setEnabled(true);
    EXPECT_EQ(platform.run(), 0);  // returns once the program ends
    platform.processEvents();
    Sleep(50);
    platform.processEvents();
    EXPECT_EQ(ticks, 3);
}

// A modal loop (the open-file dialog, moving a window) waits for messages only, not on the
// timers' clock; ticks must still come there, and catch up to the clock: between two ticks of a
// 50 ms timer, 50 of a 1 ms one.
TEST(Win32, TimersKeepTickingWhileAModalLoopRuns) {
    win32backend::Win32Platform platform;
    FastAndSlowTimers timers(platform);
    const UINT_PTR giveUp = SetTimer(nullptr, 0, 10000, nullptr);
    MSG message;
    while (timers.between.size() < 5 && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr) {
            break;
        }
        DispatchMessageW(&message);
    }
    KillTimer(nullptr, giveUp);
    // One late dispatch may catch up several slow ticks at once, so there may be more than five.
    ASSERT_GE(timers.between.size(), 5u);
    EXPECT_EQ(timers.between, std::vector<int>(timers.between.size(), 50));
}

// Systems that refuse high-resolution waitable timers get a plain one; alarms ring on it alike.
TEST(Win32, AlarmsRingOnTheStandardClockToo) {
    struct Counter final : win32backend::Alarm {
        int rings = 0;
        void ring() override { ++rings; }
    } counter;
    const HWND backstop = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                          GetModuleHandleW(nullptr), nullptr);
    win32backend::AlarmClock clock(backstop, win32backend::Resolution::Standard);
    EXPECT_EQ(clock.resolution(), win32backend::Resolution::Standard);
    for (int round = 1; round <= 3; ++round) {
        clock.set(counter, win32backend::Clock::now() + std::chrono::milliseconds(1));
        ASSERT_EQ(WaitForSingleObject(clock.handle(), 5000), WAIT_OBJECT_0);
        clock.ringDue();
        EXPECT_EQ(counter.rings, round);
    }
    clock.set(counter, win32backend::Clock::now() + std::chrono::milliseconds(200));
    clock.cancel(counter);
    EXPECT_EQ(WaitForSingleObject(clock.handle(), 400), static_cast<DWORD>(WAIT_TIMEOUT));
    DestroyWindow(backstop);
}

// Twips are converted at the DPI of the window's monitor: the client area is the layout's at any
// DPI, the outer size adds the system's frame at that DPI, and geometry set in twips is that many
// of the monitor's pixels. scripts/test-windows runs this at 96 and at 144 DPI.
TEST(Win32, TwipsAreTheMonitorsPixelsAtItsDpi) {
    win32backend::Win32Platform platform;
    Form1 form(platform);
    form.Show();
    const HWND main = static_cast<Win32Window&>(*form.window).handle();
    const int dpi = win32backend::windowDpi(main);
    const int pixel = (1440 + dpi - 1) / dpi;
    RECT expected = {0, 0, MulDiv(form1Layout().clientWidth, dpi, 1440),
                     MulDiv(form1Layout().clientHeight, dpi, 1440)};
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, expected.right) << dpi << " DPI";
    EXPECT_EQ(client.bottom, expected.bottom) << dpi << " DPI";
    win32backend::outerRectForDpi(expected, static_cast<DWORD>(GetWindowLongPtrW(main, GWL_STYLE)),
                                  static_cast<DWORD>(GetWindowLongPtrW(main, GWL_EXSTYLE)), dpi);
    EXPECT_NEAR(form.window->width(), MulDiv(expected.right - expected.left, 1440, dpi), pixel);
    EXPECT_NEAR(form.window->height(), MulDiv(expected.bottom - expected.top, 1440, dpi), pixel);

    form.window->setLeft(3000);
    form.window->setTop(2400);
    form.window->setWidth(4500);
    form.window->setHeight(4600);
    RECT outer;
    GetWindowRect(main, &outer);
    EXPECT_EQ(outer.left, MulDiv(3000, dpi, 1440));
    EXPECT_EQ(outer.top, MulDiv(2400, dpi, 1440));
    EXPECT_EQ(outer.right - outer.left, MulDiv(4500, dpi, 1440));
    EXPECT_EQ(outer.bottom - outer.top, MulDiv(4600, dpi, 1440));
    EXPECT_NEAR(form.window->left(), 3000, pixel);
    EXPECT_NEAR(form.window->top(), 2400, pixel);
    EXPECT_NEAR(form.window->width(), 4500, pixel);
    EXPECT_NEAR(form.window->height(), 4600, pixel);
}

// Moved to a monitor of another DPI, the window takes the place the system suggests, and its
// controls and fonts are laid out afresh in that monitor's pixels.
TEST(Win32, AWindowMovedToAnotherDpiKeepsItsTwips) {
    win32backend::Win32Platform platform;
    Form1 form(platform);
    form.Show();
    Win32Window& window = static_cast<Win32Window&>(*form.window);
    const int dpi = win32backend::windowDpi(window.handle());
    const int width = window.width(), height = window.height();
    RECT outer;
    GetWindowRect(window.handle(), &outer);
    RECT suggested = {outer.left, outer.top, outer.left + MulDiv(outer.right - outer.left, 2, 1),
                      outer.top + MulDiv(outer.bottom - outer.top, 2, 1)};
    SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(dpi * 2, dpi * 2),
                 reinterpret_cast<LPARAM>(&suggested));
    const int pixel = (1440 + dpi * 2 - 1) / (dpi * 2);
    EXPECT_NEAR(window.width(), width, pixel);
    EXPECT_NEAR(window.height(), height, pixel);
    RECT bar;
    GetWindowRect(window.controlHandle(form1_controls::HScroll1), &bar);
    EXPECT_EQ(bar.right - bar.left, MulDiv(1905, dpi * 2, 1440));
    const auto font = reinterpret_cast<HFONT>(
        SendMessageW(window.controlHandle(form1_controls::Label2), WM_GETFONT, 0, 0));
    LOGFONTW logFont = {};
    ASSERT_TRUE(GetObjectW(font, sizeof logFont, &logFont));
    EXPECT_EQ(logFont.lfHeight, -std::lround(9.75 * dpi * 2 / 72));  // 9.75 pt at the new DPI
}

// The manifest linked into every program of this backend: per-monitor v2 DPI awareness and the
// visual styles of Common Controls 6.
TEST(Win32, TheManifestMakesTheProgramPerMonitorAwareWithVisualStyles) {
    using GetContext = HANDLE(WINAPI*)();
    using GetAwareness = int(WINAPI*)(HANDLE);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto current = reinterpret_cast<GetContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto awareness = reinterpret_cast<GetAwareness>(reinterpret_cast<void (*)()>(
        GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(current && awareness);
    constexpr int kPerMonitorAware = 2;  // Wine reports v2 as this too
    EXPECT_EQ(awareness(current()), kPerMonitorAware);

    // The process's activation context sends comctl32.dll to the version 6 assembly.
    ACTCTX_SECTION_KEYED_DATA found = {};
    found.cbSize = sizeof found;
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                         L"comctl32.dll", &found));
}

}  // namespace
