/*
 * Writes an estimate sheet as an .xlsx workbook through libxlsxwriter, into a ".part" file beside
 * the target that is renamed over it only once closed without error. Workbook owns the library's
 * workbook, its one worksheet and cell formats, and keeps the first write error so that close()
 * can report it. Each table row's inputs are read back from its formula line by rowFigures and
 * written as numbers; its cost and every total become formulas, and roundedToStep supplies their
 * half-to-even rounding. workbookFigures collects the factors and published totals from an
 * Estimator, which the writer stores as the formulas' cached results.
 */
#include "documents/estimate_workbook.h"

#include "common/cp1251.h"
#include "common/number_text.h"

#include <xlsxwriter.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <memory>
#include <system_error>
#include <variant>

namespace vertix {

namespace {

// rowFigures splits a formula line on this byte and on "+" and ")" with it; the last separator,
// before the contract factor, is the Latin "x".
constexpr char kCyrillicX = '\xF5'; // "х", the formula line's multiplication sign

// Columns of the estimate rows.
enum Column : lxw_col_t {
    // The enumerators' order fixes the sheet's column letters: kNumber is A, kCost is K,
    // kRunningSum is L, and kColumnCount is 12.
    kNumber,
    kItem,
    kJustification,
    kQuantity,
    kA,
    kB,
    kMultiplier,
    kIndex,
    kContract,
    kUnrounded,
    kCost,
    kRunningSum,
    kColumnCount
};

// One letter only, 'A' plus the index, so kCost (10) gives "K"; the twelve columns here run A to
// L.
std::string columnLetter(lxw_col_t column) {
    return std::string(1, static_cast<char>('A' + column));
}

// "E12": the cell of a column in a 0-based row.
std::string cellName(lxw_col_t column, lxw_row_t row) {
    // The row turns 1-based here: cellName(kCost, 11) is "K12".
    return columnLetter(column) + std::to_string(row + 1);
}

// A number is taken as it is and a text is parsed with textToNumber; any other kind of shared
// value counts as 0.
double sharedNumber(const SharedValues& shared, std::string_view name) {
    const SharedValue& value = shared.get(name);
    if (const double* number = std::get_if<double>(&value))
        return *number;
    if (const std::string* text = std::get_if<std::string>(&value))
        return textToNumber(*text);
    return 0.0;
}

// Takes the text up to `end` (not included) from `line`, moving past it; false without it.
bool take(std::string_view& line, std::string_view end, std::string_view& piece) {
    // For line "12+3" and end "+", piece becomes "12" and line "3"; without a match both stay as
    // they were.
    const std::size_t at = line.find(end);
    if (at == std::string_view::npos)
        return false;
    piece = line.substr(0, at);
    line.remove_prefix(at + end.size());
    return true;
}

// A spreadsheet formula that rounds `value` to `step` as the program does: the quotient
// q = value / step to the nearest integer, a tie to the even one, times the step. ROUND would
// take a tie away from zero, and spreadsheets round q's digits beyond the fifteenth before
// ROUND or MOD look at them, so the fraction is taken as q - INT(q), which they compute exactly.
std::string roundedToStep(const std::string& value, std::string_view step) {
    // Traced with step 1: value 2.5 gives whole 2 and fraction 0.5, MOD(2,2) adds 0, result 2;
    // value 3.5 gives whole 3, MOD(3,2) adds 1, result 4; value 3.7 has fraction above 0.5 and
    // gives 4.
    const std::string q = "(" + value + ")/" + std::string(step);
    const std::string whole = "INT(" + q + ")";
    const std::string fraction = "(" + q + "-" + whole + ")";
    return "(" + whole + "+IF(" + fraction + ">0.5,1,IF(" + fraction + "<0.5,0,MOD(" + whole +
           ",2))))*" + std::string(step);
}

class Workbook {
public:
    // With constant memory on, the library writes each row out as the next one starts, so cells
    // must go in row order; writeEstimateWorkbook only ever moves its row forward.
    Workbook(const std::string& file, bool cached) : m_cached(cached) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go out as they are written
        m_book = workbook_new_opt(file.c_str(), &options);
        // When the library cannot create the workbook there is no sheet and no formats, and
        // opened() answers false.
        if (!m_book)
            return;
        // The library takes UTF-8, so every Windows-1251 text, the sheet name included, is
        // converted first.
        m_sheet = workbook_add_worksheet(m_book, utf8("Смета"_w).c_str());
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_header = workbook_add_format(m_book);
        format_set_bold(m_header);
        format_set_text_wrap(m_header);
        format_set_border(m_header, LXW_BORDER_THIN);
        format_set_align(m_header, LXW_ALIGN_CENTER);
        format_set_align(m_header, LXW_ALIGN_VERTICAL_TOP);
        m_text = workbook_add_format(m_book);
        format_set_border(m_text, LXW_BORDER_THIN);
        format_set_align(m_text, LXW_ALIGN_VERTICAL_TOP);
        m_number = workbook_add_format(m_book);
        format_set_border(m_number, LXW_BORDER_THIN);
        format_set_align(m_number, LXW_ALIGN_VERTICAL_TOP);
        m_cost = workbook_add_format(m_book);
        format_set_num_format(m_cost, "0.00000");
        format_set_border(m_cost, LXW_BORDER_THIN);
        format_set_align(m_cost, LXW_ALIGN_VERTICAL_TOP);
        m_roubles = workbook_add_format(m_book);
        format_set_num_format(m_roubles, "#,##0.00");
        format_set_bold(m_roubles);
    }
    // Closes a workbook left open by an early return; close() sets m_book to null so this never
    // closes twice.
    ~Workbook() {
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool opened() const { return m_sheet != nullptr; }
    lxw_worksheet* sheet() const { return m_sheet; }

    // Closes the file; the error text when it could not be written.
    std::optional<std::string> close() {
        // The first failed write wins over a failure of the close itself.
        const lxw_error error = m_error ? m_error : LXW_NO_ERROR;
        // Called even after a write error, so that the library releases the file before the caller
        // removes it.
        const lxw_error closed = workbook_close(m_book);
        m_book = nullptr;
        if (error != LXW_NO_ERROR)
            return std::string(lxw_strerror(error));
        if (closed != LXW_NO_ERROR)
            return std::string(lxw_strerror(closed));
        return std::nullopt;
    }

    static std::string utf8(std::string_view cp1251) { return cp1251ToUtf8(cp1251); }

    void text(lxw_row_t row, lxw_col_t col, std::string_view cp1251, lxw_format* format) {
        note(worksheet_write_string(m_sheet, row, col, utf8(cp1251).c_str(), format));
    }
    void number(lxw_row_t row, lxw_col_t col, double value, lxw_format* format) {
        note(worksheet_write_number(m_sheet, row, col, value, format));
    }
    // The cached result is what a viewer shows before recalculating; with caching off every
    // formula shows 0 until then.
    void formula(lxw_row_t row, lxw_col_t col, const std::string& formula, double value,
                 lxw_format* format) {
        note(worksheet_write_formula_num(m_sheet, row, col, formula.c_str(), format,
                                         m_cached ? value : 0.0));
    }

    lxw_format* bold() const { return m_bold; }
    lxw_format* header() const { return m_header; }
    lxw_format* textCell() const { return m_text; }
    lxw_format* numberCell() const { return m_number; }
    lxw_format* costCell() const { return m_cost; }
    lxw_format* roubles() const { return m_roubles; }

private:
    // Only the first failure is kept; later writes still go ahead, and close() reports it.
    void note(lxw_error error) {
        if (error != LXW_NO_ERROR && !m_error)
            m_error = error;
    }

    bool m_cached;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_header = nullptr;
    lxw_format* m_text = nullptr;
    lxw_format* m_number = nullptr;
    lxw_format* m_cost = nullptr;
    lxw_format* m_roubles = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
};

} // namespace

WorkbookFigures workbookFigures(const Estimator& estimator) {
    WorkbookFigures f;
    const EstimateTable& table = estimator.table();
    // The table keeps the stage factor per thousand: 1250 becomes 1.25 here.
    f.stageCoefficient = table.stageFactor() / 1000.0;
    f.stageCode = estimator.stageText().value_or(std::string());
    f.vatPercent = vatPercent(table.vatRate());
    f.vatFactor = vatFactor(table.vatRate());
    const SharedValues& shared = estimator.sharedValues();
    // A total never published, or neither number nor text, reads as 0.
    f.total = sharedNumber(shared, kTotalName);
    f.stageTotal = sharedNumber(shared, kStageTotalName);
    f.vatTotal = sharedNumber(shared, kVatTotalName);
    return f;
}

// For the line "с=(10+2х5)х3х1x1" the parts are a 10, b 2, quantity 5, index 3, multiplier 1 and
// contract 1, in RowFigures' field order.
std::optional<RowFigures> rowFigures(std::string_view line) {
    constexpr std::string_view kLead = "с=("_w;
    if (!line.starts_with(kLead))
        return std::nullopt;
    line.remove_prefix(kLead.size());
    std::array<std::string_view, 6> parts;
    const std::string_view x(&kCyrillicX, 1);
    // The pieces must come in this order; a line lacking any separator, the Latin "x" before the
    // contract factor included, gives no value.
    if (!take(line, "+", parts[0]) || !take(line, x, parts[1]) ||
        !take(line, ")" + std::string(x), parts[2]) || !take(line, x, parts[3]) ||
        !take(line, "x", parts[4]))
        return std::nullopt;
    parts[5] = line;
    // An empty piece, or one without a digit, also gives no value, so a line with a missing figure
    // is never read as 0.
    for (const std::string_view part : parts)
        if (part.empty() || part.find_first_of("0123456789") == std::string_view::npos)
            return std::nullopt;
    return RowFigures{textToNumber(parts[0]), textToNumber(parts[1]), textToNumber(parts[2]),
                      textToNumber(parts[3]), textToNumber(parts[4]), textToNumber(parts[5])};
}

std::optional<std::string> writeEstimateWorkbook(const std::filesystem::path& file,
                                                 const EstimateSheet& sheet,
                                                 const WorkbookFigures& figures,
                                                 bool cachedValues) {
    std::filesystem::path partial = file;
    partial += ".part";
    {
        // The library would say why it cannot create the file on the standard error stream;
        // the caller says it to the user instead.
        std::ofstream probe(partial, std::ios::binary | std::ios::trunc);
        if (!probe)
            return std::error_code(errno, std::generic_category()).message();
    }
    {
        Workbook book(partial.string(), cachedValues);
        if (!book.opened())
            return std::string("the file cannot be created");
        lxw_worksheet* ws = book.sheet();
        worksheet_set_column(ws, kNumber, kNumber, 5, nullptr);
        worksheet_set_column(ws, kItem, kItem, 80, nullptr);
        worksheet_set_column(ws, kJustification, kJustification, 30, nullptr);
        // Widths are in character units; quantity through contract share 11, unrounded through
        // running sum 14.
        worksheet_set_column(ws, kQuantity, kContract, 11, nullptr);
        worksheet_set_column(ws, kUnrounded, kRunningSum, 14, nullptr);
        // Printed, the sheet is one page wide.
        worksheet_set_landscape(ws);
        // One page wide, any number of pages tall (0).
        worksheet_fit_to_pages(ws, 1, 0);

        const RequisiteLines lines = requisiteLines(sheet.requisites);
        // Rows from here: title, appendix, contract, estimate number, three requisite rows, a
        // blank row, then the column titles.
        lxw_row_t row = 0;
        book.text(row++, kNumber,
                  std::string("Расчет стоимости проектирования согласно "_w) + sheet.bookName,
                  book.bold());
        book.text(row++, kItem, lines.appendix, nullptr);
        book.text(row++, kItem, lines.contract, nullptr);
        book.text(row++, kItem,
                  std::string("СМЕТА НА ПРОЕКТНЫЕ РАБОТЫ № "_w) + lines.estimateNumber,
                  book.bold());
        const std::array<std::pair<std::string_view, const std::string*>, 3> requisites{{
            {"Виды проектных работ:"_w, &lines.works},
            {"Наименование проектной организации:"_w, &lines.designer},
            {"Наименование организации заказчика:"_w, &lines.customer},
        }};
        // Label in column B, its value in bold in column C of the same row.
        for (const auto& [label, value] : requisites) {
            book.text(row, kItem, label, nullptr);
            book.text(row++, kJustification, *value, book.bold());
        }
        ++row;

        constexpr std::array<std::string_view, kColumnCount> kTitles{
            "№"_w,
            "Наименование объекта строительства"_w,
            "Обоснование"_w,
            "Количество, x"_w,
            "a, тыс. руб."_w,
            "b, тыс. руб."_w,
            "n (x при b = 0, иначе 1)"_w,
            "Ki (индекс)"_w,
            "Kдог"_w,
            "(a + b*x) * Ki * n * Kдог"_w,
            "Стоимость (тыс.руб)"_w,
            "Нарастающий итог, тыс. руб."_w,
        };
        for (lxw_col_t c = 0; c < kColumnCount; ++c)
            book.text(row, c, kTitles[c], book.header());
        worksheet_set_row(ws, row, 45, nullptr); // the titles take up to three lines
        ++row;

        const std::size_t count = sheet.rows.rowCount();
        // The running sum row by row, as the program adds the costs up (a spreadsheet's SUM may
        // add in another way and lose other last bits).
        double running = 0;
        // The first data row, the only one whose running sum has no previous row to add.
        const lxw_row_t first = row;
        // The cached value adds in the same order as the formula; costs 1.2 then 3.4 give L = K,
        // then L = K + L above, cached 1.2 and 4.6.
        const auto addToRunningSum = [&](lxw_row_t at, double cost) {
            running = cost + running;
            book.formula(at, kRunningSum,
                         at == first
                             ? "=" + cellName(kCost, at)
                             : "=" + cellName(kCost, at) + "+" + cellName(kRunningSum, at - 1),
                         running, book.costCell());
        };
        // r and row advance together, also when a row skips to the next one with continue.
        for (std::size_t r = 0; r < count; ++r, ++row) {
            const TextTable::Row& cells = sheet.rows.row(r);
            // A row shorter than the table's columns reads its missing cells as empty.
            const auto cell = [&cells](std::size_t c) {
                return c < cells.size() ? std::string_view(cells[c]) : std::string_view();
            };
            book.text(row, kNumber, cell(EstimateTable::kNumberColumn), book.textCell());
            book.text(row, kItem, cell(EstimateTable::kItemColumn), book.textCell());
            book.text(row, kJustification,
                      r < sheet.justifications.size() ? sheet.justifications[r] : std::string(),
                      book.textCell());
            // The sheet's cost text is the program's value: it is written as a plain number or
            // cached under the cost formula.
            const double cost = textToNumber(cell(EstimateTable::kCostColumn));
            const std::optional<RowFigures> f = rowFigures(cell(EstimateTable::kFormulaColumn));
            if (!f) {
                // A row whose formula line says nothing the sheet can compute keeps its cost.
                for (lxw_col_t c = kQuantity; c < kCost; ++c)
                    book.text(row, c, {}, book.numberCell());
                book.number(row, kCost, cost, book.costCell());
                addToRunningSum(row, cost);
                continue;
            }
            book.number(row, kQuantity, f->quantity, book.numberCell());
            book.number(row, kA, f->a, book.numberCell());
            book.number(row, kB, f->b, book.numberCell());
            book.number(row, kMultiplier, f->multiplier, book.numberCell());
            book.number(row, kIndex, f->index, book.numberCell());
            book.number(row, kContract, f->contract, book.numberCell());
            // The program's order of operations, ((a + b*x) * I) * n * K, then its rounding to
            // 0.00001.
            const std::string unrounded = "(" + cellName(kA, row) + "+" + cellName(kB, row) + "*" +
                                          cellName(kQuantity, row) + ")*" + cellName(kIndex, row) +
                                          "*" + cellName(kMultiplier, row) + "*" +
                                          cellName(kContract, row);
            // The cached result groups the factors exactly as the formula does, so both lose the
            // same last bits.
            book.formula(row, kUnrounded, "=" + unrounded,
                         ((f->a + f->b * f->quantity) * f->index) * f->multiplier * f->contract,
                         book.numberCell());
            // The formula rounds the unrounded cell to 0.00001 half to even; its cached value is
            // the sheet's cost, not recomputed here.
            book.formula(row, kCost, "=" + roundedToStep(cellName(kUnrounded, row), "0.00001"),
                         cost, book.costCell());
            addToRunningSum(row, cost);
        }
        // A blank row parts the table from its totals.
        ++row;
        const lxw_row_t sumRow = row;
        book.text(row, kItem, "Итого по смете, тыс. руб."_w, book.bold());
        // With no rows the sum is the constant 0; otherwise it is the last running sum, in row
        // first + count - 1.
        book.formula(row++, kCost,
                     count == 0
                         ? std::string("=0")
                         : "=" + cellName(kRunningSum, first + static_cast<lxw_row_t>(count) - 1),
                     running, book.costCell());
        const std::string sum = cellName(kCost, sumRow);
        book.text(row, kItem, "ВСЕГО, руб."_w, book.bold());
        // Thousands of roubles become roubles and are rounded to 0.01; figures.total is the cached
        // result.
        book.formula(row++, kCost, "=" + roundedToStep(sum + "*1000", "0.01"), figures.total,
                     book.roubles());
        // The stage coefficient is a cell of its own, and the stage and VAT formulas refer to that
        // cell.
        const lxw_row_t stageRow = row;
        book.text(row, kItem, std::string("Коэффициент стадии "_w) + figures.stageCode, nullptr);
        book.number(row++, kCost, figures.stageCoefficient, nullptr);
        book.text(row, kItem,
                  std::string("Стадия - "_w) + figures.stageCode + std::string(", руб."_w),
                  book.bold());
        // The stage factor in roubles per thousand (500, 1000, 1250) is exact, as the program's.
        const std::string stageAmount = sum + "*(1000*" + cellName(kCost, stageRow) + ")";
        book.formula(row++, kCost, "=" + roundedToStep(stageAmount, "0.01"), figures.stageTotal,
                     book.roubles());
        // The VAT factor's cell, which the VAT formula refers to.
        const lxw_row_t vatRow = row;
        book.text(row, kItem,
                  std::string("Коэффициент НДС "_w) + std::to_string(figures.vatPercent) + "%",
                  nullptr);
        book.number(row++, kCost, figures.vatFactor, nullptr);
        book.text(row, kItem,
                  std::string("ИТОГО с НДС "_w) + std::to_string(figures.vatPercent) +
                      std::string("%, руб."_w),
                  book.bold());
        // VAT is charged on the stage amount before it is rounded, as the program does.
        book.formula(row++, kCost,
                     "=" + roundedToStep(stageAmount + "*" + cellName(kCost, vatRow), "0.01"),
                     figures.vatTotal, book.roubles());
        book.text(row++, kItem, std::string("ИТОГО с НДС "_w) + sheet.amountInWords, nullptr);

        // A signatory with neither position nor name is skipped; each other one gets a blank row
        // above its line.
        for (const Signatory& s : sheet.requisites.signatories) {
            if (s.position.empty() && s.name.empty())
                continue;
            ++row;
            book.text(row, kItem, s.position + " ____________________", nullptr);
            book.text(row++, kJustification, s.name, nullptr);
        }
        // On a failed close the ".part" file is removed and the target stays as it was.
        if (const auto error = book.close()) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return error;
        }
    }
    std::error_code error;
    // The target is touched only by this rename, after the workbook closed without error; when it
    // fails the ".part" file is removed as well.
    std::filesystem::rename(partial, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return error.message();
    }
    return std::nullopt;
}

} // namespace vertix
