#include <windows.h>

#include <algorithm>

#include "text/file_source.h"
#include "text/wide.h"

namespace text {

namespace {

class FileSource final : public ByteSource {
public:
    FileSource(HANDLE file, std::int64_t size) : file_(file), size_(size) {}
    ~FileSource() override { CloseHandle(file_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    long read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!ReadFile(file_, buffer, want, &got, nullptr)) {
            return -1;
        }
        total_ += got;
        // A file that grows while it is read must not be read without end.
        if (total_ > kMaxFileBytes) {
            return -1;
        }
        return static_cast<long>(got);
    }

    std::int64_t size() const override { return size_; }

private:
    HANDLE file_;
    std::int64_t size_;
    std::int64_t total_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& path) {
    const std::wstring wide = text::widen(path);
    // Look before opening: a folder, or a name that is no file at all, is refused unopened.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return nullptr;
    }
    const HANDLE file = CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    // Only a file on disk: pipes and devices could keep the read waiting.
    LARGE_INTEGER size = {};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) ||
        size.QuadPart > kMaxFileBytes) {
        CloseHandle(file);
        return nullptr;
    }
    return std::make_unique<FileSource>(file, size.QuadPart);
}

}  // namespace text
