// Choosing and loading a file, through the real load sequence with a scripted dialog.
#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <functional>

#include "shell/form1.h"
#include "tests/support/loading_window.h"
#include "tests/support/test_platform.h"
#include "text/line_reader.h"
#include "text/text_input.h"

using testing_support::fixture;

namespace {

// Drives a Form1 through file loads with a scripted dialog, where choose() answers with a path or,
// for std::nullopt, a cancel. The tests then read the text, position, label, title and both
// timers. Time does not have to pass: TickerStep is called by hand with either timer, and both
// move the same position on. Replacing platform.textInput puts another source behind the dialog,
// for failing reads or for a look at the moment of opening.
struct Fixture : testing_support::LoadingWindow {
    bool running() const { return form.Timer1->enabled() && form.Timer2->enabled(); }
    // Not the opposite of running(): with just one timer on, both are false, so a half-stopped
    // form fails either check.
    bool stopped() const { return !form.Timer1->enabled() && !form.Timer2->enabled(); }
};

// Gives two lines, then fails.
class FailingSource final : public text::ByteSource {
public:
    // The first call hands over 11 bytes, two full lines and the start of a third; every later
    // call returns -1. The failure thus arrives when the reader already holds good lines and an
    // unfinished one.
    long read(char* buffer, std::size_t size) override {
        if (calls_++ > 0) {
            return -1;
        }
        const std::string_view bytes = "one\ntwo\nthr";
        const std::size_t n = std::min(size, bytes.size());
        bytes.copy(buffer, n);
        return static_cast<long>(n);
    }

private:
    int calls_ = 0;
};

}  // namespace

class LoadingTest : public QObject {
    Q_OBJECT

private slots:
    void setsUpTheDialogOnEveryClick() {
        Fixture f;
        // A cancel is enough, because the settings have to be in place before the dialog is shown.
        f.choose(std::nullopt);
        const testing_support::ScriptedDialog& dialog = *f.platform.dialog;
        QVERIFY(dialog.cancelError);
        QCOMPARE(dialog.flags, 4);
        QCOMPARE(dialog.filter,
                 std::string("テキスト ファイル (*.txt;*.doc)|*.txt;*.doc|"
                             "ＬＯＧ　ファイル (*.log)|*.log|すべてのファイル (*.*)|*.*|"));
        QCOMPARE(dialog.filterIndex, 1);
    }

