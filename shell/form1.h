// The main window: owner of the ticker, its timers, the speed bar, the file dialog and the strip
// window. Its handlers live beside the subsystem they belong to (ticker/, source/, strip/).
//
// What the controls it keeps are on screen (the rest are named in form1_layout.h):
//   Frame2        the settings frame; its caption says where the ticker runs
//   Label2        the chosen file's name
//   Command5Cang  the button that switches the ticker between this title and the strip window
//   HScroll1      the speed bar: its value is both timers' interval in milliseconds
//   Timer1/2      the two timers that each run TickerStep; no window shows them
//   CommonDialog1 the open-file dialog
//   OpenText      how the chosen file is opened for reading
//   Strip         the strip window across the top of the screen (Form2)
#pragma once

#include <memory>
#include <string>

#include "strip/form2.h"
#include "text/text_input.h"
#include "ticker/ticker_state.h"
#include "toolkit/toolkit.h"

class Form1 {
public:
    explicit Form1(toolkit::Platform& platform, text::OpenText openText = text::openTextFile);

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
    void OpenFile(const toolkit::FileChoice& file);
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
    text::OpenText OpenText;
    Form2 Strip;

    ticker::TickerState State;
    bool AboutShown = false;
    bool StripShown = false;
    std::string FilePath;

private:
    void LoadChosenFile(const std::string& fileName, const std::string& fileTitle);
    void ResumeAfterFailure();
    bool ReadTextFile();
};
