// The system's open-file dialog (GetOpenFileNameW).
#pragma once

#include <windows.h>

#include <string>

#include "toolkit/toolkit.h"

namespace win32backend {

// The bar-separated filter ("Text (*.txt)|*.txt|...") in the dialog's own form: each part ended
// by a NUL, the whole by a second NUL.
std::wstring toDialogFilter(std::string_view filter);

class Win32OpenFileDialog final : public toolkit::OpenFileDialog {
public:
    explicit Win32OpenFileDialog(HWND owner) : owner_(owner) {}

    void setCancelError(bool on) override { cancelError_ = on; }
    void setFlags(int flags) override { flags_ = static_cast<DWORD>(flags); }
    void setFilter(std::string_view filter) override { filter_ = toDialogFilter(filter); }
    void setFilterIndex(int index) override { filterIndex_ = index; }
    bool showOpen() override;
    std::string fileName() const override { return fileName_; }
    std::string fileTitle() const override { return fileTitle_; }

private:
    HWND owner_;
    bool cancelError_ = false;
    DWORD flags_ = 0;
    std::wstring filter_;
    int filterIndex_ = 1;
    std::wstring folder_;  // of the last file chosen
    std::string fileName_;
    std::string fileTitle_;
};

}  // namespace win32backend
