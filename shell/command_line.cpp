/*
 * Turns the program's arguments into one decision, and a named file into the path and title a load
 * needs. parseCommandLine only sorts the arguments and touches no file; commandLineFile then
 * resolves the name against the current folder. The remaining functions build the texts to print
 * and leave the printing to the caller.
 */
#include "shell/command_line.h"

#include <filesystem>
#include <system_error>

namespace {

// Paths go through UTF-8 on every system, as everywhere in the program.
std::filesystem::path fromUtf8(const std::string& text) {
    // The char8_t string marks the bytes as UTF-8; a plain char string would be read in the
    // system's own narrow encoding, which on Windows may differ.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string toUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

// Help, version and a bad option return at once and drop a file already found, so "a.txt -h" is a
// request for help and the first such argument decides.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "-h" || argument == "--help")) {
            return {CommandLine::Action::Help, std::nullopt, {}};
        } else if (options && argument == "--version") {
            // Like help, this returns before any later argument is looked at, even a wrong one.
            return {CommandLine::Action::Version, std::nullopt, {}};
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" is too short to get here and counts as a file name. "-x" is reported as
            // an invalid option, "--foo" as an unrecognized one.
            const char* what = argument[1] == '-' ? "unrecognized option" : "invalid option";
            return {CommandLine::Action::Error, std::nullopt,
                    "perimo: " + std::string(what) + " '" + argument + "'"};
        } else if (!line.file) {
            line.file = argument;  // of several files, the first
        }
    }
    return line;
}

toolkit::FileChoice commandLineFile(const std::string& argument) {
    std::error_code error;
    // The error_code form reports failure instead of throwing. The file need not exist:
    // "notes/a.txt" in /home/u becomes "/home/u/notes/a.txt", with the title "a.txt".
    std::filesystem::path path = std::filesystem::absolute(fromUtf8(argument), error);
    if (error) {
        path = fromUtf8(argument);  // no current folder to be found; the load fails in its turn
    }
    return {toUtf8(path), toUtf8(path.filename())};
}

std::string helpText() {
    return "Usage: perimo [OPTION]... [FILE]...\n"
           "Run the text of FILE through a window title, one character further at each step.\n"
           "With several files, the first is read; with none, choose a file in the program.\n"
           "\n"
           "  -h, --help     display this help and exit\n"
           "      --version  output version information and exit\n";
}

std::string versionText() {
    // The literals are joined by the compiler, so PERIMO_VERSION must itself be a quoted string.
    return "perimo " PERIMO_VERSION "\n";
}

std::string usageError(const std::string& error) {
    return error +
           "\nUsage: perimo [OPTION]... [FILE]...\nTry 'perimo --help' for more information.\n";
}
