// The main window on the real Qt backend: the widgets its layout makes, what a screen reader and
// the keyboard meet, and how the program ends. What every backend promises (centring, the about
// panel, minimize, the speed targets' click areas) is in tests/behaviour/test_form1.cpp.
#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QWindow>

#include "shell/form1.h"
#include "shell/form1_layout.h"
#include "tests/support/main_window.h"
#include "tests/support/test_platform.h"
#include "ticker/speed.h"
#include "toolkit/qt/qt_window.h"

using testing_support::child;
using testing_support::mainWidget;
using testing_support::showActive;
using testing_support::TestPlatform;
namespace names = form1_controls;

namespace {

// How many colours a picture holds: one or two for a blank one.
int colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seen.insert(image.pixel(x, y));
        }
    }
    return int(seen.size());
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheLaidOutClientCentredAndTheKeyboardOnSelect() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect outer = mainWidget(form)->frameGeometry();
        QCOMPARE(form.window->width(), outer.width() * 15);
        QCOMPARE(form.window->height(), outer.height() * 15);
        QCOMPARE(mainWidget(form)->size(), QSize(3030 / 15, 2880 / 15));  // the laid-out client
        QVERIFY(qAbs(outer.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(outer.center().y() - screen.center().y()) <= 1);
        QCOMPARE(mainWidget(form)->windowTitle(), QStringLiteral("ペリモ"));
        QCOMPARE(QApplication::focusWidget(), child(form, names::Command4Sel));
    }

    // Every row of the layout table becomes a widget at its twips position, in pixels at 96 dots
    // per inch, with its caption. A frame's caption goes on as the window shows (measuring it loads
    // the fonts, which the window does not wait for); the layer has it from the start.
    void laysOutEveryControlWithItsCaption() {
        TestPlatform platform;
        Form1 form(platform);
        QCOMPARE(form.Frame2.caption(), std::string(kFrame2Caption));
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        for (const layout::Control& row : form1Layout().controls) {
            if (row.kind == layout::Kind::Line) {
                continue;  // its numbers are two end points, not a rectangle
            }
            QWidget* widget = child(form, row.name);
            QCOMPARE(widget->geometry(),
                     QRect(row.left / 15, row.top / 15, row.width / 15, row.height / 15));
            const QString caption = QString::fromUtf8(row.caption);
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                QCOMPARE(label->text(), caption);
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                QCOMPARE(button->text(), caption);
            } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
                QCOMPARE(frame->title(), caption);
            }
        }
    }

    void speedTargetsAreRedSerifAndReachableByName() {
        TestPlatform platform;
        Form1 form(platform);
        for (const ticker::SpeedTarget& target : ticker::kSpeedTargets) {
            const char* name = target.label;
            auto* label = child<QLabel>(form, name);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
            QCOMPARE(label->font().families().value(0), QStringLiteral("MS Serif"));
            QCOMPARE(label->font().pointSizeF(), 8.25);
            QVERIFY(!label->autoFillBackground());
            QVERIFY2(!label->accessibleName().isEmpty(), name);
        }
        auto* fileName = child<QLabel>(form, names::Label2);
        QCOMPARE(fileName->font().families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(fileName->font().pointSizeF(), 9.75);
        QCOMPARE(fileName->palette().color(QPalette::Window), QColor(Qt::white));
    }

    // What a screen reader announces: captions for buttons, labels and frames (without the access
    // key's "&"), and a name of its own for every control without one.
    void everyControlHasAnAccessibleName() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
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
        QCOMPARE(QAccessible::queryAccessibleInterface(child(form, names::Command4Sel))
                     ->text(QAccessible::Name),
                 QStringLiteral("選択(S)"));
        QCOMPARE(QAccessible::queryAccessibleInterface(child(form, names::Label11))
                     ->text(QAccessible::Name),
                 QStringLiteral("スピード 500 ミリ秒"));
    }

    // The icon goes to the window manager at the sizes Qt hands it, drawn; the about panel's
    // pictures, read only once the panel is first drawn, show there.
    void drawsTheIconAndTheAboutPanelsPictures() {
        TestPlatform platform;
        Form1 form(platform);
        const QIcon icon = mainWidget(form)->windowIcon();
        QCOMPARE(icon.availableSizes(),
                 QList<QSize>({QSize(16, 16), QSize(32, 32), QSize(64, 64), QSize(128, 128)}));
        QVERIFY(colours(icon.pixmap(QSize(32, 32)).toImage()) > 2);

        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        form.Command3Ver_Click();
        for (const char* name : {names::Picture1, names::Picture2}) {
            auto* picture = child<QFrame>(form, name);
            QTRY_VERIFY2(picture->visibleRegion().boundingRect() == picture->rect(), name);
            QVERIFY2(colours(picture->grab(picture->contentsRect()).toImage()) > 2, name);
        }
    }

    void tabOrderFollowsTheLayout() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        QStringList order;
        QWidget* widget = child(form, names::Command4Sel);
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

    void exitClosesBothWindowsAndEndsTheProgram() {
        TestPlatform platform;
        Form1 form(platform);
        QVERIFY(showActive(form));
        form.Command5Cang_Click();
        QVERIFY(form.Strip.window->isOpen());
        QTest::keyClick(mainWidget(form), Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(!form.window->isOpen());
        QVERIFY(!form.Strip.window->isOpen());
        QCOMPARE(platform.endCount, 1);
    }

    void aCloseFromTheWindowManagerEndsTheProgramLikeExit() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        form.Command5Cang_Click();
        mainWidget(form)->close();
        QVERIFY(!form.window->isOpen());
        QVERIFY(!form.Strip.window->isOpen());
        QCOMPARE(platform.endCount, 1);
    }

    // The cursor refuses what the window would not load: anything but a local file (of several,
    // the first counts), a drop that can only be a move, and any drop while a modal dialog is up.
    void dragsAreTakenOnlyForALocalFileToCopy() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QWidget* window = mainWidget(form);
        const auto taken = [&](const QList<QUrl>& urls, Qt::DropActions offered) {
            QMimeData data;
            data.setUrls(urls);
            data.setText(QStringLiteral("some text"));
            QDragEnterEvent enter(window->rect().center(), offered, &data, Qt::LeftButton, {});
            QApplication::sendEvent(window, &enter);
            return enter.isAccepted();
        };
        const QUrl file =
            QUrl::fromLocalFile(QString::fromStdString(testing_support::fixture("abc_def.txt")));
        const QUrl web(QStringLiteral("https://example.invalid/notes.txt"));
        const Qt::DropActions any = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QVERIFY(taken({file}, any));
        QVERIFY(taken({file, web}, any));
        QVERIFY(taken({file}, Qt::LinkAction));
        QVERIFY(!taken({web, file}, any));
        QVERIFY(!taken({}, any));
        QVERIFY(!taken({file}, Qt::MoveAction));
        QDialog modal(window);
        modal.open();
        QVERIFY(!taken({file}, any));
    }

    void titlesReachTheWindowSystemUnchanged() {
        TestPlatform platform;
        Form1 form(platform);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWidget(form)));
        for (const char* title : {"a[*]b", "[*][*]", "x[*]", "<b>&amp;"}) {
            form.window->setTitle(title);
            QCOMPARE(form.window->title(), std::string(title));
            // The window system gets it by the next refresh of the display.
            QTRY_COMPARE(mainWidget(form)->windowHandle()->title(), QString::fromUtf8(title));
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
