// The program's command line: a file to load at start, or a request for help or the version. The
// entry points read it before any window opens, so these need no display.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::optional<std::string> file;  // Run: the file to load at start, when one was named
    std::string error;                // Error: one line saying what was wrong
};

// The arguments after the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The file an argument names (UTF-8, relative to the current folder), as the dialog would name it;
// asked before the start-up changes the current drive.
toolkit::FileChoice commandLineFile(const std::string& argument);

// The texts to show, each ending with a line end.
std::string helpText();
std::string versionText();
std::string usageError(const std::string& error);  // the error, then how to ask for help

inline constexpr int kUsageExitCode = 2;  // a command line the program does not understand
