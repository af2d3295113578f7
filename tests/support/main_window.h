// Reaching into the main window of a window test: its widgets, the keyboard, a run in progress.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string_view>

#include "shell/form1.h"
#include "toolkit/qt/qt_window.h"

namespace testing_support {

inline QWidget* mainWidget(Form1& form) {
    return static_cast<qtbackend::QtWindow&>(*form.window).widget();
}

// Shows the window and gives it the keyboard, so access keys reach it.
inline bool showActive(Form1& form) {
    form.Show();
    QApplication::setActiveWindow(mainWidget(form));
    return QTest::qWaitForWindowActive(mainWidget(form));
}

template <typename T = QWidget>
T* child(Form1& form, const char* name) {
    T* found = mainWidget(form)->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no widget %s", name);
    }
    return found;
}

// Puts text into the ticker as a load would and starts both timers.
inline void startRun(Form1& form, std::string_view text) {
    form.State.TickerText.clear();
    form.State.TickerText.append(text);
    form.State.TickerPos = 1;
    form.State.TickerLen = static_cast<std::int32_t>(form.State.TickerText.length());
    form.Timer1->setEnabled(true);
    form.Timer2->setEnabled(true);
}

}  // namespace testing_support
