#pragma once

#include "common/cp1251.h"
#include "ui/framed_box.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace vertix {

class BannerLabel;
class EstimateEditor;
class EstimateModel;
class Estimator;
class NumberField;
class ReferenceBook;
class TableButtonsPanel;

// The "Исходные данные" area: stage, section and item lists, the three number fields, the
// table buttons and the estimate grid. It hands every change of the fields and every choice to
// the estimator, which does every computation.
class InputPanel final : public FramedBox {
    Q_OBJECT
public:
    static constexpr std::string_view kBannerTexts[2] = {"ЛАМБЕРН"_w, "Вертикс"_w};

    // The book must outlive the panel, or be replaced before it goes.
    InputPanel(const ReferenceBook& book, QWidget* parent);

    // Second building step: the fields' current numbers go to the estimator and the reactions
    // are connected. Until then no reaction runs, so building fires nothing.
    void attach(Estimator& estimator);
    // Every change of the estimate goes through the editor from then on, so it can be undone.
    void setEditor(EstimateEditor& editor) { m_editor = &editor; }

    // Correcting a row: the input panel shows the row's item, quantity and coefficients (set by
    // the caller) and the add button becomes "Заменить в таблице", which puts the re-priced row
    // in the row's place. Any other change of the estimate ends it.
    void beginEditing(std::size_t row);
    void endEditing();
    std::optional<std::size_t> editedRow() const { return m_editedRow; }
    // Chooses section and item as the user would; false when either is not in the lists.
    bool chooseItem(int section, int item);
    // The row selected in the grid, if any.
    std::optional<std::size_t> selectedRow() const;

    // Input from the main window: as if the user had chosen the section.
    void chooseSection(int section);

    // Lists the sections of another book (which must outlive the panel) with the first one
    // shown, and names the index coefficient as that book states it. Nothing is looked up: the
    // caller then chooses a section, as at the start.
    void setBook(const ReferenceBook& book);

    // The controls, for the main window and for tests.
    QComboBox* sectionList() const { return m_sections; }
    QComboBox* stageList() const { return m_stages; }
    QComboBox* itemList() const { return m_items; }
    NumberField* quantityField() const { return m_quantity; }
    NumberField* contractField() const { return m_contract; }
    NumberField* indexField() const { return m_index; }
    QLabel* unitLabel() const { return m_unit; }
    QLabel* indexLabel() const { return m_indexLabel; }
    BannerLabel* banner() const { return m_banner; }
    QTableView* grid() const { return m_grid; }
    TableButtonsPanel* buttonsPanel() const { return m_buttons; }

    // With it on, the row of the item's group whose range holds the quantity is chosen as the
    // user types it; off (the start), the chosen row stays and the hint offers the switch.
    void setRowByQuantity(bool on) { m_rowByQuantity = on; }
    bool rowByQuantity() const { return m_rowByQuantity; }
    // The hint beside the unit: shown when the quantity lies outside the chosen row's range,
    // with the switch to the row whose range holds it. Called again when the pricing changes.
    void showRangeHint();
    QLabel* rangeHint() const { return m_rangeHint; }
    QPushButton* switchButton() const { return m_switchButton; }
    // The item the switch button goes to; no value while it is hidden.
    std::optional<int> switchTarget() const { return m_switchTarget; }

    // Asked before an additional work is added while a row is selected: whether the work is a
    // share of that row (true) rather than of the sum of the rows above.
    using ShareQuestion = std::function<bool(const QString& text)>;
    void setShareQuestion(ShareQuestion ask) { m_askShareBase = std::move(ask); }

    static inline const QString kAddText = QStringLiteral("Добавить в таблицу");
    static inline const QString kReplaceText = QStringLiteral("Заменить в таблице");

signals:
    // The user asks to correct a row (context menu "Изменить", a double click, F2).
    void editRequested(std::size_t row);

public:
    // Colours a loaded estimate file may carry for the grid (Windows 0x00BBGGRR values):
    // text, text background, background.
    void applyGridColours(int text, int textBackground, int background);

private:
    void buildLists();
    void fillSections();
    void nameIndexCoefficient();
    void buildFields();
    void buildGrid();
    void connectReactions();
    void itemChosen(int item);
    void passFields();
    void lookUp(int item);
    std::string selectedItemText() const;
    void addRow();
    void deleteRow();
    void buildGridCommands();
    void requestEdit();
    void quantityTyped();
    void switchRow();
    QString itemNumber(int item) const;
    void placeUnit(const QString& unit, int room);

signals:
    // A row was added with the complexity coefficients chosen for it, which then go.
    void complexityUsed();

private:
    const ReferenceBook* m_book;
    Estimator* m_estimator = nullptr;
    EstimateEditor* m_editor = nullptr;
    std::optional<std::size_t> m_editedRow;
    EstimateModel* m_model = nullptr;
    std::vector<std::string> m_itemTexts; // the items of the chosen section, as the book has them
    int m_section = 0;
    int m_nextBanner = 0;

    BannerLabel* m_banner = nullptr;
    QComboBox* m_sections = nullptr;
    QComboBox* m_stages = nullptr;
    QComboBox* m_items = nullptr;
    TableButtonsPanel* m_buttons = nullptr;
    NumberField* m_quantity = nullptr;
    NumberField* m_contract = nullptr;
    NumberField* m_index = nullptr;
    QLabel* m_unit = nullptr;
    QLabel* m_indexLabel = nullptr;
    QLabel* m_rangeHint = nullptr;
    QPushButton* m_switchButton = nullptr;
    QTableView* m_grid = nullptr;
    std::optional<int> m_switchTarget;
    bool m_rowByQuantity = false;
    ShareQuestion m_askShareBase;
};

// The system's name of the input panel.
using TClassChildGroupBox_1FFB160 = InputPanel;

} // namespace vertix
