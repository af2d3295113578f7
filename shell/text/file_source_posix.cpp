/*
 * Reads a file through a POSIX descriptor that the source owns from a successful open until its
 * destructor closes it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shell/text/file_source.h"

namespace text {

namespace {

class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // A signal that comes before any byte was read gives EINTR, and the call is repeated; 0 means
    // the end of the file, -1 a real failure.
    long read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0 || errno != EINTR) {
                return static_cast<long>(got);
            }
        }
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<FileSource>(fd);
}

}  // namespace text
