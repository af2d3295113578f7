#include "toolkit/qt/qt_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>
#include <vector>

#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/screen_watch.h"
#include "toolkit/qt/twips.h"
#include "toolkit/qt/window_icon.h"
#include "toolkit/qt/x11/hints.h"
#include "toolkit/qt/x11/minimize.h"
#include "toolkit/tab_order.h"

namespace qtbackend {

namespace {

// Frame of the last window the window manager framed; later windows start from it.
std::optional<QMargins> lastSeenFrame;

// A frame no window manager draws: one with a side of negative width. Qt works one out from the
// window tree where the window manager states none, and gets such sides from some.
bool impossible(const QMargins& frame) {
    return frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0;
}

// Before the window manager has framed a window its frame may not be known yet; then the frame
// of an earlier window, or a typical one, stands in for it.
QMargins guessedFrame(QWidget* widget) {
    if (widget->testAttribute(Qt::WA_WState_Created)) {
        const QMargins platformFrame = widget->windowHandle()->frameMargins();
        if (!platformFrame.isNull() && !impossible(platformFrame)) {
            return platformFrame;
        }
    }
    if (lastSeenFrame) {
        return *lastSeenFrame;
    }
    const int border = 4;
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return {border, border + titleBar, border, border};
}

QFont toQFont(const layout::Font& font, const QFont& base) {
    QFont result = base;
    result.setFamilies({QString::fromUtf8(font.family)});
    result.setPointSizeF(font.points);
    result.setWeight(QFont::Normal);
    return result;
}

// What a row of the layout becomes: a widget, and the interface handlers reach it by, if any.
struct Made {
    QWidget* widget;
    toolkit::Control* control = nullptr;
    toolkit::ScrollBar* scrollBar = nullptr;
};

Made makeFrame(QWidget* parent, const layout::Control& row) {
    auto* frame = new FrameWidget(parent);
    frame->setCaption(row.caption);
    return {frame, frame};
}

Made makeLabel(QWidget* parent, const layout::Control& row) {
    auto* label = new LabelWidget(parent);
    label->setText(QString::fromUtf8(row.caption));
    const Qt::Alignment across =
        row.align == layout::Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    label->setAlignment(across | Qt::AlignTop);
    if (row.border) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    return {label, label};
}

Made makeButton(QWidget* parent, const layout::Control& row) {
    auto* button = new ButtonWidget(parent);
    button->setText(QString::fromUtf8(row.caption));
    return {button, button};
}

Made makeScrollBar(QWidget* parent, const layout::Control& row) {
    auto* bar = new ScrollBarWidget(parent, row.scroll);
    return {bar, nullptr, bar};
}

// A line's row holds its two end points, not a rectangle.
Made makeLine(QWidget* parent, const layout::Control& row) {
    return {new LineWidget(parent, QPoint(toPixels(row.left), toPixels(row.top)),
                           QPoint(toPixels(row.width), toPixels(row.height)),
                           toQColor(row.foreground))};
}

Made makePicture(QWidget* parent, const layout::Control& row) {
    return {new PictureWidget(parent, QStringLiteral(":/pictures/%1.svg").arg(row.picture),
                              row.border)};
}

Made makeControl(QWidget* parent, const layout::Control& row) {
    switch (row.kind) {
        case layout::Kind::Frame:
            return makeFrame(parent, row);
        case layout::Kind::Label:
            return makeLabel(parent, row);
        case layout::Kind::Button:
            return makeButton(parent, row);
        case layout::Kind::ScrollBar:
            return makeScrollBar(parent, row);
        case layout::Kind::Line:
            return makeLine(parent, row);
        case layout::Kind::Picture:
            return makePicture(parent, row);
    }
    return {nullptr};
}

// Where the row puts the widget, its font and colours, its name for assistive technology and
// whether it takes the keyboard.
void applyLook(QWidget* widget, const layout::Control& row) {
    if (row.kind != layout::Kind::Line) {
        widget->setGeometry(toPixels(row.left, row.top, row.width, row.height));
    }
    if (row.font.family) {
        widget->setFont(toQFont(row.font, widget->font()));
    }
    QPalette palette = widget->palette();
    if (row.foreground != layout::kDefaultColour) {
        palette.setColor(QPalette::WindowText, toQColor(row.foreground));
    }
    if (row.background != layout::kDefaultColour && row.background != layout::kTransparent) {
        palette.setColor(QPalette::Window, toQColor(row.background));
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
    if (row.accessibleName) {
        widget->setAccessibleName(QString::fromUtf8(row.accessibleName));
    }
    widget->setFocusPolicy(layout::takesKeyboard(row) ? Qt::StrongFocus : Qt::NoFocus);
}

// The file a drop brings when the window takes it: a local file, the first of several.
std::optional<toolkit::FileChoice> droppedFile(const QMimeData* data) {
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile()) {
        return std::nullopt;
    }
    const QFileInfo file(urls.constFirst().toLocalFile());
    return toolkit::FileChoice{QFile::encodeName(file.absoluteFilePath()).toStdString(),
                               file.fileName().toStdString()};
}

// The file is only read, so a drop is a copy (or a link), never a move that would have the source
// delete it. Returns whether the drop is taken.
bool takeAsCopy(QDropEvent* event) {
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

// Runs the handler once, as the window system first shows the window (its first expose), before
// the window paints.
void onFirstExpose(QWindow* window, std::function<void()> handler) {
    class Watch final : public QObject {
    public:
        Watch(QWindow* window, std::function<void()> handler)
            : QObject(window), handler_(std::move(handler)) {
            window->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed() &&
                handler_) {
                watched->removeEventFilter(this);
                std::exchange(handler_, nullptr)();
                deleteLater();
            }
            return false;
        }

    private:
        std::function<void()> handler_;
    };
    new Watch(window, std::move(handler));
}

}  // namespace

class WindowWidget final : public QWidget {
public:
    explicit WindowWidget(QtWindow& owner) : owner_(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        if (owner_.closing_) {
            event->accept();
            return;
        }
        if (owner_.closeRequest_) {
            owner_.closeRequest_();
        }
        // Qt ignores a close from inside this event, so a handler that closed the window has its
        // close carried out here.
        event->setAccepted(!owner_.open_);
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        owner_.frameChanged();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        owner_.frameChanged();
    }
    // The window manager may report the frame only once the window is mapped and painted.
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint || event->type() == QEvent::WindowActivate) {
            owner_.frameChanged();
        }
        // Some platforms (the offscreen one) activate every window shown, whatever its flags.
        if (event->type() == QEvent::WindowActivate && !owner_.layout_.showInTaskbar &&
            owner_.keyboardOwner_ && owner_.keyboardOwner_ != this) {
            owner_.keyboardOwner_->activateWindow();
        }
        return handled;
    }

    // The cursor says whether the window takes what is dragged over it.
    void dragEnterEvent(QDragEnterEvent* event) override { dragMoveEvent(event); }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (!takesDrops() || !droppedFile(event->mimeData()) || !takeAsCopy(event)) {
            event->ignore();
        }
    }
    // The load runs once the drop is done, so the program it came from is not kept waiting.
    void dropEvent(QDropEvent* event) override {
        const std::optional<toolkit::FileChoice> file = droppedFile(event->mimeData());
        if (!takesDrops() || !file || !takeAsCopy(event)) {
            event->ignore();
            return;
        }
        const auto handOver = [this, file = *file] {
            if (owner_.fileDrop_) {
                owner_.fileDrop_(file);
            }
        };
        QMetaObject::invokeMethod(this, handOver, Qt::QueuedConnection);
    }

