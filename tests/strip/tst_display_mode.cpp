// The display-mode switch and the strip window, on the real Qt backend.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "shell/form1.h"
#include "shell/form1_layout.h"
#include "tests/support/test_platform.h"
#include "tests/support/ticker_run.h"
#include "toolkit/qt/qt_window.h"

using testing_support::TestPlatform;

namespace {

QWidget* widgetOf(toolkit::Window& window) {
    return static_cast<qtbackend::QtWindow&>(window).widget();
}

// A close request as the window system delivers it, which it may do after the window is gone.
void requestClose(QWidget* widget) {
    QCloseEvent request;
    QCoreApplication::sendEvent(widget->windowHandle(), &request);
}

struct Fixture {
    TestPlatform platform;
    Form1 form{platform};
    QWidget* main = widgetOf(*form.window);
    QWidget* strip = widgetOf(*form.Strip.window);

    Fixture() { form.Show(); }

    // Gives the main window the keyboard, so its access keys reach it.
    bool activateMain() {
        QApplication::setActiveWindow(main);
        return QTest::qWaitForWindowActive(main);
    }
    // One timer only: the tests tick it by hand.
    void startRun(std::string_view text) {
        testing_support::loadText(form.State, text);
        form.Timer1->setEnabled(true);
    }
    void tick() { form.TickerStep(*form.Timer1); }
    std::string mainTitle() const { return form.window->title(); }
    std::string stripTitle() const { return form.Strip.window->title(); }
    // What the window system shows, not only what the layer remembers.
    QString buttonText() const {
        return main->findChild<QAbstractButton*>(QString::fromLatin1(form1_controls::Command5Cang))
            ->text();
    }
    QString frameText() const {
        return main->findChild<QGroupBox*>(QString::fromLatin1(form1_controls::Frame2))->title();
    }
    // The mode that the two values and the strip window agree on, or "out of step".
    QString mode() const {
        const bool shown = form.StripShown;
        const bool inStep = form.State.StripMode == shown && form.Strip.window->isOpen() == shown &&
                            strip->isVisible() == shown;
        return !inStep ? QStringLiteral("out of step")
               : shown ? QStringLiteral("strip")
                       : QStringLiteral("main");
    }
};

}  // namespace

class DisplayModeTest : public QObject {
    Q_OBJECT

private slots:
    void switchesBothWaysWithEveryCaption() {
        Fixture f;
        QVERIFY(f.activateMain());
        QCOMPARE(f.buttonText(), QStringLiteral("ペリモウインドウ\u3000モード (&Z) →"));
        QCOMPARE(f.frameText(), QStringLiteral(" ペリモ 設定 "));
        QCOMPARE(f.mode(), QStringLiteral("main"));

        QTest::keyClick(f.main, Qt::Key_Z, Qt::AltModifier);
        QTRY_COMPARE(f.mode(), QStringLiteral("strip"));
        QCOMPARE(f.buttonText(), QStringLiteral("←  ペリモ  モード (&Z)"));
        QCOMPARE(f.form.Command5Cang.caption(), std::string("←  ペリモ  モード (&Z)"));
        QCOMPARE(f.frameText(), QStringLiteral(" ペリモウインドウ 設定 "));
        QCOMPARE(f.stripTitle(), std::string("ペリモ ウインドウ"));
        QCOMPARE(f.strip->windowHandle()->title(), QStringLiteral("ペリモ ウインドウ"));
        QCOMPARE(f.mainTitle(), std::string("ペリモ"));

        // The changed caption keeps its access key.
        QVERIFY(f.activateMain());
        QTest::keyClick(f.main, Qt::Key_Z, Qt::AltModifier);
        QTRY_COMPARE(f.mode(), QStringLiteral("main"));
        QCOMPARE(f.buttonText(), QStringLiteral("ペリモウインドウ  モード (&Z) →"));
        QCOMPARE(f.form.Command5Cang.caption(), std::string("ペリモウインドウ  モード (&Z) →"));
        QCOMPARE(f.frameText(), QStringLiteral(" ペリモ 設定 "));
        QCOMPARE(f.mainTitle(), std::string("ペリモ"));
    }

    void theStripOpensAfreshAcrossTheTopOfTheScreen() {
        Fixture f;
        // Until it first opens it has no native window: the start does not pay for a window it
        // may never show.
        QVERIFY(!f.strip->testAttribute(Qt::WA_WState_Created));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (int entry = 0; entry < 2; ++entry) {
            f.form.Command5Cang_Click();
            QVERIFY(QTest::qWaitForWindowExposed(f.strip));
            QCOMPARE(f.form.Strip.window->left(), 0);
            QCOMPARE(f.form.Strip.window->top(), 0);
            QCOMPARE(f.form.Strip.window->width(), f.platform.screenWidth());
            QTRY_COMPARE(f.strip->frameGeometry().topLeft(), screen.topLeft());
            QCOMPARE(f.strip->frameGeometry().width(), screen.width());
            QCOMPARE(f.strip->height(), 1);  // as short as a mapped window gets
            QCOMPARE(f.strip->palette().color(QPalette::Window), QColor(Qt::black));
            QCOMPARE(f.stripTitle(), std::string("ペリモ ウインドウ"));
            QVERIFY(!(f.strip->windowFlags() & Qt::WindowStaysOnTopHint));
            // Leave it somewhere else, with another title, to show the next entry resets both.
            f.form.Strip.window->setTitle("frame");
            f.form.Strip.window->setLeft(3000);
            f.form.Strip.window->setWidth(6000);
            f.form.Command5Cang_Click();
        }
    }

