// The program's course, the same with every backend: what the command line asks for before any
// window opens, then the main window until the program ends. The entry points only add the
// backend and their way of answering.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/command_line.h"
#include "toolkit/toolkit.h"

// Help, the version or a usage error, given to `show` with whether it is an error (`show` says
// whether it could be shown): the code the program ends with. Nothing when the line asks for a run.
std::optional<int> answerCommandLine(
    const CommandLine& line,
    const std::function<bool(const std::string& text, bool isError)>& show);

// Shows the main window, loads the file named at start if there is one, and runs until the end.
int runMainWindow(toolkit::Platform& platform, const std::optional<toolkit::FileChoice>& file);
