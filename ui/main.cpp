#include "ui/app_start.h"
#include "ui/qt_platform.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vertix::QtPlatform platform;
    return vertix::runProgram(app, platform);
}
