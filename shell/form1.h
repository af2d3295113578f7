// The main window: owner of the ticker, its timers, the speed bar, the file dialog and the strip
// window. Its handlers live beside the subsystem they belong to (ticker/, source/, strip/).
#pragma once

#include <memory>
#include <string>

#include "strip/form2.h"
#include "ticker/ticker_state.h"
#include "toolkit/toolkit.h"

class Form1 {
public:
    explicit Form1(toolkit::Platform& platform);

    // Opens the window: runs its load, then shows it.
    void Show() { window->show(); }

    // shell/
    void Form_Load();
    void Command1Min_Click();
    void Command2End_Click();
    void Command3Ver_Click();
    // ticker/
    void TickerStep(toolkit::Timer& timer);
    void HScroll1_Change();
    void SpeedStartUp();
    // source/
    void Command4Sel_Click();
    // strip/
    void Command5Cang_Click();
    void Form2_CloseRequest();

    toolkit::Platform& platform;
    std::unique_ptr<toolkit::Window> window;
    toolkit::Control& Frame2;
    toolkit::Control& Label2;
    toolkit::Control& Command5Cang;
    toolkit::ScrollBar& HScroll1;
    std::unique_ptr<toolkit::Timer> Timer1;
    std::unique_ptr<toolkit::Timer> Timer2;
    std::unique_ptr<toolkit::OpenFileDialog> CommonDialog1;
    Form2 Strip;

    ticker::TickerState State;
    bool AboutShown = false;
    bool StripShown = false;
    std::string FilePath;

private:
    bool ReadChosenFile();
    bool ReadTextFile();
};
