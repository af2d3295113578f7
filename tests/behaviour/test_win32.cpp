// What only the Win32 backend has: the dialog's filter form, window styles and the end of the
// message loop.
#include <gtest/gtest.h>
#include <windows.h>

#include "shell/form1.h"
#include "shell/win32/win32_file_dialog.h"
#include "shell/win32/win32_platform.h"
#include "shell/win32/win32_window.h"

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

}  // namespace
