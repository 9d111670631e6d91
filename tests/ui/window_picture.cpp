// Saves a picture of the main window priced by the 2015 book at 22 % with a few rows, drawn
// offscreen: the picture the README shows. Run with a temporary XDG_CONFIG_HOME, since the
// menus remember the choice (see scripts/screenshot-2015-22). With "range-hint" after the file
// name it shows item 1.3 with 100 МВт instead, the quantity outside its range (docs/pricing.md).

#include "fake_platform.h"

#include "engine/vat_rate.h"
#include "ui/app_start.h"
#include "ui/book_menu.h"
#include "ui/input_panel.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/table_buttons_panel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>

using namespace vertix;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool rangeHint = argc == 3 && QString::fromLocal8Bit(argv[2]) == "range-hint";
    if (argc != 2 && !rangeHint) {
        std::fprintf(stderr, "usage: window_picture OUT.png [range-hint]\n");
        return 2;
    }
    applyLook(app);
    FakePlatform platform;
    MainWindow window(platform);
    window.show();
    window.bookMenu()->bookAction(MainWindow::k2015Book)->trigger();
    window.bookMenu()->vatAction(VatRate::Percent22)->trigger();

    InputPanel& input = *window.inputPanel();
    const auto addRow = [&input](int section, int item, const char* quantity) {
        input.sectionList()->setCurrentIndex(section);
        input.itemList()->setCurrentIndex(item);
        input.quantityField()->selectAll();
        input.quantityField()->insert(QString::fromLatin1(quantity));
        input.buttonsPanel()->addButton()->click();
    };
    input.stageList()->setCurrentIndex(1);
    addRow(0, 1, "5");  // table 1 item 2, 5 МВт
    addRow(4, 1, "45"); // table 5 item 2, 45 кВт/ч
    addRow(5, 0, "3");  // table 6 item 1, 3 wells
    addRow(20, 0, "4"); // lighting table 3 item 1, 4 links of a cascade
    // The fields show table 1 item 2 with 5 МВт again.
    input.sectionList()->setCurrentIndex(0);
    input.itemList()->setCurrentIndex(1);
    input.quantityField()->selectAll();
    input.quantityField()->insert(QStringLiteral("5"));
    if (rangeHint) {
        input.itemList()->setCurrentIndex(2); // 1.3, свыше 8 до 17 МВт
        input.quantityField()->selectAll();
        input.quantityField()->insert(QStringLiteral("100"));
    }
    QApplication::processEvents();

    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
