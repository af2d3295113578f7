// A window to drag from, as a file manager is: pressing the mouse in it and moving drags the URL
// it was given, offering to move, copy or link it (move first). It prints "over: ACTION" when a
// target under the pointer takes the drag, and "dropped: ACTION" (or "dropped: none") when the
// drag ends. It keeps running, as the target may still ask it for the data it dropped.
//
//   perimo_drag_source URL
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>

namespace {

const char* nameOf(Qt::DropAction action) {
    switch (action) {
        case Qt::CopyAction:
            return "copy";
        case Qt::MoveAction:
            return "move";
        case Qt::LinkAction:
            return "link";
        default:
            return "none";
    }
}

class DragSource final : public QWidget {
public:
    explicit DragSource(QUrl url) : url_(std::move(url)) {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(160, 160);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || dragging_) {
            return;
        }
        dragging_ = true;
        auto* data = new QMimeData;
        data->setUrls({url_});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            std::printf("over: %s\n", nameOf(action));
            std::fflush(stdout);
        });
        const Qt::DropAction done =
            drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
        std::printf("dropped: %s\n", nameOf(done));
        std::fflush(stdout);
    }

private:
    QUrl url_;
    bool dragging_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: perimo_drag_source URL\n");
        return 2;
    }
    DragSource source(QUrl(QString::fromLocal8Bit(argv[1])));
    source.move(800, 560);
    source.show();
    return QApplication::exec();
}
