// A window's title on its way to the window system, paced to the display's refresh: a ticker at
// its fastest sets thousands of titles a second, and a window system that takes each of them
// drowns in them (a Wayland compositor drops the connection) while showing only a few.
#pragma once

#include <QTimer>
#include <string>
#include <string_view>

#include "toolkit/title_pacer.h"

class QWidget;

namespace qtbackend {

class PacedTitle {
public:
    explicit PacedTitle(QWidget* window);
    void set(std::string_view title);

private:
    void refresh();
    void send(const std::string& title);

    QWidget* window_;
    toolkit::TitlePacer pacer_;
    QTimer refresh_;
};

}  // namespace qtbackend
