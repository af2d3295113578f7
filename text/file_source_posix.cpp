#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/file_source.h"

namespace text {

namespace {

class FileSource final : public ByteSource {
public:
    FileSource(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    long read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got > 0) {
                total_ += got;
                // A file that grows while it is read must not be read without end.
                if (total_ > kMaxFileBytes) {
                    return -1;
                }
            }
            return static_cast<long>(got);
        }
    }

    std::int64_t size() const override { return size_; }

private:
    int fd_;
    std::int64_t size_;
    std::int64_t total_ = 0;
};

bool readableKind(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size <= kMaxFileBytes;
}

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& path) {
    // Look before opening: opening a pipe waits for a writer, and opening a device may act on it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !readableKind(info)) {
        return nullptr;
    }
    // Non-blocking, so a file that turns into a pipe after the look, or a kernel file that would
    // wait for data, fails instead of hanging; regular files read as usual.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    if (::fstat(fd, &info) != 0 || !readableKind(info)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, static_cast<std::int64_t>(info.st_size));
}

}  // namespace text
