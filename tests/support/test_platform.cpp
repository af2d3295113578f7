/*
 * Plays back a test's queued answers as the open-file dialog's results and lets a test replace the
 * opening of text files.
 */
#include "tests/support/test_platform.h"

namespace testing_support {

namespace {
// Static, since Qt refers to argc and argv for the application's whole life.
int argc = 1;
char name[] = "perimo-test";
char* argv[] = {name, nullptr};
}  // namespace

bool ScriptedDialog::showOpen() {
    ++shown;
    std::optional<std::string> answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    // Cancel, or an empty queue, clears the name; without cancelError it still returns true, so
    // only the empty name tells.
    fileName_ = answer.value_or("");
    return answer.has_value() || !cancelError;
}

std::string ScriptedDialog::fileTitle() const {
    const std::size_t slash = fileName_.find_last_of('/');
    return slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
}

TestPlatform::TestPlatform() : QtPlatform(argc, argv) {}

std::unique_ptr<toolkit::OpenFileDialog> TestPlatform::createOpenFileDialog(toolkit::Window&) {
    auto scripted = std::make_unique<ScriptedDialog>();
    dialog = scripted.get();
    return scripted;
}

text::OpenText TestPlatform::openText() {
    // textInput is looked up at each call, so a test may set it after handing this out; the
    // platform must outlive the function.
    return [this](const std::string& path) {
        return textInput ? textInput(path) : text::openTextFile(path);
    };
}

}  // namespace testing_support
