// Not a test by itself: shows the main window on the desktop's own platform (X11 on Linux,
// Windows under Wine), adds three rows, opens the "НДС" menu, saves the screen as a PNG and
// prints the place of every widget of the window in the window's coordinates, one line each,
// so that the window on two systems can be compared line by line (scripts/screenshot-windows).

#include "fake_platform.h"

#include "ui/app_start.h"
#include "ui/book_menu.h"
#include "ui/input_panel.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/table_buttons_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

using namespace vertix;

namespace {

// Every widget the window shows, in the order the window made them, with its class and its
// rectangle relative to the window's client area.
void printPlaces(const MainWindow& window) {
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->isWindow())
            continue;
        const QPoint at = widget->mapTo(&window, QPoint(0, 0));
        std::printf("%s %d %d %d %d\n", widget->metaObject()->className(), at.x(), at.y(),
                    widget->width(), widget->height());
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_check OUT.png\n");
        return 2;
    }
    applyLook(app);
    installRussianTranslations(app);
    FakePlatform platform;
    MainWindow window(platform);
    window.move(20, 20);
    window.show();

    InputPanel& input = *window.inputPanel();
    const auto addRow = [&input](int section, int item, const char* quantity) {
        input.sectionList()->setCurrentIndex(section);
        input.itemList()->setCurrentIndex(item);
        input.quantityField()->selectAll();
        input.quantityField()->insert(QString::fromLatin1(quantity));
        input.buttonsPanel()->addButton()->click();
    };
    addRow(0, 1, "5");
    addRow(4, 1, "45");
    addRow(5, 0, "3");
    printPlaces(window);
    std::fflush(stdout);

    int status = 0;
    QMenu* vat = window.bookMenu()->vatMenu();
    QTimer::singleShot(500, [&] {
        window.activateWindow();
        window.menuBar()->setActiveAction(vat->menuAction());
    });
    QTimer::singleShot(2000, [&] {
        const QPixmap screen = window.screen()->grabWindow(0);
        if (!vat->isVisible()) {
            std::fprintf(stderr, "the menu did not open\n");
            status = 1;
        }
        if (!screen.save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "could not write %s\n", argv[1]);
            status = 1;
        }
        vat->close();
        window.close();
    });
    app.exec();
    return status;
}
