#include "shell/form1.h"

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
        Frame2.setCaption(" ペリモ 設定 ");
        StripShown = false;
        Strip.window->close();
        State.StripMode = false;
    }
}
