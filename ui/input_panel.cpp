#include "ui/input_panel.h"

#include "common/number_text.h"
#include "engine/estimate_table.h"
#include "engine/estimator.h"
#include "pricebook/reference_book.h"
#include "ui/banner_label.h"
#include "ui/estimate_editor.h"
#include "ui/estimate_model.h"
#include "ui/list_box.h"
#include "ui/look.h"
#include "ui/number_field.h"
#include "ui/qt_text.h"
#include "ui/table_buttons_panel.h"
#include "ui/widgets.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>

namespace vertix {

namespace {

constexpr int kUnitLabelMinimumWidth = 46;
// From the unit label's left edge (423) to the label "Коэффициент договорной цены" (554).
constexpr int kUnitLabelRoom = 130;

// Shown on an item whose coefficients no reference book confirms, so that nobody prices with
// an unchecked value unknowingly.
const QString kUncheckedValuesTip = QStringLiteral("значения не сверены со справочником");

// The hint's colour: the quantity is outside what the chosen row is priced for.
const QColor kHintRed(192, 0, 0);
constexpr int kHintTop = 100;
constexpr int kHintLeft = 442;
// The unit label's room ends where "Коэффициент договорной цены" begins.
constexpr int kUnitRoomEnd = 423 + kUnitLabelRoom;
constexpr int kUnitTop = 116;
constexpr int kSwitchHeight = 19;

QComboBox* list(QWidget* parent, const QRect& place, const QColor& text) {
    auto* combo = new ListBox(text, look::kSky, parent);
    combo->setGeometry(place);
    combo->setFont(look::sansFont());
    return combo;
}

// Rows are selected whole, so moving through them never needs another column in view: the
// view keeps the "№" column visible and scrolls only to bring a row into sight.
class EstimateGrid final : public QTableView {
public:
    using QTableView::QTableView;

    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        QTableView::scrollTo(index.isValid() ? index.siblingAtColumn(0) : index, hint);
    }

    // The style marks only the current cell of a focused view, faintly; the frame in the
    // selection colour shows where the keys go.
    bool event(QEvent* event) override {
        const bool handled = QTableView::event(event);
        if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter painter(this);
            painter.setPen(QPen(palette().color(QPalette::Highlight), frameWidth()));
            const int inset = frameWidth() / 2;
            painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
        }
        return handled;
    }

    // The scroll range follows the rows only at the next layout, which a row just appended
    // still waits for.
    void bringIntoView(int row) {
        executeDelayedItemsLayout();
        scrollTo(model()->index(row, 0), EnsureVisible);
    }
};

NumberField* field(QWidget* parent, const QRect& place, const QString& initialText) {
    auto* f = new NumberField(initialText, parent);
    f->setGeometry(place);
    f->setFont(look::sansFont());
    return f;
}

QColor fromColorRef(int value) {
    const auto v = static_cast<unsigned>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

} // namespace

InputPanel::InputPanel(const ReferenceBook& book, QWidget* parent)
    : FramedBox(QStringLiteral("Исходные данные"), parent), m_book(&book) {
    setFont(look::sansFont());
    look::setBackground(this, look::kWhite);
    m_banner = new BannerLabel(QStringLiteral("Смета на проектные работы "), this);
    m_banner->setGeometry(296, 7, 298, 22);
    buildLists();
    m_buttons = new TableButtonsPanel(this);
    m_buttons->setGeometry(5, 103, 286, 32);
    buildFields();
    buildGrid();
}

void InputPanel::buildLists() {
    widgets::label(this, {5, 18, 246, 17}, QStringLiteral("Наименование объекта проектирования"),
                   look::kBlue);
    m_sections = list(this, {5, 33, 820, 21}, Qt::black);
    fillSections();

    widgets::label(this, {830, 20, 98, 17}, QStringLiteral("Стадия проекта"), look::kBlue);
    m_stages = list(this, {830, 33, 155, 21}, look::kNavy);
    for (const EstimateTable::Stage& stage : EstimateTable::kStages)
        m_stages->addItem(toQString(stage.code));

    widgets::label(this, {5, 59, 349, 17},
                   QStringLiteral("Данные для расчета сметной стоимости проектирования"),
                   look::kBlue);
    m_items = list(this, {5, 75, 980, 21}, Qt::black);
}

