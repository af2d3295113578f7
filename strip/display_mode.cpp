#include "shell/form1.h"
#include "shell/form1_layout.h"

void Form1::Command5Cang_Click() {
    if (!StripShown) {
        Command5Cang.setCaption("←  ペリモ  モード (&Z)");
        Frame2.setCaption(" ペリモウインドウ 設定 ");
        StripShown = true;
        Strip.window->show();
        State.StripMode = true;
        window->setTitle(ticker::kMainRestingTitle);
    } else {
        Command5Cang.setCaption("ペリモウインドウ  モード (&Z) →");
        Frame2.setCaption(kFrame2Caption);
        StripShown = false;
        Strip.window->close();
        State.StripMode = false;
    }
}

// The strip window has no close box, but the window manager can still ask it to close. Leaving
// strip mode as the button does keeps the button, the frame and the ticker in step with the screen.
void Form1::Form2_CloseRequest() {
    if (StripShown) {
        Command5Cang_Click();
    }
}
