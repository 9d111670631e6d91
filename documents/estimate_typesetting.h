#pragma once

#include "common/text_table.h"
#include "documents/estimate_sheet.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vertix {

// The typeset estimate: what goes on which page, where, in which face. It is computed here from
// the sheet and measured text widths alone, so the PDF, the printer and the preview all show the
// same pages; drawing them is the window's business. Lengths are points (1/72 inch), measured
// from the top left corner of the page.

inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;

enum class TextStyle { Title, Heading, Body, BodyBold, Small, Cell, CellHeader, Footer };

struct FontSpec {
    double points;
    bool bold;
};

constexpr FontSpec fontOf(TextStyle style) {
    switch (style) {
    case TextStyle::Heading:
    case TextStyle::BodyBold:
        return {12.0, true};
    case TextStyle::Small:
    case TextStyle::Cell:
        return {10.0, false};
    case TextStyle::CellHeader:
        return {10.0, true};
    case TextStyle::Footer:
        return {9.0, false};
    case TextStyle::Title:
    case TextStyle::Body:
        break;
    }
    return {12.0, false};
}

// What the typesetting needs to know of the faces: how wide a text is and how tall its lines.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The advance width of a Windows-1251 text (kGroupSpace a thin space).
    virtual double width(std::string_view text, TextStyle style) const = 0;
    // From the top of a line to its baseline, and from one baseline to the next.
    virtual double ascent(TextStyle style) const = 0;
    virtual double lineSpacing(TextStyle style) const = 0;
};

// A4 portrait with margins left 30 mm, right 10 mm, top and bottom 20 mm.
struct PageGeometry {
    double width = 210.0 * kPointsPerMillimetre;
    double height = 297.0 * kPointsPerMillimetre;
    double left = 30.0 * kPointsPerMillimetre;
    double right = 10.0 * kPointsPerMillimetre;
    double top = 20.0 * kPointsPerMillimetre;
    double bottom = 20.0 * kPointsPerMillimetre;

    double textWidth() const { return width - left - right; }
    double textBottom() const { return height - bottom; }
};

// Where a table cell may break its text across lines.
enum class CellBreaks {
    Words,     // at blanks; a word wider than the cell is cut as a last resort
    Operators, // after an operator of the formula, never inside a number
    Never,     // one line, whatever its width
};

struct TableColumn {
    std::string_view title;
    // Points. The least width of the column: the table widens a column to its content (a cell
    // that never breaks, a formula up to a share of the page, a title's longest word), and the
    // column of width 0 takes what the others leave.
    double width;
    Alignment align;
    CellBreaks breaks;
};

// The columns of the estimate table, titled as in the document.
inline constexpr std::array<TableColumn, 5> kTableColumns{{
    {"№"_w, 26.0, Alignment::Centre, CellBreaks::Never},
    {"Наименование объекта строительства"_w, 0.0, Alignment::Left, CellBreaks::Words},
    {"Количество"_w, 60.0, Alignment::Right, CellBreaks::Never},
    {"Расчетная формула"_w, 124.0, Alignment::Left, CellBreaks::Operators},
    {"Стоимость (тыс.руб)"_w, 60.0, Alignment::Right, CellBreaks::Never},
}};

// The columns of the form 2П: number, work, justification, calculation, cost. Its rows show the
// estimate row's number, item text, the price's justification, formula line and cost.
inline constexpr std::array<TableColumn, 5> kForm2PColumns{{
    {"№ п/п"_w, 26.0, Alignment::Centre, CellBreaks::Never},
    {"Характеристика предприятия, здания, сооружения или виды работ"_w, 0.0, Alignment::Left,
     CellBreaks::Words},
    {"Номер частей, глав, таблиц, процентов, параграфов и пунктов указаний к разделу "
     "Справочника базовых цен"_w,
     90.0, Alignment::Left, CellBreaks::Words},
    {"Расчет стоимости: (a + bx) х Ki х Kдог"_w, 124.0, Alignment::Left, CellBreaks::Operators},
    {"Стоимость, тыс. руб."_w, 60.0, Alignment::Right, CellBreaks::Never},
}};

// The columns of a layout.
const std::array<TableColumn, 5>& tableColumns(SheetLayout layout);

// The width of every column of a layout for the given rows (sheet.rows, and the justifications
// in the form 2П), in points, adding up to the page's text width.
std::array<double, 5> columnWidths(const EstimateSheet& sheet, const TextMeasurer& measurer,
                                   double textWidth);

struct PlacedText {
    double x = 0;
    double baseline = 0;
    TextStyle style = TextStyle::Body;
    std::string text;
};

// The frame of one table cell (on a page where a row continues, of its part there).
struct CellFrame {
    double x = 0, y = 0, width = 0, height = 0;
};

struct TypesetPage {
    std::vector<PlacedText> texts;
    std::vector<CellFrame> frames;
};

struct TypesetEstimate {
    PageGeometry geometry;
    std::vector<TypesetPage> pages;
};

// Told how many rows are laid out; answering false stops the work.
using TypesetProgress = std::function<bool(std::size_t rowsDone, std::size_t rows)>;

// The pages of the estimate: the title naming the reference book, the appendix and contract
// lines, the heading, the paragraphs of the document template, the table (its column titles at
// the top of every page, no row split unless it is taller than a page), "ВСЕГО", the stage line
// and the VAT line with the amount in words; "Лист N из M" at the foot of every page. The
// requisites fill their lines and the signatories sign under the VAT line. The form 2П has its
// own heading "СМЕТА № … на проектные работы" and always ends with the signature block. No value
// when progress answers false.
std::optional<TypesetEstimate> typesetEstimate(const EstimateSheet& sheet,
                                               const TextMeasurer& measurer,
                                               const TypesetProgress& progress = {},
                                               const PageGeometry& geometry = {});

// The lines of a cell text in a column of the given inner width.
std::vector<std::string> breakCellText(std::string_view text, CellBreaks breaks, double width,
                                       TextStyle style, const TextMeasurer& measurer);

} // namespace vertix
