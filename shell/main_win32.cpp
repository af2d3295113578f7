#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/program.h"
#include "text/wide.h"
#include "toolkit/win32/win32_platform.h"

namespace {

std::vector<std::string> arguments() {
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; list && i < count; ++i) {
        result.push_back(text::narrow(list[i]));
    }
    LocalFree(list);
    return result;
}

bool writeTo(HANDLE handle, const std::string& text) {
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = text::widen(text);
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) &&
               written == wide.size();
    }
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

// A program started with somewhere to write (a console, a file, a pipe) writes the text there, as
// a console program would; one started from the desktop shows it in a message box. False when it
// could not be written.
bool show(DWORD stream, const std::string& text, UINT icon) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle && handle != INVALID_HANDLE_VALUE) {
        return writeTo(handle, text);
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            const bool written = writeTo(console, text);
            CloseHandle(console);
            return written;
        }
    }
    MessageBoxW(nullptr, text::widen(text).c_str(), L"perimo", MB_OK | icon);
    return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const CommandLine line = parseCommandLine(arguments());
    const auto answer = [](const std::string& text, bool isError) {
        return show(isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, text,
                    isError ? MB_ICONERROR : MB_ICONINFORMATION);
    };
    if (const std::optional<int> code = answerCommandLine(line, answer)) {
        return *code;
    }
    // Named before the start-up changes the current drive, against which a relative path counts.
    std::optional<toolkit::FileChoice> file;
    if (line.file) {
        file = commandLineFile(*line.file);
    }
    win32backend::Win32Platform platform;
    return runMainWindow(platform, file);
}
