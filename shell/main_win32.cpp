#include <windows.h>

#include "shell/form1.h"
#include "toolkit/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    win32backend::Win32Platform platform;
    Form1 form(platform);
    form.Show();
    return platform.run();
}
