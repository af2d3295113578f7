#include "toolkit/win32/win32_file_dialog.h"

#include <commdlg.h>

#include <vector>

#include "text/wide.h"

namespace win32backend {

using text::narrow;
using text::widen;

std::wstring toDialogFilter(std::string_view filter) {
    std::wstring result = widen(filter);
    if (!result.empty() && result.back() != L'|') {
        result += L'|';
    }
    for (wchar_t& c : result) {
        if (c == L'|') {
            c = L'\0';
        }
    }
    result += L'\0';  // the second NUL that closes the list
    return result;
}

bool Win32OpenFileDialog::showOpen() {
    // Room for a long path; the dialog says when a name does not fit.
    std::vector<wchar_t> path(32768, L'\0');
    std::vector<wchar_t> title(MAX_PATH, L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(filterIndex_);
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrFileTitle = title.data();
    dialog.nMaxFileTitle = static_cast<DWORD>(title.size());
    dialog.lpstrInitialDir = folder_.empty() ? nullptr : folder_.c_str();
    dialog.Flags = flags_ | OFN_EXPLORER;
    fileName_.clear();
    fileTitle_.clear();
    if (!GetOpenFileNameW(&dialog)) {
        // Cancel, or the dialog could not run (CommDlgExtendedError() says which).
        return !cancelError_ && CommDlgExtendedError() == 0;
    }
    const std::wstring chosen(path.data());
    folder_ = chosen.substr(0, dialog.nFileOffset);
    fileName_ = narrow(chosen);
    fileTitle_ = narrow(title.data());
    return true;
}

}  // namespace win32backend
