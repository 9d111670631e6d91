#include "ui/app_start.h"
#include "ui/qt_platform.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Ties the window to the installed desktop entry, so the desktop shows its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.lambern.vertix"));
    vertix::QtPlatform platform;
    return vertix::runProgram(app, platform);
}
