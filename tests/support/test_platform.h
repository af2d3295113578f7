// The real Qt backend with a scripted open-file dialog in place of the real one, and an end of
// the program that is recorded instead of leaving the event loop; beside it, a way of opening
// text files that a test can stand in for.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/fixture.h"
#include "text/text_input.h"
#include "toolkit/qt/qt_platform.h"

namespace testing_support {

class ScriptedDialog final : public toolkit::OpenFileDialog {
public:
    // Each showOpen() takes the next answer: a path, or nullopt for Cancel.
    std::deque<std::optional<std::string>> answers;
    bool cancelError = false;
    int flags = 0;
    std::string filter;
    int filterIndex = 0;
    int shown = 0;

    void setCancelError(bool on) override { cancelError = on; }
    void setFlags(int value) override { flags = value; }
    void setFilter(std::string_view value) override { filter = value; }
    void setFilterIndex(int index) override { filterIndex = index; }
    bool showOpen() override;
    std::string fileName() const override { return fileName_; }
    std::string fileTitle() const override;

private:
    std::string fileName_;
};

class TestPlatform final : public qtbackend::QtPlatform {
public:
    TestPlatform();

    std::unique_ptr<toolkit::OpenFileDialog> createOpenFileDialog(toolkit::Window&) override;
    void endProgram() override { ++endCount; }

    ScriptedDialog* dialog = nullptr;  // owned by the window that asked for it
    int endCount = 0;
    // When set, stands in for opening text files through openText().
    text::OpenText textInput;
    text::OpenText openText();
};

}  // namespace testing_support
