// The controls of a laid-out window, each a Qt widget that is also the layer's control.
#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <memory>

#include "toolkit/layout.h"
#include "toolkit/toolkit.h"

namespace qtbackend {

QColor toQColor(layout::Colour colour);
QString toQString(std::string_view text);

class LabelWidget final : public QLabel, public toolkit::Control {
public:
    explicit LabelWidget(QWidget* parent);
    std::string caption() const override;
    void setCaption(std::string_view caption) override;
    void onClick(toolkit::Handler handler) override { click_ = std::move(handler); }
    void click() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    toolkit::Handler click_;
    bool pressed_ = false;
};

class ButtonWidget final : public QPushButton, public toolkit::Control {
public:
    explicit ButtonWidget(QWidget* parent);
    std::string caption() const override;
    void setCaption(std::string_view caption) override;
    void onClick(toolkit::Handler handler) override { click_ = std::move(handler); }
    void click() override;

private:
    toolkit::Handler click_;
};

// A group box measures its caption in its font, and the first measure loads the font database;
// so the caption waits until the window system shows the window (showCaption, at the window's
// first expose), and the window does not wait for the fonts.
class FrameWidget final : public QGroupBox, public toolkit::Control {
public:
    explicit FrameWidget(QWidget* parent) : QGroupBox(parent) {}
    std::string caption() const override;
    void setCaption(std::string_view caption) override;
    void onClick(toolkit::Handler handler) override { click_ = std::move(handler); }
    void click() override;
    void showCaption();

private:
    toolkit::Handler click_;
    QString caption_;
    bool captionShown_ = false;
};

class ScrollBarWidget final : public QScrollBar, public toolkit::ScrollBar {
public:
    ScrollBarWidget(QWidget* parent, const layout::ScrollRange& range);
    int value() const override { return QScrollBar::value(); }
    void setValue(int value) override { QScrollBar::setValue(value); }
    void onChange(toolkit::Handler handler) override { change_ = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    toolkit::Handler change_;
};

// A straight line between two points of its parent.
class LineWidget final : public QWidget {
public:
    LineWidget(QWidget* parent, QPoint from, QPoint to, QColor colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_, to_;
    QColor colour_;
};

// A picture drawn at its own size from vector artwork, so it stays sharp at any device scale. The
// artwork is read when the picture is first drawn: the about panel's pictures are hidden at start.
class PictureWidget final : public QFrame {
public:
    PictureWidget(QWidget* parent, const QString& resource, bool border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString resource_;
    std::unique_ptr<QSvgRenderer> renderer_;
};

}  // namespace qtbackend
