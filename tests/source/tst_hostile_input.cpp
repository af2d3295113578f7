// Files people point the program at by mistake or on purpose, through the real load sequence.
// Each is either read as text or refused like a file that cannot be opened: the earlier run
// stops, nothing runs, the title stays as it was, and the next load works.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "shell/form1.h"
#include "tests/support/test_platform.h"
#include "text/file_source.h"
#include "text/text_input.h"

using testing_support::fixture;
using testing_support::TestPlatform;

namespace {

namespace fs = std::filesystem;

// Loads a table of awkward files through Form1, with a scripted dialog answering each path. Each
// Case makes its file in a temporary folder and states whether it loads and as what text; an empty
// path skips the case. The test first starts a run from a good file and steps it once, so a
// refusal has timers to stop and a text to drop while the title stays. After a refusal, a cancel
// and one more load show that the form still works.
constexpr std::size_t kReadChunk = std::size_t(1) << 20;  // what the reader takes at a time

// The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
// closed before its path is handed out. Binary mode and the explicit size keep line ends and NUL
// bytes as given.
std::string write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
}

// With the error code, a /dev that cannot be opened gives an empty walk instead of an exception.
// The empty path returned then makes the test skip the case.
std::string firstBlockDevice() {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev", error)) {
        if (entry.is_block_file(error)) {
            return entry.path().string();
        }
    }
    return {};
}

// bind() creates the file for the socket, and closing the descriptor does not remove it.
std::string boundSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() adds no terminator; the zeroed address supplies it, since at most all but the last
    // byte are written.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);  // the socket file stays behind
    return path.string();
}

struct Case {
    const char* name;
    // Makes the file in dir and returns the path the dialog answers with; empty to skip.
    std::function<std::string(const fs::path& dir)> make;
    // Runs between the dialog and the open.
    std::function<void(const std::string& path)> beforeOpen;
    bool loads;
    // UTF-8 with the line ends removed.
    std::string text;  // when it loads
    // Counts characters, not bytes: "ab", U+FFFD and "c" are 4 characters but 6 bytes.
    int length;
};

// 3 MiB and 5 bytes, so at least four reads pass before its line end turns up.
const std::string kLongLine(3 * kReadChunk + 5, 'x');
// With 1048575 letters, the CR is the last byte of the first full read and the LF the first of the
// second. Taking them apart must not yield an extra line or a stray character.
const std::string kLineUpToChunkEnd(kReadChunk - 1, 'y');  // its CR LF straddles two reads

const Case kCases[] = {
    // Refused.
    {"named pipe",
     [](const fs::path& dir) {
         ::mkfifo((dir / "pipe").c_str(), 0600);
         // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait
         // for ever; the load has to come back with a refusal.
         return (dir / "pipe").string();
     },
     {},
     false,
     {},
     0},
    {"/dev/zero", [](const fs::path&) { return std::string("/dev/zero"); }, {}, false, {}, 0},
    {"/dev/urandom", [](const fs::path&) { return std::string("/dev/urandom"); }, {}, false, {}, 0},
    {"block device", [](const fs::path&) { return firstBlockDevice(); }, {}, false, {}, 0},
    {"socket", [](const fs::path& dir) { return boundSocket(dir / "socket"); }, {}, false, {}, 0},
    {"directory", [](const fs::path& dir) { return dir.string(); }, {}, false, {}, 0},
    {"larger than the cap",
     [](const fs::path& dir) {
         const fs::path path = dir / "huge.log";
         // resize_file needs an existing file, so an empty one is made first. One byte over the
         // cap is the smallest size that must be refused.
         write(path, "");
         fs::resize_file(path, text::kMaxFileBytes + 1);  // sparse: costs no disk
         return path.string();
     },
     {},
     false,
     {},
     0},
    {"removed after the dialog",
     [](const fs::path& dir) { return write(dir / "gone.txt", "abc"); },
     [](const std::string& path) { fs::remove(path); },
     false,
     {},
     0},
    {"made unreadable after the dialog",
     [](const fs::path& dir) {
         // Root can read a file whatever its permission bits say, so the case is skipped there.
         return ::geteuid() == 0 ? std::string() : write(dir / "locked.txt", "abc");
     },
     [](const std::string& path) { fs::permissions(path, fs::perms::none); },
     false,
     {},
     0},
    // Read as text.
    {"NUL bytes",
     [](const fs::path& dir) { return write(dir / "nul.bin", std::string("a\0b\nc\0", 6)); },
     {},
     true,
     std::string("a\0bc\0", 5),
     5},
    {"invalid byte first",
     [](const fs::path& dir) {
         // The literal is split because a hex escape takes every hex digit that follows: "\xFFabc"
         // would be read as one escape. The same holds for the other split literals in this table.
         return write(dir / "f.txt",
                      "\xFF"
                      "abc");
     },
     {},
     true,
     "\xEF\xBF\xBD"
     "abc",
     4},
    {"invalid byte in the middle",
     [](const fs::path& dir) {
         return write(dir / "m.txt",
                      "ab\x80"
                      "c\n");
     },
     {},
     true,
     "ab\xEF\xBF\xBD"
     "c",
     4},
    {"double-byte character cut at the end",
     [](const fs::path& dir) { return write(dir / "e.txt", "\x82\xA0\x82"); },
     {},
     true,
     "あ\xEF\xBF\xBD",
     2},
    {"UTF-8 cut at the end, with a mark",
     [](const fs::path& dir) {
         // A byte order mark, "ab" and two bytes of a three-byte character.
         return write(dir / "u.txt",
                      "\xEF\xBB\xBF"
                      "ab\xE3\x81");
     },
     {},
     true,
     "ab\xEF\xBF\xBD",  // one U+FFFD for what is left of the character
     3},
    {"UTF-16 with an odd byte count",
     [](const fs::path& dir) {
         // The size is given because the text holds NUL bytes. After the mark come "a" and "b" in
         // two bytes each, then a "c" without its second byte, which turns into one U+FFFD.
         return write(dir / "odd.txt", std::string("\xFF\xFE"
                                                   "a\0b\0c",
                                                   7));
     },
     {},
     true,
     "ab\xEF\xBF\xBD",
     3},
    {"UTF-16 ending in half a pair",
     [](const fs::path& dir) {
         // The last two bytes are D83D in little-endian order, the first half of a surrogate pair
         // whose second half never comes.
         return write(dir / "half.txt", std::string("\xFF\xFE"
                                                    "a\0\x3D\xD8",
                                                    6));
     },
     {},
     true,
     "a\xEF\xBF\xBD",
     2},
    {"mixed CR, LF and CR LF",
     [](const fs::path& dir) { return write(dir / "mixed.txt", "a\rb\nc\r\nd\n\re\r"); },
     {},
     true,
     "abcde",
     5},
    {"line longer than several reads",
     [](const fs::path& dir) { return write(dir / "long.txt", kLongLine + "\nend"); },
     {},
     true,
     kLongLine + "end",
     int(kLongLine.size()) + 3},
    {"CR LF across two reads",
     [](const fs::path& dir) { return write(dir / "split.txt", kLineUpToChunkEnd + "\r\nz"); },
     {},
     true,
     kLineUpToChunkEnd + "z",
     int(kLineUpToChunkEnd.size()) + 1},
};

}  // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

