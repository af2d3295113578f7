// Loads under a real limit on the process's memory (its address space, as `ulimit -v` sets it):
// a file the program cannot get the memory for ends as a file that cannot be opened, and the
// memory is there again for the next load. Built without the sanitizers, whose allocator ends
// the program where the usual one reports the failure.
#include <sys/resource.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "shell/form1.h"
#include "tests/support/test_platform.h"

using testing_support::fixture;
using testing_support::TestPlatform;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kMiB = std::int64_t(1) << 20;

// A file of NUL bytes that takes no disk: one line of that many characters.
std::string sparse(const fs::path& path, std::int64_t bytes) {
    std::ofstream{path};
    fs::resize_file(path, static_cast<std::uintmax_t>(bytes));
    return path.string();
}

// Shift_JIS half-width katakana: one byte each, three bytes each as UTF-8, so the text outgrows
// the room its file's size suggests.
std::string halfWidthKatakana(const fs::path& path, std::int64_t bytes) {
    std::string line;
    for (unsigned char c = 0xB1; c <= 0xDD; ++c) {
        line.push_back(static_cast<char>(c));
    }
    line += "\r\n";
    std::ofstream out(path, std::ios::binary);
    for (std::int64_t written = 0; written < bytes; written += std::int64_t(line.size())) {
        out << line;
    }
    return path.string();
}

std::int64_t addressSpaceInUse() {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return std::int64_t(pages) * ::sysconf(_SC_PAGESIZE);
}

// Limits the address space to what is in use and `headroom` more, for as long as it lives.
class MemoryLimit {
public:
    explicit MemoryLimit(std::int64_t headroom) {
        ::getrlimit(RLIMIT_AS, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(addressSpaceInUse() + headroom);
        ::setrlimit(RLIMIT_AS, &limit);
    }
    ~MemoryLimit() { ::setrlimit(RLIMIT_AS, &saved_); }
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;

private:
    rlimit saved_{};
};

struct Case {
    const char* name;
    std::function<std::string(const fs::path& dir)> make;
    std::int64_t headroom;
};

const Case kCases[] = {
    // 300 MiB of room is asked for before the first read.
    {"no room for the text", [](const fs::path& d) { return sparse(d / "big.txt", 200 * kMiB); },
     150 * kMiB},
    // The room is had, but the one line outgrows what is left.
    {"no room for a line", [](const fs::path& d) { return sparse(d / "line.txt", 200 * kMiB); },
     400 * kMiB},
    // The text outgrows its room, and there is none to move it to.
    {"text longer than its file suggests",
     [](const fs::path& d) { return halfWidthKatakana(d / "kana.txt", 40 * kMiB); }, 110 * kMiB},
};

}  // namespace

class MemoryLimitTest : public QObject {
    Q_OBJECT

private slots:
    void endsAsAFailedLoad_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kCases)); ++i) {
            QTest::newRow(kCases[i].name) << i;
        }
    }
    void endsAsAFailedLoad() {
        QFETCH(int, index);
        const Case& c = kCases[index];
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path = c.make(dir.path().toStdString());
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        // An earlier run, one frame in.
        platform.dialog->answers.push_back(fixture("abc_def.txt"));
        form.Command4Sel_Click();
        form.TickerStep(*form.Timer1);

        {
            const MemoryLimit limit(c.headroom);
            platform.dialog->answers.push_back(path);
            form.Command4Sel_Click();
            QCOMPARE(form.Label2.caption(), fs::path(path).filename().string());
            QVERIFY(!form.Timer1->enabled() && !form.Timer2->enabled());
            QVERIFY(form.State.TickerText.empty());
            QCOMPARE(form.window->title(), std::string("abcdef"));  // as it was
            // The memory is given back: the next file loads under the same limit.
            platform.dialog->answers.push_back(fixture("shift_jis.txt"));
            form.Command4Sel_Click();
        }
        QCOMPARE(form.State.TickerLen, 13);
        QVERIFY(form.Timer1->enabled() && form.Timer2->enabled());
    }
};

QTEST_MAIN(MemoryLimitTest)
#include "tst_memory_limit.moc"
