#pragma once

#include "toolkit/layout.h"

// The main window as laid out.
const layout::Window& form1Layout();

// The settings frame's caption as laid out, which the display-mode switch also sets back.
inline constexpr const char* kFrame2Caption = " ペリモ 設定 ";

// The main window's controls, by the names the layout gives them. Code names a control only
// through these, so a misspelt name fails to compile instead of at run time.
namespace form1_controls {

inline constexpr const char* Frame1 = "Frame1";  // the about panel, below the settings frame
inline constexpr const char* Frame2 = "Frame2";  // the settings frame: everything above it
inline constexpr const char* Label1 = "Label1";  // "テキストファイル" above the file name
inline constexpr const char* Label2 = "Label2";  // the chosen file's name
inline constexpr const char* Command4Sel = "Command4Sel";  // 選択: choose a file, start a run
inline constexpr const char* Line2 = "Line2";              // rule under the file row
// The seven red speed targets above the speed bar, left to right (their numbers are not in
// screen order): Max, four without a caption, "v", Min.
inline constexpr const char* Label7 = "Label7";
inline constexpr const char* Label12 = "Label12";
inline constexpr const char* Label11 = "Label11";
inline constexpr const char* Label10 = "Label10";
inline constexpr const char* Label13 = "Label13";
inline constexpr const char* Label14 = "Label14";
inline constexpr const char* Label9 = "Label9";
inline constexpr const char* Label8 = "Label8";      // "スクロール", left of the speed bar
inline constexpr const char* Label6 = "Label6";      // "スピード", under it
inline constexpr const char* HScroll1 = "HScroll1";  // the speed bar: the timers' interval in ms
inline constexpr const char* Line1 = "Line1";        // rule under the speed row
inline constexpr const char* Command5Cang = "Command5Cang";  // switches the display place
inline constexpr const char* Command1Min = "Command1Min";    // 最小化: minimize
inline constexpr const char* Command2End = "Command2End";    // 終了: exit
inline constexpr const char* Command3Ver = "Command3Ver";    // バージョン情報: about panel
inline constexpr const char* Picture1 = "Picture1";          // the about panel's mark
inline constexpr const char* Picture2 = "Picture2";          // its backdrop, behind Label3 to 5
inline constexpr const char* Label3 = "Label3";              // "ペリモ" on the backdrop
inline constexpr const char* Label4 = "Label4";              // the version
inline constexpr const char* Label5 = "Label5";              // the maker's credit line

}  // namespace form1_controls
