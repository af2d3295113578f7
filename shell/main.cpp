#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/form1.h"
#include "toolkit/qt/qt_platform.h"

namespace {

// False when the text could not be written (a full disk, a closed pipe).
bool print(std::FILE* stream, const std::string& text) {
    return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}

int answer(const std::string& text) {
    if (print(stdout, text)) {
        return 0;
    }
    std::fprintf(stderr, "perimo: write error: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Help and the version are answered before Qt starts, so they need no display.
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Help:
            return answer(helpText());
        case CommandLine::Action::Version:
            return answer(versionText());
        case CommandLine::Action::Error:
            print(stderr, usageError(line.error));
            return kUsageExitCode;
        case CommandLine::Action::Run:
            break;
    }
    // Named before the start-up changes the current drive, against which a relative path counts.
    std::optional<toolkit::FileChoice> file;
    if (line.file) {
        file = commandLineFile(*line.file);
    }
    // The command line is the program's own: Qt takes no options from it.
    static int qtArgc = 1;
    qtbackend::QtPlatform platform(qtArgc, argv);
    Form1 form(platform);
    form.Show();
    if (file) {
        form.OpenFile(*file);
    }
    return platform.run();
}