void InputPanel::buildFields() {
    widgets::label(this, {366, 99, 73, 17}, QStringLiteral("Количество"), look::kBlue);
    m_quantity = field(this, {366, 115, 50, 20}, QStringLiteral("1"));
    m_unit = widgets::label(this, {423, 116, kUnitLabelMinimumWidth, 17}, QStringLiteral("объект"),
                            look::kGrey);
    // Above the unit, right of the "Количество" label, and beside the unit: hidden until the
    // quantity leaves the chosen row's range.
    m_rangeHint = widgets::label(this, {kHintLeft, kHintTop, kUnitRoomEnd - kHintLeft - 1, 14},
                                 QString(), kHintRed);
    m_rangeHint->setFont(look::sansFont());
    m_rangeHint->hide();
    m_switchButton = new QPushButton(this);
    m_switchButton->setFont(look::sansFont());
    m_switchButton->hide();

    widgets::label(this, {554, 99, 192, 17}, QStringLiteral("Коэффициент договорной цены"),
                   look::kBlue);
    m_contract = field(this, {559, 114, 50, 20}, QStringLiteral("1"));

    m_indexLabel = widgets::label(this, {762, 100, 227, 17}, QString(), look::kBlue);
    nameIndexCoefficient();
    m_index = field(this, {762, 114, 50, 20}, QStringLiteral("3.27"));
}

void InputPanel::fillSections() {
    for (const std::string& section : m_book->sections())
        m_sections->addItem(toQString(section));
}

void InputPanel::nameIndexCoefficient() {
    m_indexLabel->setText(toQString(m_book->indexCoefficientLabel()));
    m_indexLabel->setToolTip(toQString(m_book->indexCoefficientTip()));
}

void InputPanel::setBook(const ReferenceBook& book) {
    m_book = &book;
    {
        const QSignalBlocker quiet(m_sections);
        m_sections->clear();
        fillSections();
        m_sections->setCurrentIndex(m_sections->count() > 0 ? 0 : -1);
    }
    nameIndexCoefficient();
}

void InputPanel::buildGrid() {
    m_grid = new EstimateGrid(this);
    m_grid->setGeometry(5, 139, 980, 285);
    m_grid->setFont(look::sansFont(true));
    m_grid->horizontalHeader()->setFont(look::sansFont(true));
    look::setColours(m_grid, Qt::black, look::kPaleGreen);
    m_grid->setShowGrid(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    // Tab leaves the grid for the next control instead of walking its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->hide();
    // Every row has the same height; a fixed size keeps a long estimate cheap to lay out.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(17);
}

void InputPanel::attach(Estimator& estimator) {
    m_estimator = &estimator;
    m_model = new EstimateModel(estimator, this);
    m_grid->setModel(m_model);
    auto applyWidths = [this] {
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_grid->setColumnWidth(c, m_model->columnWidth(c));
    };
    applyWidths();
    connect(m_model, &QAbstractItemModel::modelReset, this, applyWidths);
    passFields();
    connectReactions();
}

void InputPanel::passFields() {
    m_estimator->setQuantity(m_quantity->number());
    m_estimator->setIndexCoefficient(m_index->number());
    m_estimator->setContractCoefficient(m_contract->number());
}

void InputPanel::connectReactions() {
    connect(m_sections, &QComboBox::currentIndexChanged, this, &InputPanel::chooseSection);
    connect(m_items, &QComboBox::currentIndexChanged, this, &InputPanel::itemChosen);
    connect(m_stages, &QComboBox::currentIndexChanged, this, [this](int stage) {
        if (m_editor)
            m_editor->changeStage(stage);
        else
            m_estimator->changeStage(stage);
    });
    // A field that undoes a change sets its text again, so the last number passed on is always
    // the one the field shows.
    for (NumberField* field : {m_quantity, m_index, m_contract})
        connect(field, &QLineEdit::textChanged, this, &InputPanel::passFields);
    connect(m_quantity, &QLineEdit::textChanged, this, &InputPanel::quantityTyped);
    connect(m_switchButton, &QPushButton::clicked, this, &InputPanel::switchRow);
    connect(m_buttons->addButton(), &QPushButton::clicked, this, &InputPanel::addRow);
    connect(m_buttons->deleteButton(), &QPushButton::clicked, this, &InputPanel::deleteRow);
    // Enter in a field adds the work, as the add button does.
    for (NumberField* field : {m_quantity, m_index, m_contract})
        connect(field, &QLineEdit::returnPressed, this, &InputPanel::addRow);
    buildGridCommands();
}

void InputPanel::buildGridCommands() {
    // F2 is the window's "Правка" → "Изменить строку".
    auto* edit = new QAction(QStringLiteral("Изменить"), m_grid);
    connect(edit, &QAction::triggered, this, &InputPanel::requestEdit);
    auto* remove = new QAction(QStringLiteral("Удалить"), m_grid);
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, &InputPanel::deleteRow);
    m_grid->addAction(edit);
    m_grid->addAction(remove);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_grid, &QTableView::doubleClicked, this, &InputPanel::requestEdit);
}

