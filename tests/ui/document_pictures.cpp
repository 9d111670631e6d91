// Writes the documents of a small estimate priced by both books, with its requisites, into a
// folder: "Смета.pdf" (the standard form), "Смета 2П.pdf" (the form 2П) and "Смета.xlsx", as the
// menu commands write them. scripts/document-pictures turns them into the README's pictures.
// Run with a temporary XDG_CONFIG_HOME, since the menus remember the choices.

#include "fake_platform.h"

#include "common/cp1251.h"
#include "documents/estimate_requisites.h"
#include "ui/app_start.h"
#include "ui/estimate_printing.h"
#include "ui/input_panel.h"
#include "ui/main_menu.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/table_buttons_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include <cstdio>

using namespace vertix;

// Builds a main window over a fake platform and fills an estimate through the input panel as a
// user would: a few rows, then a switch to the 2015 book, then more rows, so both books price it.
// It then sets the requisites and writes each document by triggering the menu command, with the
// fake platform answering the save dialog with a path inside the folder. The exit code is 2 for a
// wrong argument count, 1 if any of the three files is missing afterwards, and 0 otherwise.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Exactly one argument, the target folder, is accepted; a usage error returns 2 so it can be
    // told apart from a failed write, which returns 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: document_pictures FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    applyLook(app);
    FakePlatform platform;
    MainWindow window(platform);

    InputPanel& input = *window.inputPanel();
    // Selecting all before inserting makes the given quantity replace whatever the field held
    // instead of being added to it; the add button then takes the row as the panel currently shows
    // it.
    const auto addRow = [&input](int section, int item, const char* quantity) {
        input.sectionList()->setCurrentIndex(section);
        input.itemList()->setCurrentIndex(item);
        input.quantityField()->selectAll();
        input.quantityField()->insert(QString::fromLatin1(quantity));
        input.buttonsPanel()->addButton()->click();
    };
    addRow(0, 0, "1");
    addRow(0, 1, "5");
    addRow(1, 2, "1");
    addRow(2, 1, "1");
    addRow(4, 0, "2");
    // Every row added after this point is priced by the 2015 book, while the five rows above keep
    // the book that was chosen before.
    window.chooseBook(MainWindow::k2015Book);
    addRow(0, 1, "5");
    addRow(5, 0, "3");
    addRow(20, 0, "4");

    EstimateRequisites r;
    r.works = "Рабочий проект «Газоснабжение котельной школы № 5 по ул. Лесной, 12»"_w;
    r.designer = "ООО «Газпроект»"_w;
    r.customer = "МКУ «Управление капитального строительства»"_w;
    r.contractNumber = "12-П/2026"_w;
    r.contractDate = "01.02.2026";
    r.appendixNumber = "3";
    r.estimateNumber = "7";
    r.signatories[0] = {std::string("Главный инженер проекта"_w), std::string("И. И. Иванов"_w)};
    r.signatories[1] = {std::string("Составил"_w), std::string("П. П. Петрова"_w)};
    window.setRequisites(r);

    // Success is judged only by whether a file of that name exists after the command, not by its
    // contents.
    const auto write = [&](int command, const QString& name) {
        platform.saveAnswer = folder.filePath(name);
        window.mainMenu()->trigger(command);
        return QFile::exists(folder.filePath(name));
    };
    window.chooseLayout(SheetLayout::Standard);
    const bool standard = write(MainMenu::kExportPdf, QStringLiteral("Смета.pdf"));
    // The Form2P layout stays chosen when the workbook is written next.
    window.chooseLayout(SheetLayout::Form2P);
    const bool form2P = write(MainMenu::kExportPdf, QStringLiteral("Смета 2П.pdf"));
    const bool workbook = write(MainMenu::kExportExcel, QStringLiteral("Смета.xlsx"));
    if (!standard || !form2P || !workbook) {
        std::fprintf(stderr, "could not write the documents into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
