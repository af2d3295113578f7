/*
 * Implements the controls of a laid-out window as Qt widgets that report user actions through one
 * stored handler each. Clicks on labels and buttons go through click(), which program code can
 * call too, and it does nothing until a handler is set. Text crosses between the program's UTF-8
 * and Qt's strings on the way in and out. The line and the picture take no handler and only paint
 * themselves.
 */
#include "toolkit/qt/qt_controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qtbackend {

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
// dropped, so kTransparent would come out as opaque white; callers must sort out the two special
// values first.
QColor toQColor(layout::Colour colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

LabelWidget::LabelWidget(QWidget* parent) : QLabel(parent) {
    // A file name such as "<b>.txt" is shown as it is, never as markup.
    setTextFormat(Qt::PlainText);
}

std::string LabelWidget::caption() const {
    return text().toStdString();
}

void LabelWidget::setCaption(std::string_view caption) {
    setText(toQString(caption));
}

void LabelWidget::click() {
    if (click_) {
        click_();
    }
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears this, so that release no longer
    // counts as a click.
    pressed_ = event->button() == Qt::LeftButton;
}

// A click is a press and release over the label, as with a button.
void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    if (pressed_ && event->button() == Qt::LeftButton && inside) {
        // Cleared before the handler runs, since a handler that opens a dialog processes further
        // events before it returns.
        pressed_ = false;
        click();
    }
    pressed_ = false;
}

ButtonWidget::ButtonWidget(QWidget* parent) : QPushButton(parent) {
    // Mouse and keyboard both arrive here; click() calls the handler without emitting clicked, so
    // nothing loops.
    connect(this, &QPushButton::clicked, this, [this] { click(); });
}

std::string ButtonWidget::caption() const {
    return text().toStdString();
}

void ButtonWidget::setCaption(std::string_view caption) {
    setText(toQString(caption));
}

void ButtonWidget::click() {
    if (click_) {
        click_();
    }
}

std::string FrameWidget::caption() const {
    return caption_.toStdString();
}

void FrameWidget::setCaption(std::string_view caption) {
    caption_ = toQString(caption);
    // Before showCaption() the text is only stored, and caption() already returns it.
    if (captionShown_) {
        setTitle(caption_);
    }
}

void FrameWidget::showCaption() {
    captionShown_ = true;
    setTitle(caption_);
}

void FrameWidget::click() {
    if (click_) {
        click_();
    }
}

ScrollBarWidget::ScrollBarWidget(QWidget* parent, const layout::ScrollRange& range)
    : QScrollBar(Qt::Horizontal, parent) {
    setRange(range.minimum, range.maximum);
    setSingleStep(range.smallChange);
    setPageStep(range.largeChange);
    // Set after the range, because QScrollBar clamps a value to the range it has.
    QScrollBar::setValue(range.value);
    // A drag changes the value once, on release.
    setTracking(false);
    // Also fires when setValue() changes the value from code, but not when the value stays the
    // same.
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (change_) {
            change_();
        }
    });
}

// Left and Right move the thumb the way they point, like the arrow buttons; QScrollBar turns
// them round on a horizontal bar. The other keys already step as the buttons and track do.
void ScrollBarWidget::keyPressEvent(QKeyEvent* event) {
    const bool mirrored = isRightToLeft();
    switch (event->key()) {
        case Qt::Key_Left:
            triggerAction(mirrored ? SliderSingleStepAdd : SliderSingleStepSub);
            break;
        case Qt::Key_Right:
            triggerAction(mirrored ? SliderSingleStepSub : SliderSingleStepAdd);
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
    }
    event->accept();
}

LineWidget::LineWidget(QWidget* parent, QPoint from, QPoint to, QColor colour)
    : QWidget(parent), from_(from), to_(to), colour_(colour) {
    // From (10,20) to (50,20) this gives a 42 by 2 widget at (10,20), and the ends become (0,0)
    // and (40,0) within it.
    const QRect bounds = QRect(from, to).normalized().adjusted(0, 0, 1, 1);
    setGeometry(bounds);
    from_ -= bounds.topLeft();
    to_ -= bounds.topLeft();
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Width 0 is a cosmetic pen: one pixel wide under any painter scaling.
    painter.setPen(QPen(colour_, 0));
    painter.drawLine(from_, to_);
}

PictureWidget::PictureWidget(QWidget* parent, const QString& resource, bool border)
    : QFrame(parent), resource_(resource) {
    if (border) {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    }
}

void PictureWidget::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!renderer_) {
        renderer_ = std::make_unique<QSvgRenderer>(resource_);
    }
    QPainter painter(this);
    // Artwork larger than the widget is cropped here instead of covering the border.
    painter.setClipRect(contentsRect());
    renderer_->render(&painter, QRectF(contentsRect().topLeft(), renderer_->defaultSize()));
}

}  // namespace qtbackend