void InputPanel::requestEdit() {
    if (const std::optional<std::size_t> row = selectedRow())
        emit editRequested(*row);
}

std::optional<std::size_t> InputPanel::selectedRow() const {
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(rows.constFirst().row());
}

void InputPanel::beginEditing(std::size_t row) {
    m_editedRow = row;
    m_buttons->addButton()->setText(kReplaceText);
}

void InputPanel::endEditing() {
    m_editedRow.reset();
    m_buttons->addButton()->setText(kAddText);
}

bool InputPanel::chooseItem(int section, int item) {
    if (section < 0 || section >= m_sections->count())
        return false;
    // Chosen afresh even when the list shows it already: another book may have been set.
    chooseSection(section);
    if (item < 0 || item >= m_items->count())
        return false;
    m_items->setCurrentIndex(item);
    return true;
}

void InputPanel::chooseSection(int section) {
    m_section = section;
    {
        // Filling the list selects its first item without an item-chosen reaction.
        const QSignalBlocker quiet(m_items);
        m_items->clear();
        m_itemTexts.clear();
        for (const std::string& item : m_book->items(section)) {
            const int index = static_cast<int>(m_itemTexts.size());
            m_itemTexts.push_back(item);
            m_items->addItem(toQString(item));
            if (!m_book->valuesChecked(section, index))
                m_items->setItemData(index, kUncheckedValuesTip, Qt::ToolTipRole);
        }
        m_items->setCurrentIndex(m_itemTexts.empty() ? -1 : 0);
    }
    if (m_sections->currentIndex() != section) {
        const QSignalBlocker quiet(m_sections);
        m_sections->setCurrentIndex(section);
    }
    lookUp(m_items->currentIndex());
    m_banner->setText(toQString(kBannerTexts[m_nextBanner]));
    m_nextBanner = 1 - m_nextBanner;
}

void InputPanel::itemChosen(int item) {
    lookUp(item);
}

void InputPanel::lookUp(int item) {
    m_estimator->chooseItem(m_section, item, selectedItemText());
    // The closed list shows the chosen item's mark too.
    m_items->setToolTip(m_items->itemData(item, Qt::ToolTipRole).toString());
    showRangeHint();
}

void InputPanel::placeUnit(const QString& unit, int room) {
    // The label widens for the longer units rather than cut them, as far as the next label; a
    // unit longer still (one of the 2015 book's) is shortened there and shown whole as a tip.
    const int needed = m_unit->fontMetrics().horizontalAdvance(unit) + 2;
    const bool fits = needed <= room;
    m_unit->setText(fits ? unit : m_unit->fontMetrics().elidedText(unit, Qt::ElideRight, room));
    m_unit->setToolTip(fits ? QString() : unit);
    m_unit->setFixedWidth(std::clamp(needed, std::min(kUnitLabelMinimumWidth, room), room));
}

