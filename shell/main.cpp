#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "shell/big_buffers.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "toolkit/qt/qt_platform.h"

namespace {

// False when the text could not be written (a full disk, a closed pipe).
bool print(std::FILE* stream, const std::string& text) {
    return std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
}

// Help and the version go to standard output, a usage error to standard error.
bool answer(const std::string& text, bool isError) {
    if (print(isError ? stderr : stdout, text)) {
        return true;
    }
    std::fprintf(stderr, "perimo: write error: %s\n", std::strerror(errno));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    keepBigBuffersApart();
    // Help and the version are answered before Qt starts, so they need no display.
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const std::optional<int> code = answerCommandLine(line, answer)) {
        return *code;
    }
    // Named before the start-up changes the current drive, against which a relative path counts.
    std::optional<toolkit::FileChoice> file;
    if (line.file) {
        file = commandLineFile(*line.file);
    }
    // The command line is the program's own: Qt takes no options from it.
    static int qtArgc = 1;
    qtbackend::QtPlatform platform(qtArgc, argv);
    return runMainWindow(platform, file);
}
