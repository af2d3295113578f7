#include <cstddef>
#include <limits>

#include "shell/form1.h"

namespace {

constexpr const char* kTextFileFilter =
    "テキスト ファイル (*.txt;*.doc)|*.txt;*.doc|"
    "ＬＯＧ　ファイル (*.log)|*.log|"
    "すべてのファイル (*.*)|*.*|";

}  // namespace

void Form1::Command4Sel_Click() {
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    CommonDialog1->setCancelError(true);
    CommonDialog1->setFlags(toolkit::kHideReadOnly);
    CommonDialog1->setFilter(kTextFileFilter);
    CommonDialog1->setFilterIndex(1);
    if (!CommonDialog1->showOpen()) {
        ResumeAfterFailure();
        return;
    }
    LoadChosenFile(CommonDialog1->fileName(), CommonDialog1->fileTitle());
}

// A file the desktop hands over (on the command line, dropped on the window) goes the dialog's way
// from where the dialog returns a name.
void Form1::OpenFile(const toolkit::FileChoice& file) {
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    LoadChosenFile(file.fileName, file.fileTitle);
}

void Form1::LoadChosenFile(const std::string& fileName, const std::string& fileTitle) {
    FilePath = fileName;
    Label2.setCaption(fileTitle);
    State.TickerText.clear();
    platform.setBusyCursor(true);
    const bool read = ReadTextFile();
    platform.setBusyCursor(false);
    if (!read) {
        ResumeAfterFailure();
        return;
    }
    if (State.TickerLen == 0) {
        return;
    }
    Timer1->setEnabled(true);
    Timer2->setEnabled(true);
}

// Cancel leaves the earlier text, and its run goes on where it stopped. A failed file has already
// cleared the text, so nothing runs.
void Form1::ResumeAfterFailure() {
    const bool resume = !State.TickerText.empty();
    Timer1->setEnabled(resume);
    Timer2->setEnabled(resume);
}

// Reads FilePath's lines and joins them into the ticker; false on any failure. The
// joined text is committed with its position and length only once the whole file was read.
bool Form1::ReadTextFile() {
    const std::unique_ptr<text::TextInput> file = OpenText(FilePath);
    if (!file) {
        return false;
    }
    // The file's size bounds the text, so a file there is no memory for fails before reading.
    ticker::Text text;
    if (!text.reserve(static_cast<std::size_t>(file->sizeHint()))) {
        return false;
    }
    // Lines come several at a time, joined as the text joins them.
    std::string LineBuf;
    while (!file->atEnd()) {
        if (!file->readJoinedLines(LineBuf) || !text.append(LineBuf)) {
            return false;
        }
    }
    // TickerPos must still count past the last character.
    if (text.length() >= std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    State.TickerText = std::move(text);
    State.TickerPos = 1;
    State.TickerLen = static_cast<std::int32_t>(State.TickerText.length());
    return true;
}