QString InputPanel::itemNumber(int item) const {
    // The number the item's text begins with ("1.6.", "14. 6", "4.12"), else its place.
    const std::string& text = m_itemTexts.at(static_cast<std::size_t>(item));
    std::string number;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || c == '.')
            number += c;
        else if (c != ' ')
            break;
    }
    while (!number.empty() && number.back() == '.')
        number.pop_back();
    if (number.find('.') == std::string::npos)
        number = std::to_string(m_section + 1) + "." + std::to_string(item + 1);
    return QStringLiteral("п. ") + QString::fromStdString(number);
}

void InputPanel::showRangeHint() {
    m_switchTarget.reset();
    const QString unit = toQString(m_estimator->unitLabel());
    const int item = m_items->currentIndex();
    const ItemScale* scale = m_book->scale(m_section, item);
    const std::optional<double> quantity = m_quantity->number();
    const bool outside =
        scale && quantity && scale->quantityIsIndicator() && !scale->range.contains(*quantity);
    placeUnit(unit, kUnitLabelRoom);
    if (!outside) {
        m_rangeHint->hide();
        m_switchButton->hide();
        return;
    }
    const std::vector<ItemScale>& scales = m_book->scales(m_section);
    const auto current = static_cast<std::size_t>(item);
    const std::optional<std::size_t> holding = itemHolding(scales, current, *quantity, false);
    const QString range = toQString(scale->range.text());
    const QString amount = QString::fromStdString(numberToText(*quantity));
    QString tip =
        QStringLiteral("Количество %1 вне диапазона %2 (%3).").arg(amount, itemNumber(item), range);
    std::optional<std::size_t> target = holding;
    if (holding) {
        m_rangeHint->setText(QStringLiteral("вне диапазона"));
        tip += QStringLiteral(" Его диапазон — у %1 (%2).")
                   .arg(itemNumber(static_cast<int>(*holding)),
                        toQString(scales[*holding].range.text()));
        if (!scales[*holding].quantityIsIndicator())
            tip += QStringLiteral(" Там цена за объект: количество станет 1.");
    } else {
        // Beyond the group's table: its first or last row is the one to price by.
        const bool below = scale->range.isBelow(*quantity);
        const std::size_t edge = below ? scale->groupFirst : scale->groupLast;
        const bool extrapolated = m_estimator->cost().extrapolation() && edge == current;
        m_rangeHint->setText(extrapolated ? QStringLiteral("экстраполяция")
                                          : QStringLiteral("за пределами таблицы"));
        tip += extrapolated ? QStringLiteral(" Цена экстраполируется: превышение учитывается с "
                                             "коэффициентом 0,6.")
                            : QStringLiteral(" Ни одна строка таблицы его не включает.");
        if (edge != current && scales[edge].quantityIsIndicator())
            target = edge;
    }
    m_rangeHint->setToolTip(tip);
    // The button goes above the unit, right of "Количество"; the hint beside the unit when the
    // unit leaves room for it, else above when the button leaves that free.
    if (target) {
        m_switchTarget = static_cast<int>(*target);
        m_switchButton->setText(QStringLiteral("Перейти к ") + itemNumber(*m_switchTarget));
        m_switchButton->setToolTip(tip);
        const int buttonWidth =
            m_switchButton->fontMetrics().horizontalAdvance(m_switchButton->text()) + 12;
        m_switchButton->setGeometry(kHintLeft, kHintTop - 4,
                                    std::min(buttonWidth, kUnitRoomEnd - kHintLeft), kSwitchHeight);
        m_switchButton->show();
    } else {
        m_switchButton->hide();
    }
    const int hintWidth = m_rangeHint->fontMetrics().horizontalAdvance(m_rangeHint->text()) + 2;
    const int besideUnit = m_unit->x() + m_unit->width() + 4;
    if (besideUnit + hintWidth <= kUnitRoomEnd)
        m_rangeHint->setGeometry(besideUnit, kUnitTop, kUnitRoomEnd - besideUnit, 17);
    else if (!target)
        m_rangeHint->setGeometry(kHintLeft, kHintTop, kUnitRoomEnd - kHintLeft, 14);
    m_rangeHint->setVisible(besideUnit + hintWidth <= kUnitRoomEnd || !target);
}