private:
    // A window that a modal dialog blocks takes no drop, as it takes no click.
    bool takesDrops() const { return owner_.fileDrop_ && !QApplication::activeModalWidget(); }

    QtWindow& owner_;
};

QtWindow::QtWindow(const layout::Window& layout, toolkit::TickSchedule& schedule,
                   ScreenWatch& screens)
    : layout_(layout),
      screens_(screens),
      widget_(new WindowWidget(*this)),
      pacedTitle_(widget_, schedule) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!layout.showInTaskbar) {
        // A window with nothing to type into leaves the keyboard with the window that opened it.
        flags |= Qt::WindowDoesNotAcceptFocus;
        widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    widget_->setWindowFlags(flags);
    if (layout.font.family) {
        widget_->setFont(toQFont(layout.font, widget_->font()));
    }
    if (layout.background != layout::kDefaultColour) {
        QPalette palette = widget_->palette();
        palette.setColor(QPalette::Window, toQColor(layout.background));
        widget_->setPalette(palette);
        widget_->setAutoFillBackground(true);
    }
    if (layout.icon) {
        widget_->setWindowIcon(windowIcon(layout.icon));
    }
    buildControls();
    restoreLayout();
    watchForNewFrames(widget_, [this](bool framed) { reframed(framed); });
    screens_.add(this);
}

