// What the program makes of its command line, before any window opens.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/command_line.h"

namespace {

using Action = CommandLine::Action;

// Runs argument lists through parseCommandLine and compares action, file and error with a table,
// then checks the fixed texts and how a file name becomes the FileChoice a dialog would give. The
// functions under test are called directly, so no window or platform object is set up.
TEST(CommandLine, ReadsOptionsAndTheFirstFile) {
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        std::optional<std::string> file;
        std::string error;
    };
    // The first option met decides: "--version" before "--help" gives Version. Options are still
    // read after a file name, so "notes.txt" with "-h" gives Help, and the file is then left
    // unset, as in the error cases.
    const Case cases[] = {
        {{}, Action::Run, std::nullopt, ""},
        {{"notes.txt"}, Action::Run, "notes.txt", ""},
        {{"first.txt", "second.txt"}, Action::Run, "first.txt", ""},
        {{"--help"}, Action::Help, std::nullopt, ""},
        {{"notes.txt", "-h"}, Action::Help, std::nullopt, ""},
        {{"--version", "--help"}, Action::Version, std::nullopt, ""},
        {{"--", "--help"}, Action::Run, "--help", ""},  // a file of that name
        {{"-"}, Action::Run, "-", ""},
        {{"--verbose", "notes.txt"},
         Action::Error,
         std::nullopt,
         "perimo: unrecognized option '--verbose'"},
        {{"-x"}, Action::Error, std::nullopt, "perimo: invalid option '-x'"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        // front() on an empty vector is undefined, so the empty list needs a label of its own.
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(line.action, c.action) << what;
        EXPECT_EQ(line.file, c.file) << what;
        EXPECT_EQ(line.error, c.error) << what;
    }
}

TEST(CommandLine, TheHelpSaysWhatSeveralFilesDo) {
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(helpText().rfind("Usage: perimo [OPTION]... [FILE]...\n", 0), 0u);
    EXPECT_NE(helpText().find("With several files, the first"), std::string::npos);
    EXPECT_EQ(versionText().rfind("perimo ", 0), 0u);
    EXPECT_EQ(usageError("perimo: invalid option '-x'"),
              "perimo: invalid option '-x'\nUsage: perimo [OPTION]... [FILE]...\n"
              "Try 'perimo --help' for more information.\n");
}

// A relative name counts from the current folder, as the dialog gives full paths.
TEST(CommandLine, AFileIsNamedByItsFullPathAndItsTitle) {
    // Taken at run time, so the expected path holds whatever folder the tests start in.
    const std::filesystem::path here = std::filesystem::current_path();
    const toolkit::FileChoice relative = commandLineFile("notes/メモ.txt");
    EXPECT_EQ(relative.fileName, (here / "notes" / "メモ.txt").string());
    EXPECT_EQ(relative.fileTitle, "メモ.txt");
    const toolkit::FileChoice absolute = commandLineFile("/tmp/a.txt");
    EXPECT_EQ(absolute.fileName, "/tmp/a.txt");
    EXPECT_EQ(absolute.fileTitle, "a.txt");
}

}  // namespace
