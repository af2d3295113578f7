/*
 * Reads a file through a Win32 handle that the source owns and closes in its destructor.
 */
#include <windows.h>

#include <algorithm>

#include "shell/text/file_source.h"
#include "shell/win32/wide.h"

namespace text {

namespace {

class FileSource final : public ByteSource {
public:
    explicit FileSource(HANDLE file) : file_(file) {}
    ~FileSource() override { CloseHandle(file_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    long read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        // ReadFile takes a 32-bit count; the cap of 1 GiB also fits the 32-bit long of Windows. A
        // larger request just gets fewer bytes.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!ReadFile(file_, buffer, want, &got, nullptr)) {
            return -1;
        }
        return static_cast<long>(got);
    }

private:
    HANDLE file_;
};

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& path) {
    // The sharing flags let other programs write, rename or delete the file while it is open here.
    const HANDLE file =
        CreateFileW(win32backend::widen(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return std::make_unique<FileSource>(file);
}

}  // namespace text