QtWindow::~QtWindow() {
    screens_.remove(this);
    delete widget_;
}

QWidget* QtWindow::widget() const {
    return widget_;
}

void QtWindow::buildControls() {
    std::map<std::string, QWidget*, std::less<>> widgets;
    for (const layout::Control& row : layout_.controls) {
        const Made made = makeControl(row.parent ? widgets.at(row.parent) : widget_, row);
        made.widget->setObjectName(QString::fromUtf8(row.name));
        applyLook(made.widget, row);
        if (made.control) {
            controls_[row.name] = made.control;
        }
        if (made.scrollBar) {
            scrollBars_[row.name] = made.scrollBar;
        }
        widgets[row.name] = made.widget;
    }
    QWidget* previous = nullptr;
    for (const layout::Control* row : layout::tabOrder(layout_)) {
        QWidget* next = widgets.at(row->name);
        if (previous) {
            QWidget::setTabOrder(previous, next);
        } else {
            firstFocus_ = next;
        }
        previous = next;
    }
}

// A window that opens is laid out afresh, as a new one would be.
void QtWindow::restoreLayout() {
    setTitle(layout_.title);
    outerWidth_.reset();
    outerHeight_.reset();
    asked_ = {};
    framedCorner_.reset();
    unframed_ = false;
    // Qt never maps a window of zero size, so one pixel is as short as a client area gets.
    widget_->setFixedSize(std::max(1, toPixels(layout_.clientWidth)),
                          std::max(1, toPixels(layout_.clientHeight)));
    moveFrame(origin() + QPoint(toPixels(layout_.left), toPixels(layout_.top)));
}

void QtWindow::setTitle(std::string_view title) {
    pacedTitle_.set(title);
}

QMargins QtWindow::frame() const {
    return knownFrame_ ? *knownFrame_ : guessedFrame(widget_);
}

// Once the window manager has framed the window, outer sizes asked for earlier are made good.
void QtWindow::frameChanged() {
    if (!widget_->isVisible() || unframed_) {
        return;
    }
    QMargins margins;
    if (const auto stated = statedFrame(widget_)) {
        margins = *stated;
    } else {
        const QRect outer = widget_->frameGeometry();
        const QRect inner = widget_->geometry();
        margins = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                           outer.right() - inner.right(), outer.bottom() - inner.bottom());
        if (margins.isNull() || impossible(margins)) {
            return;  // not framed yet
        }
    }
    if (knownFrame_ != margins) {
        knownFrame_ = margins;
        lastSeenFrame = margins;
        applySize();
    }
    if (pendingCorner_) {
        widget_->windowHandle()->setFramePosition(*std::exchange(pendingCorner_, std::nullopt));
    } else {
        framedCorner_ = widget_->geometry().topLeft() - QPoint(margins.left(), margins.top());
    }
}

