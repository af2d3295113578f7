// The same file opened again and again, with the allocator set up as the program sets it: the
// heap keeps none of the texts, so it cannot hold on to the room they leave. Built without the
// sanitizers, whose allocator has no heap of this kind.
#include <malloc.h>

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "shell/big_buffers.h"
#include "shell/form1.h"
#include "tests/support/test_platform.h"

using testing_support::TestPlatform;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = std::size_t(2) << 20;

// 2 MiB of Shift_JIS, about 3 MiB as UTF-8: 日本語 over and over, in lines that end with CR LF,
// or in one line.
std::string shiftJis(const fs::path& path, bool lines) {
    const std::string word = "\x93\xFA\x96\x7B\x8C\xEA";
    const std::string line = lines ? word + word + word + "\r\n" : word;
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < kFileBytes; written += line.size()) {
        out << line;
    }
    return path.string();
}

// Bytes the allocator holds in its heaps, and in buffers with memory of their own.
std::size_t heapBytes() {
    return mallinfo2().arena;
}
std::size_t bytesApart() {
    return mallinfo2().hblkhd;
}

}  // namespace

class LoadsInARowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { keepBigBuffersApart(); }

    void theHeapKeepsNoText_data() {
        QTest::addColumn<bool>("lines");
        QTest::newRow("lines decoded on other threads") << true;
        QTest::newRow("one long line") << false;
    }
    void theHeapKeepsNoText() {
        QFETCH(bool, lines);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path = shiftJis(dir.path().toStdString() + "/text.txt", lines);
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        std::size_t afterFirst = 0;  // the decoding threads' heaps are made at the first load
        for (int load = 1; load <= 10; ++load) {
            platform.dialog->answers.push_back(path);
            form.Command4Sel_Click();
            QVERIFY(form.Timer1->enabled());
            // Left to itself the allocator puts every text after the first in the heap.
            const std::size_t text = form.State.TickerText.utf8().size();
            QVERIFY(text > kFileBytes);
            QVERIFY2(bytesApart() >= text,
                     qPrintable(QString("load %1's text is in the heap").arg(load)));
            if (load == 1) {
                afterFirst = heapBytes();
            }
        }
        const std::size_t text = form.State.TickerText.utf8().size();
        QVERIFY2(heapBytes() < afterFirst + text / 2,
                 qPrintable(QString("the heap grew by %1 bytes over 9 loads of a %2-byte text")
                                .arg(qint64(heapBytes()) - qint64(afterFirst))
                                .arg(text)));
    }
};

QTEST_MAIN(LoadsInARowTest)
#include "tst_loads_in_a_row.moc"