    void aRunCarriesOnAcrossSwitchesAndEndsInTheStrip() {
        Fixture f;
        f.startRun("abcde");
        f.tick();
        QCOMPARE(f.mainTitle(), std::string("abcde"));

        f.form.Command5Cang_Click();
        QCOMPARE(f.mainTitle(), std::string("ペリモ"));  // at once, before any tick
        QCOMPARE(f.stripTitle(), std::string("ペリモ ウインドウ"));
        f.tick();
        QCOMPARE(f.stripTitle(), std::string("bcde"));

        f.form.Command5Cang_Click();
        QCOMPARE(f.mainTitle(), std::string("ペリモ"));  // untouched until the next tick
        f.tick();
        QCOMPARE(f.mainTitle(), std::string("cde"));

        f.form.Command5Cang_Click();
        QStringList frames;
        for (int i = 0; i < 4; ++i) {
            f.tick();
            frames << QString::fromStdString(f.stripTitle());
        }
        QCOMPARE(frames, QStringList({"de", "e", "ペリモ ウインドウ", "ペリモ ウインドウ"}));
        QCOMPARE(f.mainTitle(), std::string("ペリモ"));
        QVERIFY(!f.form.Timer1->enabled());
        QCOMPARE(f.mode(), QStringLiteral("strip"));
    }

    void theSwitchNeitherStartsNorStopsTheTimers() {
        Fixture f;
        f.startRun("ab");
        for (int i = 0; i < 3; ++i) {
            f.tick();
        }
        QCOMPARE(f.mainTitle(), std::string("ペリモ"));
        QVERIFY(!f.form.Timer1->enabled());
        const std::int32_t pos = f.form.State.TickerPos;
        f.form.Command5Cang_Click();
        QCOMPARE(f.stripTitle(), std::string("ペリモ ウインドウ"));
        f.form.Command5Cang_Click();
        QCOMPARE(f.mainTitle(), std::string("ペリモ"));
        QVERIFY(!f.form.Timer1->enabled());
        QVERIFY(!f.form.Timer2->enabled());
        QCOMPARE(f.form.State.TickerPos, pos);

        f.startRun("ab");
        f.form.Command5Cang_Click();
        QVERIFY(f.form.Timer1->enabled());
        QCOMPARE(f.form.State.TickerPos, 1);
    }

    void theStripStaysWhenTheMainWindowIsMinimized() {
        Fixture f;
        f.form.Command5Cang_Click();
        QVERIFY(QTest::qWaitForWindowExposed(f.strip));
        // A transient window (Qt makes tool windows transients of the application on X11) goes
        // away with the window it belongs to on many window managers.
        QCOMPARE(f.strip->windowHandle()->transientParent(), nullptr);
        QCOMPARE(f.strip->windowHandle()->type(), Qt::Window);

        f.form.Command1Min_Click();
        QTRY_VERIFY(f.form.window->minimized());
        QCOMPARE(f.mode(), QStringLiteral("strip"));
        QVERIFY(!f.form.Strip.window->minimized());
        f.startRun("xy");
        f.tick();
        QCOMPARE(f.stripTitle(), std::string("xy"));
    }

    void aCloseRequestForTheStripLeavesStripModeLikeTheButton() {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.main));  // the frame's caption shows from then on
        f.startRun("abc");
        f.form.Command5Cang_Click();
        f.tick();
        QCOMPARE(f.stripTitle(), std::string("abc"));

        requestClose(f.strip);
        QCOMPARE(f.mode(), QStringLiteral("main"));
        QCOMPARE(f.buttonText(), QStringLiteral("ペリモウインドウ  モード (&Z) →"));
        QCOMPARE(f.frameText(), QStringLiteral(" ペリモ 設定 "));
        QCOMPARE(f.platform.endCount, 0);
        f.tick();
        QCOMPARE(f.mainTitle(), std::string("bc"));

        // A late request, after the strip has gone, must not switch back into strip mode.
        requestClose(f.strip);
        QCOMPARE(f.mode(), QStringLiteral("main"));
        QCOMPARE(f.buttonText(), QStringLiteral("ペリモウインドウ  モード (&Z) →"));

        f.form.Command5Cang_Click();
        QCOMPARE(f.mode(), QStringLiteral("strip"));
    }
};

QTEST_MAIN(DisplayModeTest)
#include "tst_display_mode.moc"