// Window managers rearrange windows of their own accord when the screens change (icewm puts them
// all in a row at the top left when the screens' extent changes), and may do so after the program
// has placed its windows for the new screens, without telling them; for two seconds after a
// change the window is looked at every 50 ms, and goes back to the program's place a few times at
// most.
void QtWindow::holdCorner(QPoint corner) {
    held_ = Held{corner, 5};
    auto* watch = new QTimer(widget_);
    watch->setInterval(50);
    const auto look = [this, watch, hold = ++holds_, looks = 0]() mutable {
        if (hold != holds_ || ++looks == 40) {
            if (hold == holds_) {
                held_.reset();
            }
            watch->stop();
            watch->deleteLater();
            return;
        }
        keepHeldCorner();
    };
    QObject::connect(watch, &QTimer::timeout, watch, look);
    watch->start();
}

void QtWindow::keepHeldCorner() {
    if (!held_ || held_->tries == 0 || !widget_->isVisible() || !knownFrame_ || pendingCorner_) {
        return;
    }
    const QPoint client = clientCorner(widget_).value_or(widget_->geometry().topLeft());
    if (client - QPoint(knownFrame_->left(), knownFrame_->top()) == held_->corner) {
        return;
    }
    --held_->tries;
    widget_->windowHandle()->setFramePosition(held_->corner);
}

// A window manager that starts (after another ended, or taking over from it) frames the window
// where the window happens to be, which is not where it was; it goes back to its place in the
// last frame, the program's or the user's.
void QtWindow::reframed(bool framed) {
    if (!open_ || !framedCorner_) {
        return;  // the first frame: placed as it opens
    }
    if (!pendingCorner_) {
        pendingCorner_ = framedCorner_;
    }
    unframed_ = !framed;
    if (framed) {
        watchForFrame();
    }
}

// The client size comes from what the program asked for, never from the window's size now: a
// window manager may have resized the window to a floor of its own, and that must not become the
// program's request.
void QtWindow::applySize() {
    const QMargins margins = frame();
    QSize client(std::max(1, toPixels(layout_.clientWidth)),
                 std::max(1, toPixels(layout_.clientHeight)));
    if (outerWidth_) {
        client.setWidth(std::max(1, toPixels(*outerWidth_) - margins.left() - margins.right()));
    }
    if (outerHeight_) {
        client.setHeight(std::max(1, toPixels(*outerHeight_) - margins.top() - margins.bottom()));
    }
    widget_->setFixedSize(client);
}

QPoint QtWindow::corner() const {
    if (pendingCorner_) {
        return *pendingCorner_;
    }
    return widget_->isVisible() ? widget_->frameGeometry().topLeft() : widget_->pos();
}

QPoint QtWindow::origin() const {
    const toolkit::Rect& primary = screens_.screens().front();
    return {primary.left, primary.top};
}

toolkit::Rect QtWindow::outer() const {
    const QMargins margins = frame();
    return {corner().x(), corner().y(), widget_->width() + margins.left() + margins.right(),
            widget_->height() + margins.top() + margins.bottom()};
}

int QtWindow::left() const {
    return toTwips(corner().x() - origin().x());
}

int QtWindow::top() const {
    return toTwips(corner().y() - origin().y());
}

int QtWindow::width() const {
    const QMargins margins = frame();
    return toTwips(widget_->width() + margins.left() + margins.right());
}

int QtWindow::height() const {
    const QMargins margins = frame();
    return toTwips(widget_->height() + margins.top() + margins.bottom());
}

void QtWindow::setLeft(int twips) {
    asked_.left = twips;
    moveFrame(QPoint(origin().x() + toPixels(twips), corner().y()));
}

void QtWindow::setTop(int twips) {
    asked_.top = twips;
    moveFrame(QPoint(corner().x(), origin().y() + toPixels(twips)));
}

// Qt places the frame's corner only on a framed window; before that (and again on each opening,
// which brings a new native window) the same point places the client area, so the client goes
// where a frame of the known or guessed size would put it, and the move is made again when the
// window manager has framed the window.
void QtWindow::moveFrame(QPoint corner) {
    if (!widget_->testAttribute(Qt::WA_WState_Created)) {
        pendingCorner_ = corner;  // placed as its native window is made, when it opens
        return;
    }
    QWindow* window = widget_->windowHandle();
    if (knownFrame_ && widget_->isVisible()) {
        window->setFramePosition(corner);
        return;
    }
    const QMargins guess = frame();
    window->setPosition(corner + QPoint(guess.left(), guess.top()));
    pendingCorner_ = corner;
}