void InputPanel::switchRow() {
    if (!m_switchTarget)
        return;
    const int target = *m_switchTarget;
    const ItemScale* scale = m_book->scale(m_section, target);
    m_items->setCurrentIndex(target);
    // A row priced per object counts objects: the size typed for the other row is not one.
    if (scale && !scale->quantityIsIndicator())
        m_quantity->setText(QStringLiteral("1"));
}

void InputPanel::quantityTyped() {
    const std::optional<double> quantity = m_quantity->number();
    const int item = m_items->currentIndex();
    const ItemScale* scale = m_book->scale(m_section, item);
    if (m_rowByQuantity && quantity && scale && scale->quantityIsIndicator() &&
        !scale->range.contains(*quantity)) {
        const std::vector<ItemScale>& scales = m_book->scales(m_section);
        std::optional<std::size_t> target =
            itemHolding(scales, static_cast<std::size_t>(item), *quantity, true);
        if (!target && !itemHolding(scales, static_cast<std::size_t>(item), *quantity, false)) {
            // Beyond the table: the row at its end, whose price extrapolation continues.
            const std::size_t edge =
                scale->range.isBelow(*quantity) ? scale->groupFirst : scale->groupLast;
            if (scales[edge].quantityIsIndicator())
                target = edge;
        }
        if (target && static_cast<int>(*target) != item) {
            m_items->setCurrentIndex(static_cast<int>(*target)); // looks up and shows the hint
            return;
        }
    }
    showRangeHint();
}

void InputPanel::addRow() {
    if (const std::optional<std::size_t> row = m_editedRow) {
        if (m_editor ? m_editor->replace(*row) : m_estimator->replace(*row)) {
            endEditing();
            static_cast<EstimateGrid*>(m_grid)->bringIntoView(static_cast<int>(*row));
        }
        return;
    }
    // An additional work is a share of the rows above, or of the one selected if the user says.
    std::optional<std::size_t> base;
    if (m_estimator->cost().share()) {
        const std::optional<std::size_t> selected = selectedRow();
        const std::size_t rows = static_cast<std::size_t>(m_model->rowCount());
        if (selected && m_askShareBase) {
            const QString text = QStringLiteral("Начислить «%1» на стоимость выбранной строки %2?\n"
                                                "«Нет» — на сумму строк 1–%3 выше.")
                                     .arg(toQString(selectedItemText()))
                                     .arg(*selected + 1)
                                     .arg(rows);
            if (m_askShareBase(text))
                base = selected;
        }
    }
    m_estimator->setShareBase(base);
    const bool withComplexity = !m_estimator->cost().complexity().empty();
    if (!(m_editor ? m_editor->add() : m_estimator->add()))
        return;
    static_cast<EstimateGrid*>(m_grid)->bringIntoView(m_model->rowCount() - 1);
    if (withComplexity) {
        m_estimator->setComplexity({});
        emit complexityUsed();
    }
}

void InputPanel::deleteRow() {
    const std::optional<std::size_t> selected = selectedRow();
    if (m_editor)
        m_editor->remove(selected);
    else
        m_estimator->remove(selected);
    // The view would select the row that moved into the deleted one's place, and a second
    // press would delete a work the user never chose.
    m_grid->selectionModel()->clear();
}

std::string InputPanel::selectedItemText() const {
    const int item = m_items->currentIndex();
    if (item < 0 || static_cast<std::size_t>(item) >= m_itemTexts.size())
        return {};
    return m_itemTexts[static_cast<std::size_t>(item)];
}

void InputPanel::applyGridColours(int text, int textBackground, int background) {
    QPalette p = m_grid->palette();
    p.setColor(QPalette::Text, fromColorRef(text));
    p.setColor(QPalette::Base, fromColorRef(textBackground));
    p.setColor(QPalette::Window, fromColorRef(background));
    m_grid->setPalette(p);
}

} // namespace vertix
