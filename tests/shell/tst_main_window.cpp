// The main window on the real Qt backend: layout, start-up, minimize, about panel and exit.
#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "shell/form1.h"
#include "shell/form1_layout.h"
#include "tests/support/main_window.h"
#include "tests/support/test_platform.h"
#include "toolkit/qt/qt_window.h"

using testing_support::child;
using testing_support::mainWidget;
using testing_support::showActive;
using testing_support::TestPlatform;

// Builds a fresh Form1 on a TestPlatform in each test and checks it through the Qt widgets beneath
// it, found by object name. Form values such as height are compared in units of 15 to the pixel,
// widget geometry in pixels. Tests that need real focus, access keys or window state first wait
// until the window is exposed or active. Effects that arrive through the event loop are polled
// with the QTRY macros, while direct calls are checked at once.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsCentredIdleAndShort() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect outer = mainWidget(form)->frameGeometry();
        // The form reports its outer size, frame included, at 15 units to the pixel. The laid-out
        // size below is the client area alone: 3030 by 2880 units make 202 by 192 pixels.
        QCOMPARE(form.window->width(), outer.width() * 15);
        QCOMPARE(form.window->height(), outer.height() * 15);
        QCOMPARE(mainWidget(form)->size(), QSize(3030 / 15, 2880 / 15));  // the laid-out client
        // QRect::center() works in whole pixels, so an even and an odd extent can differ by one
        // even when the window is centred.
        QVERIFY(qAbs(outer.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(outer.center().y() - screen.center().y()) <= 1);
        QCOMPARE(form.window->title(), std::string("ペリモ"));
        QCOMPARE(mainWidget(form)->windowTitle(), QStringLiteral("ペリモ"));
        QVERIFY(!form.Timer1->enabled());
        QVERIFY(!form.Timer2->enabled());
        QCOMPARE(form.AboutShown, false);
        QCOMPARE(form.HScroll1.value(), 1000);
        QCOMPARE(form.Timer1->interval(), 1000);
        QCOMPARE(form.Timer2->interval(), 1000);
        QCOMPARE(QApplication::focusWidget(), child(form, "Command4Sel"));
    }

    void laysOutEveryControlWithItsCaption_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<QString>("caption");
        // The arguments are in layout units and all are multiples of 15, so the integer division
        // loses nothing: Label1 at 90, 270 sized 1665 by 255 becomes 6, 18 and 111 by 17 pixels. A
        // new row that is not a multiple of 15 would be cut down silently.
        const auto row = [](const char* name, int l, int t, int w, int h, const char* caption) {
            QTest::newRow(name) << QString::fromLatin1(name)
                                << QRect(l / 15, t / 15, w / 15, h / 15)
                                << QString::fromUtf8(caption);
        };
        row("Frame2", 30, 0, 2985, 2865, " ペリモ 設定 ");
        row("Label1", 90, 270, 1665, 255, "テキストファイル");
        row("Command4Sel", 1860, 210, 1035, 345, "選択(&S)");
        row("Label2", 90, 630, 2805, 315, "");
        row("Label7", 960, 1110, 315, 225, "Max");
        row("Label12", 1290, 1080, 255, 225, "");
        row("Label10", 1770, 1110, 315, 225, "v");
        row("Label9", 2640, 1110, 315, 195, "Min");
        row("Label8", 90, 1170, 855, 255, "スクロール");
        row("Label6", 180, 1380, 705, 255, "スピード");
        row("HScroll1", 990, 1290, 1905, 255, "");
        row("Command5Cang", 120, 1800, 2745, 345, "ペリモウインドウ\u3000モード (&Z) →");
        row("Command1Min", 120, 2160, 1365, 345, "最小化(&C)");
        row("Command2End", 1500, 2160, 1365, 345, "終了(&X)");
        row("Command3Ver", 120, 2520, 2745, 255, "バージョン情報 (&V)");
        row("Frame1", 30, 2820, 2985, 1395, "");
        row("Picture1", 60, 150, 1140, 1185, "");
        row("Picture2", 1170, 150, 1785, 1125, "");
        row("Label3", 180, 180, 1425, 285, "ペリモ");
        row("Label4", 780, 450, 915, 255, "Ｖｅｒ １.０");
    }
    void laysOutEveryControlWithItsCaption() {
        QFETCH(QString, name);
        QFETCH(QRect, pixels);
        QFETCH(QString, caption);
        TestPlatform platform;
        Form1 form(platform);
        QWidget* widget = child(form, name.toLatin1().constData());
        // geometry() is relative to the parent widget, so the positions of controls inside a frame
        // count from that frame.
        QCOMPARE(widget->geometry(), pixels);
        // The caption is read in a different way for each kind of widget. One that matches none of
        // the three casts, such as a scroll bar, has only its geometry compared, and its caption
        // column stays empty.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QCOMPARE(label->text(), caption);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(button->text(), caption);
        } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(frame->title(), caption);
        }
    }

    void speedTargetsAreRedSerifAndReachableByName() {
        TestPlatform platform;
        Form1 form(platform);
        for (const char* name :
             {"Label7", "Label12", "Label11", "Label10", "Label13", "Label14", "Label9"}) {
            auto* label = child<QLabel>(form, name);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
            // families() holds the font asked for, not the one the system found, so this passes on
            // machines without that font. value(0) gives an empty string for an empty list, where
            // indexing would assert.
            QCOMPARE(label->font().families().value(0), QStringLiteral("MS Serif"));
            QCOMPARE(label->font().pointSizeF(), 8.25);
            QVERIFY(!label->autoFillBackground());
            QVERIFY2(!label->accessibleName().isEmpty(), name);
        }
        auto* fileName = child<QLabel>(form, "Label2");
        QCOMPARE(fileName->font().families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(fileName->font().pointSizeF(), 9.75);
        QCOMPARE(fileName->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void aLabelWithoutCaptionTakesClicksOverItsWholeRectangle() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        auto* target = child(form, "Label12");
        // Label12 has no caption and measures 17 by 15 pixels, so this clicks at 16, 1, its last
        // column near the top. Label14 is clicked in its first column on the bottom row, so
        // together they show that the hit area is the whole rectangle and not just where text
        // would be.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() - 1, 1));
        QCOMPARE(form.HScroll1.value(), 180);
        auto* other = child(form, "Label14");
        QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(0, other->height() - 1));
        QCOMPARE(form.Timer1->interval(), 1820);
    }

    // What a screen reader announces: captions for buttons, labels and frames (without the access
    // key's "&"), and a name of its own for every control without one.
    void everyControlHasAnAccessibleName() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        // Walks the layout table itself, so a control added there is checked here without another
        // edit.
        for (const layout::Control& row : form1Layout().controls) {
            if (row.kind == layout::Kind::Line) {
                continue;  // drawing only
            }
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(child(form, row.name));
            QVERIFY2(accessible, row.name);
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(), row.name);
            QVERIFY2(!name.contains(QLatin1Char('&')), row.name);
        }
        // The caption is "選択(&S)"; the announced name keeps the letter and loses only the
        // ampersand.
        QCOMPARE(QAccessible::queryAccessibleInterface(child(form, "Command4Sel"))
                     ->text(QAccessible::Name),
                 QStringLiteral("選択(S)"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(child(form, "Label11"))->text(QAccessible::Name),
            QStringLiteral("スピード 500 ミリ秒"));
    }

    void tabOrderFollowsTheLayout() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        QStringList order;
        QWidget* widget = child(form, "Command4Sel");
        // The focus chain is a ring through all widgets of the window, including those that take
        // no focus, so the inner loop skips them. It ends because Command4Sel itself takes focus.
        // The expected order is not the one on screen: Command1Min comes before Command5Cang
        // although it lies lower in the window.
        for (int i = 0; i < 8; ++i) {
            order << widget->objectName();
            widget = widget->nextInFocusChain();
            while (widget->focusPolicy() == Qt::NoFocus) {
                widget = widget->nextInFocusChain();
            }
        }
        QCOMPARE(order, QStringList({"Command4Sel", "HScroll1", "Command1Min", "Command5Cang",
                                     "Command3Ver", "Command2End", "Picture1", "Picture2"}));
    }

    void aboutPanelToggles() {
        TestPlatform platform;
        Form1 form(platform);
        QVERIFY(showActive(form));
        const int top = form.window->top();
        // Opens, closes and opens again, so the second opening shows that closing left the panel
        // usable. Each round relies on the state the round before it left.
        for (int height : {4600, 3250, 4600}) {
            QTest::keyClick(mainWidget(form), Qt::Key_V, Qt::AltModifier);
            // A button pressed by its access key shows itself pressed for a moment first.
            QTRY_COMPARE(form.AboutShown, height == 4600);
            // Neither height is a whole number of pixels: 4600 / 15 is about 306.7, so the window
            // can only be 4590 or 4605 high. One pixel, 15 units, is therefore allowed.
            QVERIFY(qAbs(form.window->height() - height) <= 15);
            QCOMPARE(form.window->top(), top);
        }
    }

    void minimizeKeepsTheRunGoing() {
        TestPlatform platform;
        Form1 form(platform);
        QVERIFY(showActive(form));
        // Sets up a run by hand instead of loading a file. The three values must agree: the length
        // is the number of characters in the text, and positions count from 1.
        form.State.TickerText.append("abc");
        form.State.TickerPos = 1;
        form.State.TickerLen = 3;
        form.Timer1->setEnabled(true);
        QTest::keyClick(mainWidget(form), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(form.window->minimized());
        QVERIFY(form.Timer1->enabled());
        // Steps the ticker directly instead of waiting out the interval of a second. From position
        // 1 the frame is the whole text, and it must reach the title even while the window is
        // minimized.
        form.TickerStep(*form.Timer1);
        QCOMPARE(form.window->title(), std::string("abc"));
    }

    void exitClosesBothWindowsAndEndsTheProgram() {
        TestPlatform platform;
        Form1 form(platform);
        QVERIFY(showActive(form));
        // Opens the strip, so that the exit has a second window to close.
        form.Command5Cang_Click();
        QVERIFY(form.Strip.window->isOpen());
        QTest::keyClick(mainWidget(form), Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(!form.window->isOpen());
        QVERIFY(!form.Strip.window->isOpen());
        // Two windows close, yet the end of the program must be asked for exactly once.
        QCOMPARE(platform.endCount, 1);
    }

    void aCloseFromTheWindowManagerEndsTheProgramLikeExit() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        form.Command5Cang_Click();
        // close() sends the close event before it returns, so the results can be checked without
        // polling. The exit button is not involved, which shows that the close event alone leads
        // to the same end.
        mainWidget(form)->close();
        QVERIFY(!form.window->isOpen());
        QVERIFY(!form.Strip.window->isOpen());
        QCOMPARE(platform.endCount, 1);
    }

    void titlesReachTheWindowSystemUnchanged() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        // Qt treats "[*]" in a widget's window title as the mark for unsaved changes and strips
        // it, so "a[*]b" set plainly would arrive as "ab". A doubled "[*][*]" stands for one
        // literal mark, so it needs care too. The last title looks like markup and must stay plain
        // text.
        for (const char* title : {"a[*]b", "[*][*]", "x[*]", "<b>&amp;"}) {
            form.window->setTitle(title);
            QCOMPARE(form.window->title(), std::string(title));
            // The QWindow holds the title after Qt has handled the placeholders; the widget's
            // windowTitle() would still show the text as it was set.
            QCOMPARE(mainWidget(form)->windowHandle()->title(), QString::fromUtf8(title));
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
