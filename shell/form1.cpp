#include "shell/form1.h"

#include <utility>

#include "shell/form1_layout.h"
#include "ticker/speed.h"

namespace names = form1_controls;

namespace {

constexpr int kTimerInterval = 1000;  // as laid out
constexpr int kAboutShownHeight = 4600;
constexpr int kAboutHiddenHeight = 3250;

}  // namespace

Form1::Form1(toolkit::Platform& platform, text::OpenText openText)
    : platform(platform),
      window(platform.createWindow(form1Layout())),
      Frame2(window->control(names::Frame2)),
      Label2(window->control(names::Label2)),
      Command5Cang(window->control(names::Command5Cang)),
      HScroll1(window->scrollBar(names::HScroll1)),
      // Two timers run the same step on the one state: the text moves on two characters an
      // interval, and each timer stops itself when the text has run out.
      Timer1(platform.createTimer(kTimerInterval)),
      Timer2(platform.createTimer(kTimerInterval)),
      CommonDialog1(platform.createOpenFileDialog(*window)),
      OpenText(std::move(openText)),
      Strip(platform) {
    window->onLoad([this] { Form_Load(); });
    // The window has no close box; a close from the keyboard or the window manager ends the
    // program like the exit button, so the strip window is never left behind without an owner.
    window->onCloseRequest([this] { Command2End_Click(); });
    window->onFileDrop([this](const toolkit::FileChoice& file) { OpenFile(file); });
    Strip.window->onCloseRequest([this] { Form2_CloseRequest(); });
    window->control(names::Command1Min).onClick([this] { Command1Min_Click(); });
    window->control(names::Command2End).onClick([this] { Command2End_Click(); });
    window->control(names::Command3Ver).onClick([this] { Command3Ver_Click(); });
    window->control(names::Command4Sel).onClick([this] { Command4Sel_Click(); });
    Command5Cang.onClick([this] { Command5Cang_Click(); });
    HScroll1.onChange([this] { HScroll1_Change(); });
    for (const ticker::SpeedTarget& target : ticker::kSpeedTargets) {
        window->control(target.label).onClick([this, value = target.milliseconds] {
            HScroll1.setValue(value);
        });
    }
    Timer1->onTick([this] { TickerStep(*Timer1); });
    Timer2->onTick([this] { TickerStep(*Timer2); });
}

void Form1::Form_Load() {
    // Halves are kept until the position is assigned.
    window->setTop(static_cast<int>(platform.screenHeight() / 2.0 - window->height() / 2.0));
    window->setLeft(static_cast<int>(platform.screenWidth() / 2.0 - window->width() / 2.0));
    platform.setCurrentDrive(platform.programFolder());
    AboutShown = false;
    SpeedStartUp();
}

void Form1::Command1Min_Click() {
    window->minimize();
}

void Form1::Command2End_Click() {
    window->close();
    Strip.window->close();
    platform.endProgram();
}

void Form1::Command3Ver_Click() {
    if (!AboutShown) {
        window->setHeight(kAboutShownHeight);
        AboutShown = true;
    } else {
        window->setHeight(kAboutHiddenHeight);
        AboutShown = false;
    }
}