    void loadsLinesJoinedAndStartsBothTimers_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::newRow("two lines") << "abc_def.txt"
                                   << "abcdef" << 6;
        // Lines are joined with nothing between them: 10 characters of "first line" and 21 of the
        // second make 31.
        QTest::newRow("no final line end") << "no_final_line_end.txt"
                                           << "first linelast line without end" << 31;
        // Counts characters, not the two bytes each of them takes in the file.
        QTest::newRow("Shift_JIS") << "shift_jis.txt"
                                   << "日本語のテキストペリモ～①" << 13;
    }
    void loadsLinesJoinedAndStartsBothTimers() {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(int, length);
        Fixture f;
        f.choose(fixture(file.toUtf8().constData()));
        QCOMPARE(QString::fromStdString(f.text()), text);
        QCOMPARE(f.form.State.TickerLen, length);
        // Positions count from 1, so the first frame will be the whole text.
        QCOMPARE(f.form.State.TickerPos, 1);
        QCOMPARE(f.form.Label2.caption(), file.toStdString());
        QCOMPARE(f.form.FilePath, fixture(file.toUtf8().constData()));
        QVERIFY(f.running());
        QCOMPARE(f.form.window->title(), std::string("ペリモ"));  // first frame one tick later
    }

    void cancelBeforeAnyFileLeavesEverythingAtRest() {
        Fixture f;
        f.choose(std::nullopt);
        QVERIFY(f.stopped());
        QCOMPARE(f.form.window->title(), std::string("ペリモ"));
        QCOMPARE(f.form.Label2.caption(), std::string());
    }

    void cancelDuringARunResumesWhereItStopped() {
        Fixture f;
        f.choose(fixture("abc_def.txt"));
        // The position goes from 1 to 2 with "abcdef" shown, then the other timer shows "bcdef"
        // and leaves 3. After the cancel the next step must show "cdef", neither repeating nor
        // skipping a character.
        f.form.TickerStep(*f.form.Timer1);
        f.form.TickerStep(*f.form.Timer2);
        f.choose(std::nullopt);
        QVERIFY(f.running());
        QCOMPARE(f.form.State.TickerPos, 3);
        QCOMPARE(f.form.window->title(), std::string("bcdef"));
        f.form.TickerStep(*f.form.Timer1);
        QCOMPARE(f.form.window->title(), std::string("cdef"));
    }

    void aFileThatCannotBeOpenedStopsEverything_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("does not exist") << "no such file.txt";
        // This file and the next do open, but give no characters. They must end like a missing
        // file, since there would be nothing to run.
        QTest::newRow("empty") << "empty.txt";
        QTest::newRow("only line ends") << "only_line_ends.txt";
    }
    void aFileThatCannotBeOpenedStopsEverything() {
        QFETCH(QString, file);
        Fixture f;
        f.choose(fixture("abc_def.txt"));
        f.form.TickerStep(*f.form.Timer1);
        f.choose(fixture(file.toUtf8().constData()));
        QVERIFY(f.stopped());
        // The text of the earlier run is dropped too, not only the new one refused.
        QCOMPARE(f.text(), std::string());
        QCOMPARE(f.form.Label2.caption(), file.toStdString());
        QCOMPARE(f.form.window->title(), std::string("abcdef"));  // as it was
        // A later cancel has nothing to resume.
        f.choose(std::nullopt);
        QVERIFY(f.stopped());
    }

    void aReadThatFailsPartWayKeepsNoHalfText() {
        Fixture f;
        f.choose(fixture("abc_def.txt"));
        // The path chosen is a good file, so whatever stops the form comes from the failing read
        // and not from the open.
        f.platform.textInput = [](const std::string&) {
            return std::make_unique<text::LineReader>(std::make_unique<FailingSource>());
        };
        f.choose(fixture("abc_def.txt"));
        QVERIFY(f.stopped());
        // The two lines read before the failure must not survive as a shortened text.
        QCOMPARE(f.text(), std::string());
        f.choose(std::nullopt);
        QVERIFY(f.stopped());
        // The next load works: nothing was left open.
        f.platform.textInput = nullptr;
        f.choose(fixture("shift_jis.txt"));
        QVERIFY(f.running());
    }

    void showsTheBusyCursorOnlyWhileReading() {
        Fixture f;
        std::vector<bool> busyAtOpen;
        f.platform.textInput = [&](const std::string& path) {
            // overrideCursor() is null while no override is set, so the pointer is tested before
            // its shape.
            const QCursor* cursor = QGuiApplication::overrideCursor();
            busyAtOpen.push_back(cursor && cursor->shape() == Qt::WaitCursor);
            return text::openTextFile(path);
        };
        f.choose(fixture("abc_def.txt"));
        QVERIFY(!QGuiApplication::overrideCursor());
        f.choose(fixture("no such file.txt"));
        // A failed open must take the busy cursor away as well; an override left behind would stay
        // over the whole application.
        QVERIFY(!QGuiApplication::overrideCursor());
        f.choose(std::nullopt);  // the dialog alone reads nothing
        // One entry for each file chosen. The cancel adds none, as the opener is not called for
        // it.
        QCOMPARE(busyAtOpen, std::vector<bool>({true, true}));
    }

    void aNewFileDuringARunStartsFromItsFirstCharacter() {
        Fixture f;
        f.choose(fixture("abc_def.txt"));
        f.form.TickerStep(*f.form.Timer1);
        f.form.TickerStep(*f.form.Timer2);
        // The old run has reached position 3. If that were kept, the first frame would start at
        // the third character, "語", instead of at "日".
        f.choose(fixture("shift_jis.txt"));
        QCOMPARE(f.form.window->title(), std::string("bcdef"));  // old frame until the next tick
        f.form.TickerStep(*f.form.Timer1);
        QCOMPARE(f.form.window->title(), std::string("日本語のテキストペリモ～①"));
    }

    // A file handed over (the command line, a drop) ends as the same file chosen in the dialog,
    // from a run under way.
    void aFileHandedOverTakesTheDialogsWay_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("Shift_JIS") << "shift_jis.txt";
        QTest::newRow("does not exist") << "no such file.txt";
        QTest::newRow("empty") << "empty.txt";
    }
    void aFileHandedOverTakesTheDialogsWay() {
        QFETCH(QString, file);
        const std::string path = fixture(file.toUtf8().constData());
        struct Outcome {
            std::string text, label, filePath, title;
            int pos, length;
            bool timer1, timer2;
            // Compares all eight fields, so a field added here joins the comparison by itself.
            bool operator==(const Outcome&) const = default;
        };
        // Both ways start from the same state, a fresh form one step into a run, so a difference
        // between the outcomes can come only from the load.
        const auto run = [&](const std::function<void(Fixture&)>& load) {
            Fixture f;
            f.choose(fixture("abc_def.txt"));
            f.form.TickerStep(*f.form.Timer1);
            load(f);
            return Outcome{f.text(),
                           f.form.Label2.caption(),
                           f.form.FilePath,
                           f.form.window->title(),
                           f.form.State.TickerPos,
                           f.form.State.TickerLen,
                           f.form.Timer1->enabled(),
                           f.form.Timer2->enabled()};
        };
        const Outcome chosen = run([&](Fixture& f) { f.choose(path); });
        const Outcome handed = run([&](Fixture& f) {
            f.form.OpenFile({path, file.toStdString()});
            // On failure QCOMPARE returns from this lambda only, not from the test, and the lines
            // after it still run.
            QCOMPARE(f.platform.dialog->shown, 1);  // the first load's only
        });
        QVERIFY(chosen == handed);
        QCOMPARE(handed.label, file.toStdString());
    }

    void aTitlePlaceholderInTheTextIsShownAsItIs() {
        Fixture f;
        f.choose(fixture("placeholder.txt"));
        f.form.TickerStep(*f.form.Timer1);
        // Qt would take "[*]" in a window title for its own placeholder, so the form's title has
        // to keep it as text.
        QCOMPARE(f.form.window->title(), std::string("a[*]b"));
    }
};

QTEST_MAIN(LoadingTest)
#include "tst_loading.moc"
