// Runs perimo.exe the way a user would: waits for its start-up title, sets the speed, picks a
// Shift_JIS file through the real open-file dialog, watches the ticker's frames in the title,
// and exits with the exit button. Then starts it with the file on its command line, and asks it
// for help, its version and an option it does not know, with its output going to pipes.
// Usage: perimo_e2e <perimo.exe> <text file>
//        perimo_e2e --first-title <perimo.exe> <text file> <its text>
// The second starts the program with the file on its command line and checks the first title of
// its run: the text from its start, or from a character or two on where a tick came first.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kFileNameBox = 0x47C;     // cmb13: the dialog's file name box
constexpr int kOldFileNameBox = 0x480;  // edt1, in dialogs of the older kind
constexpr int kFilterBox = 0x470;       // cmb1: the list of file types

struct Run {
    DWORD process = 0;
    HWND main = nullptr;
};

std::string utf8(const std::wstring& text) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), length, nullptr, nullptr);
    bytes.resize(bytes.size() - 1);
    return bytes;
}

// The text may grow between asking its length and reading it (a title going from rest to a
// run); a read that fills the buffer is read again in a bigger one.
std::wstring textOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 64, L'\0');
    for (;;) {
        const int read = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
        if (static_cast<std::size_t>(read) + 1 < text.size()) {
            text.resize(static_cast<std::size_t>(read));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

bool waitFor(const std::function<bool()>& done, DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (!done()) {
        if (GetTickCount64() >= end) {
            return false;
        }
        Sleep(2);
    }
    return true;
}

struct TopLevelSearch {
    DWORD process;
    const wchar_t* windowClass;
    HWND found;
};

BOOL CALLBACK matchTopLevel(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TopLevelSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.process && IsWindowVisible(window) &&
        classOf(window) == search.windowClass) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND topLevel(DWORD process, const wchar_t* windowClass) {
    TopLevelSearch search = {process, windowClass, nullptr};
    EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct ChildSearch {
    const std::function<bool(HWND)>* match;
    HWND found;
};

BOOL CALLBACK matchChild(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<ChildSearch*>(data);
    if ((*search.match)(window)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND child(HWND parent, const std::function<bool(HWND)>& match) {
    ChildSearch search = {&match, nullptr};
    EnumChildWindows(parent, matchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND childWithText(HWND parent, const wchar_t* text) {
    return child(parent, [&](HWND window) { return textOf(window) == text; });
}

bool check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    std::fflush(stdout);
    return ok;
}

// Starts the program with the command line; on failure says what it tried and why.
bool start(const std::wstring& program, std::wstring command, STARTUPINFOW& startup,
           PROCESS_INFORMATION& process, BOOL inheritHandles = FALSE) {
    if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, inheritHandles, 0,
                       nullptr, nullptr, &startup, &process)) {
        return true;
    }
    const DWORD error = GetLastError();
    std::printf("  CreateProcessW(\"%s\", \"%s\") failed: GetLastError() = %lu\n",
                utf8(program).c_str(), utf8(command).c_str(), static_cast<unsigned long>(error));
    return false;
}

// The frames the ticker shows: the text from each character on, then the resting title.
std::vector<std::wstring> expectedFrames(const std::wstring& text) {
    std::vector<std::wstring> frames;
    for (std::size_t i = 0; i < text.size(); ++i) {
        frames.push_back(text.substr(i));
    }
    frames.push_back(L"ペリモ");
    return frames;
}

// Two timers step the same text, so a frame may pass too fast to be seen; the frames seen
// must still come in order, none skipped by more than one, and end at rest.
bool framesInOrder(const std::vector<std::wstring>& seen, const std::vector<std::wstring>& all) {
    std::size_t next = 0;
    for (const std::wstring& frame : seen) {
        std::size_t at = next;
        while (at < all.size() && all[at] != frame) {
            ++at;
        }
        if (at == all.size() || at > next + 1) {
            std::printf("  unexpected frame: %s\n", utf8(frame).c_str());
            return false;
        }
        next = at + 1;
    }
    return next == all.size();
}

// What perimo.exe wrote and its exit code, run with pipes for its output and no window wanted.
struct Answer {
    DWORD code = 1;
    std::string out, err;
};

std::string readAll(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        text.append(buffer, read);
    }
    return text;
}

Answer ask(const std::wstring& program, const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process = {};
    std::wstring command = L"\"" + program + L"\" " + arguments;
    Answer answer;
    if (start(program, command, startup, process, TRUE)) {
        CloseHandle(outWrite);
        CloseHandle(errWrite);
        // Small texts: they fit the pipes, so reading one to its end cannot hold up the other.
        answer.out = readAll(outRead);
        answer.err = readAll(errRead);
        if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 1);
        }
        GetExitCodeProcess(process.hProcess, &answer.code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        CloseHandle(outWrite);
        CloseHandle(errWrite);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return answer;
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// Help, the version and an unknown option, as a console program answers them.
bool checkOptions(const std::wstring& program) {
    bool ok = true;
    const Answer version = ask(program, L"--version");
    ok &= check(version.code == 0 && startsWith(version.out, "perimo ") && version.err.empty(),
                "--version writes the version and exits 0");
    const Answer help = ask(program, L"--help");
    ok &= check(help.code == 0 && startsWith(help.out, "Usage: perimo ") &&
                    help.out.find("several files, the first") != std::string::npos,
                "--help writes the usage and exits 0");
    const Answer wrong = ask(program, L"--no-such-option");
    ok &= check(wrong.code == 2 && wrong.out.empty() &&
                    startsWith(wrong.err, "perimo: unrecognized option '--no-such-option'\n"),
                "an unknown option is a usage error: exit code 2");
    return ok;
}

// Started with the file (the first of two) on its command line, the program shows its name and
// runs its text.
bool checkCommandLineFile(const std::wstring& program, const std::wstring& file) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring command = L"\"" + program + L"\" \"" + file + L"\" other.txt";
    if (!start(program, command, startup, process)) {
        return check(false, "perimo.exe starts with a file");
    }
    HWND main = nullptr;
    bool ok = check(waitFor(
                        [&] {
                            main = topLevel(process.dwProcessId, L"PerimoWindow");
                            return main && childWithText(main, L"shift_jis.txt") &&
                                   textOf(main) != L"ペリモ";
                        },
                        20000),
                    "a file on the command line is shown by its name and runs");
    if (main) {
        PostMessageW(childWithText(main, L"終了(&X)"), BM_CLICK, 0, 0);
    }
    DWORD code = 1;
    ok &= check(WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0 &&
                    GetExitCodeProcess(process.hProcess, &code) && code == 0,
                "the exit button ends it");
    if (!ok) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ok;
}

// The first titles of the run of a file given on the command line are frames of its text.
int checkFirstTitle(const std::wstring& program, const std::wstring& file,
                    const std::wstring& text) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring command = L"\"" + program + L"\" \"" + file + L"\"";
    if (!start(program, command, startup, process)) {
        return check(false, "perimo.exe starts with a file") ? 0 : 1;
    }
    HWND main = nullptr;
    std::wstring title;
    waitFor(
        [&] {
            main = topLevel(process.dwProcessId, L"PerimoWindow");
            title = main ? textOf(main) : L"";
            return main && !title.empty() && title != L"ペリモ";
        },
        20000);
    const std::vector<std::wstring> frames = expectedFrames(text);
    const bool isFrame =
        std::find(frames.begin(), frames.begin() + std::min<std::size_t>(3, frames.size()),
                  title) != frames.begin() + std::min<std::size_t>(3, frames.size());
    std::printf("  first title: %s\n", utf8(title).c_str());
    const bool ok = check(isFrame, "the first title is the file's text");
    if (main) {
        PostMessageW(childWithText(main, L"終了(&X)"), BM_CLICK, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ok ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 5 && std::wstring(argv[1]) == L"--first-title") {
        return checkFirstTitle(argv[2], argv[3], argv[4]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: perimo_e2e <perimo.exe> <text file>\n");
        return 2;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    if (!start(argv[1], command, startup, process)) {
        return check(false, "perimo.exe starts") ? 0 : 1;
    }
    bool ok = true;
    HWND main = nullptr;
    ok &= check(waitFor(
                    [&] {
                        main = topLevel(process.dwProcessId, L"PerimoWindow");
                        return main && textOf(main) == L"ペリモ";
                    },
                    20000),
                "the main window opens with the title ペリモ");
    if (!ok) {
        TerminateProcess(process.hProcess, 1);
        return 1;
    }

    // The speed bar dragged to 500 ms.
    const HWND bar = child(main, [](HWND window) { return classOf(window) == L"ScrollBar"; });
    SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500),
                 reinterpret_cast<LPARAM>(bar));

    PostMessageW(childWithText(main, L"選択(&S)"), BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    ok &= check(waitFor([&] { return (dialog = topLevel(process.dwProcessId, L"#32770")); }, 20000),
                "the open-file dialog opens");
    if (dialog) {
        const HWND filters = GetDlgItem(dialog, kFilterBox);
        const LRESULT chosen = SendMessageW(filters, CB_GETCURSEL, 0, 0);
        std::wstring filter(256, L'\0');
        filter.resize(static_cast<std::size_t>(
            std::max<LRESULT>(0, SendMessageW(filters, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                                              reinterpret_cast<LPARAM>(filter.data())))));
        ok &= check(chosen == 0 && filter == L"テキスト ファイル (*.txt;*.doc)",
                    "its first filter is chosen");
        std::printf("  filter: %s\n", utf8(filter).c_str());
        HWND name = GetDlgItem(dialog, kFileNameBox);
        if (!name) {
            name = GetDlgItem(dialog, kOldFileNameBox);
        }
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[2]));
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }

    const std::vector<std::wstring> all = expectedFrames(L"日本語のテキストペリモ～①");
    std::vector<std::wstring> seen;
    const bool rested = waitFor(
        [&] {
            const std::wstring title = textOf(main);
            if (title != L"ペリモ" || !seen.empty()) {
                if (seen.empty() || seen.back() != title) {
                    seen.push_back(title);
                }
            }
            return !seen.empty() && title == L"ペリモ";
        },
        60000);
    ok &= check(rested && framesInOrder(seen, all), "the text runs through the title in order");
    std::printf("  %zu of %zu frames seen\n", seen.size(), all.size());
    const HWND fileLabel = childWithText(main, L"shift_jis.txt");
    ok &= check(fileLabel && classOf(fileLabel) == L"Static", "the file's name is shown");

    PostMessageW(childWithText(main, L"終了(&X)"), BM_CLICK, 0, 0);
    DWORD code = 1;
    ok &= check(WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0 &&
                    GetExitCodeProcess(process.hProcess, &code) && code == 0,
                "the exit button ends the program");
    if (!ok) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ok &= checkCommandLineFile(argv[1], argv[2]);
    ok &= checkOptions(argv[1]);
    return ok ? 0 : 1;
}
