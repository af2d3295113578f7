// A main window whose open-file dialog is scripted: each choice runs the real load sequence.
#pragma once

#include <optional>
#include <string>

#include "shell/form1.h"
#include "tests/support/test_platform.h"

namespace testing_support {

struct LoadingWindow {
    TestPlatform platform;
    Form1 form{platform, platform.openText()};
    LoadingWindow() { form.Show(); }

    // Clicks 選択 and answers the dialog with the path, or with Cancel.
    void choose(std::optional<std::string> answer) {
        platform.dialog->answers.push_back(std::move(answer));
        form.Command4Sel_Click();
    }
    std::string text() const { return form.State.TickerText.utf8(); }
};

}  // namespace testing_support