private slots:
    void endsAsTextOrAsAFileThatCannotBeOpened_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kCases)); ++i) {
            // The row carries only the index; the functions in a Case then need no registration
            // with Qt's type system.
            QTest::newRow(kCases[i].name) << i;
        }
    }
    void endsAsTextOrAsAFileThatCannotBeOpened() {
        QFETCH(int, index);
        const Case& c = kCases[index];
        // Declared before the form, so the folder outlives it and is removed when the test
        // returns.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path = c.make(dir.path().toStdString());
        if (path.empty()) {
            QSKIP("not possible here");
        }
        TestPlatform platform;
        Form1 form(platform, platform.openText());
        form.Show();
        // An earlier run, one frame in.
        platform.dialog->answers.push_back(fixture("abc_def.txt"));
        form.Command4Sel_Click();
        // Puts "abcdef" in the title, which the load below must leave alone whether it succeeds or
        // not.
        form.TickerStep(*form.Timer1);

        if (c.beforeOpen) {
            // Stands in for the opener so that beforeOpen runs after the dialog has answered and
            // just before the file is opened, the moment when a file can vanish or be locked.
            platform.textInput = [&](const std::string& chosen) {
                c.beforeOpen(chosen);
                return text::openTextFile(chosen);
            };
        }
        platform.dialog->answers.push_back(path);
        form.Command4Sel_Click();
        // Must be reset before any further load: the hook would otherwise run on the next path
        // too, and in the "removed after the dialog" case it would delete the shift_jis.txt
        // fixture.
        platform.textInput = nullptr;

        // The label takes the new name even when the file is refused.
        QCOMPARE(form.Label2.caption(), fs::path(path).filename().string());
        QCOMPARE(form.window->title(), std::string("abcdef"));  // as it was
        if (c.loads) {
            QVERIFY(form.Timer1->enabled() && form.Timer2->enabled());
            // Compared as whole strings with their sizes, so text after a NUL byte counts too.
            QCOMPARE(form.State.TickerText.utf8(), c.text);
            QCOMPARE(form.State.TickerLen, c.length);
            QCOMPARE(form.State.TickerPos, 1);
            form.TickerStep(*form.Timer1);
            QCOMPARE(form.window->title(), std::string(form.State.TickerText.frame(1)));
        } else {
            QVERIFY(!form.Timer1->enabled() && !form.Timer2->enabled());
            QVERIFY(form.State.TickerText.empty());
            // A cancel has nothing to resume; the next file loads.
            platform.dialog->answers.push_back(std::nullopt);
            // A cancel normally resumes the run that was paused for the dialog; after a refusal
            // the timers must stay off.
            form.Command4Sel_Click();
            QVERIFY(!form.Timer1->enabled() && !form.Timer2->enabled());
            platform.dialog->answers.push_back(fixture("shift_jis.txt"));
            form.Command4Sel_Click();
            QCOMPARE(form.State.TickerLen, 13);
            QVERIFY(form.Timer1->enabled() && form.Timer2->enabled());
        }
    }
};

QTEST_MAIN(HostileInputTest)
#include "tst_hostile_input.moc"
