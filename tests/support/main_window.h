// Reaching into the main window of a window test: its widgets and the keyboard.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string_view>

#include "shell/form1.h"
#include "tests/support/ticker_run.h"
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

}  // namespace testing_support
