/*
 * Turns a help, version or usage-error request into an exit code before any window exists, and
 * otherwise leaves the run to the main window's event loop.
 */
#include "shell/program.h"

#include "shell/form1.h"

std::optional<int> answerCommandLine(
    const CommandLine& line,
    const std::function<bool(const std::string& text, bool isError)>& show) {
    switch (line.action) {
        case CommandLine::Action::Help:
            return show(helpText(), false) ? 0 : 1;
        case CommandLine::Action::Version:
            return show(versionText(), false) ? 0 : 1;
        case CommandLine::Action::Error:
            // The result of show is ignored: a usage error ends with kUsageExitCode even when it
            // could not be written.
            show(usageError(line.error), true);
            return kUsageExitCode;
        case CommandLine::Action::Run:
            break;
    }
    return std::nullopt;
}

int runMainWindow(toolkit::Platform& platform, const std::optional<toolkit::FileChoice>& file) {
    Form1 form(platform);
    form.Show();
    if (file) {
        form.OpenFile(*file);
    }
    return platform.run();
}
