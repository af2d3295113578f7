#include "shell/form1.h"
#include "toolkit/qt/qt_platform.h"

int main(int argc, char** argv) {
    qtbackend::QtPlatform platform(argc, argv);
    Form1 form(platform);
    form.Show();
    return platform.run();
}