void QtWindow::setWidth(int twips) {
    outerWidth_ = twips;
    asked_.width = twips;
    applySize();
}

void QtWindow::setHeight(int twips) {
    outerHeight_ = twips;
    applySize();
}

void QtWindow::onFileDrop(toolkit::FileHandler handler) {
    fileDrop_ = std::move(handler);
    widget_->setAcceptDrops(static_cast<bool>(fileDrop_));
}

void QtWindow::minimize() {
    minimizeWithoutButton(widget_);
}

bool QtWindow::minimized() const {
    return minimizedNow(widget_);
}

// Framing a window need not move, resize or repaint it, so nothing may tell the window; until the
// frame is known and the window placed by it, it is looked for, for two seconds at most.
void QtWindow::watchForFrame() {
    auto* watch = new QTimer(widget_);
    watch->setInterval(20);
    QObject::connect(watch, &QTimer::timeout, watch, [this, watch, tries = 0]() mutable {
        frameChanged();
        if ((knownFrame_ && !pendingCorner_) || ++tries == 100) {
            watch->stop();
            watch->deleteLater();
        }
    });
    watch->start();
}

void QtWindow::show() {
    if (!open_) {
        // The native window is made as the window first opens (a window the program may never
        // show, as the strip window, costs the start nothing), and again when it opens after a
        // close.
        widget_->winId();
        seen_ = screens_.screens();
        restoreLayout();
        if (load_) {
            load_();
        }
        open_ = true;
        if (!layout_.showInTaskbar) {
            keepOffTaskbar(widget_);
            keyboardOwner_ = QApplication::activeWindow();
        }
        // What needs the fonts waits until the window system shows the window, so that the window
        // manager frames it meanwhile; the frames' captions go on just before its first paint.
        onFirstExpose(widget_->windowHandle(), [this] {
            for (FrameWidget* frame : widget_->findChildren<FrameWidget*>()) {
                frame->showCaption();
            }
        });
        widget_->show();
        watchForFrame();
        if (firstFocus_) {
            firstFocus_->setFocus();
        }
        return;
    }
    widget_->show();
}

void QtWindow::close() {
    if (!open_) {
        return;
    }
    open_ = false;
    closing_ = true;
    widget_->close();
    closing_ = false;
}

void QtWindow::screensChanging() {
    if (open_) {
        beforeChange_ = outer();
    }
}

// The window's place is asked for anew, as the program asked for it, so that the frame known and
// the window manager's answer apply to it as they do when the window opens. Its place before the
// change is the one noted as the change began: a window manager that rearranges windows for the
// change (icewm) may have moved it before the program's turn came.
void QtWindow::screensChanged() {
    const toolkit::Rect window = beforeChange_.value_or(outer());
    beforeChange_.reset();
    if (!open_) {
        return;
    }
    const toolkit::Screens& now = screens_.screens();
    const bool acrossTop = asked_.acrossTop(toTwips(seen_.front().width));
    const toolkit::Refit refit = toolkit::refit(window, acrossTop, seen_, now);
    seen_ = now;
    const QPoint before(window.left, window.top);
    toolkit::place(*this, refit, toTwips(now.front().width), toTwips(now.front().height));
    holdCorner(refit == toolkit::Refit::Keep
                   ? before
                   : origin() + QPoint(toPixels(*asked_.left), toPixels(*asked_.top)));
}

toolkit::Control& QtWindow::control(std::string_view name) {
    const auto found = controls_.find(name);
    if (found == controls_.end()) {
        qFatal("no control named %.*s", int(name.size()), name.data());
    }
    return *found->second;
}

toolkit::ScrollBar& QtWindow::scrollBar(std::string_view name) {
    const auto found = scrollBars_.find(name);
    if (found == scrollBars_.end()) {
        qFatal("no scroll bar named %.*s", int(name.size()), name.data());
    }
    return *found->second;
}

}  // namespace qtbackend
