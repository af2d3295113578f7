// The least Qt Widgets program with one window: what the program's start-up is measured against
// (bench/startup.sh). Its window has the main window's title and client size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ペリモ"));
    window.resize(202, 192);
    window.show();
    return QApplication::exec();
}
