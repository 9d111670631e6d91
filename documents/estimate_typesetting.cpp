#include "documents/estimate_typesetting.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace vertix {

namespace {

constexpr double kCellPaddingX = 3.0;
constexpr double kCellPaddingY = 2.0;
constexpr std::chrono::milliseconds kProgressInterval{50};
// The footer "Лист N из M".
constexpr std::string_view kSheetWord = "Лист "_w;
constexpr std::string_view kSheetOf = " из "_w;

// The paragraphs the document template carries between the heading and the table; the
// requisites fill them (requisiteLines).
constexpr std::string_view kTitleLead = "Расчет стоимости проектирования согласно "_w;
constexpr std::string_view kHeadingLead = "СМЕТА НА ПРОЕКТНЫЕ РАБОТЫ № "_w;
constexpr std::string_view kWorksLabel = "Виды проектных работ:"_w;
constexpr std::string_view kDesignerLabel = "Наименование проектной организации: "_w;
constexpr std::string_view kCustomerLabel = "Наименование организации заказчика: "_w;
// The form 2П's heading and the signature block.
constexpr std::string_view kForm2PHeadingLead = "СМЕТА № "_w;
constexpr std::string_view kForm2PHeadingEnd = " на проектные работы"_w;
constexpr std::string_view kBookLabel = "Справочник базовых цен: "_w;
constexpr std::string_view kSignatureRule = "____________________"_w;
constexpr std::array<std::string_view, 2> kDefaultPositions{"Главный инженер проекта"_w,
                                                            "Составил"_w};
// A formula column never takes more of the text width than this, so the work stays readable.
constexpr double kFormulaShare = 0.42;
// Nor a justification column more than this.
constexpr double kJustificationShare = 0.3;
// The column that takes the rest keeps at least this share, and room for its widest word up
// to the second share.
constexpr double kRestShare = 0.25;
// A column made as wide as a text gets this much more, so that the width less its padding,
// computed in doubles, never comes out a hair narrower than the text.
constexpr double kFitSlack = 0.5;
constexpr double kRestWordShare = 0.4;

struct Run {
    std::string text;
    TextStyle style;
};

struct Word {
    std::string_view text;
    TextStyle style;
};

// The multiplication sign of the formula line is the Cyrillic "х" as well as the Latin "x".
bool isOperator(char c) {
    switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '=':
    case 'x':
    case '\xF5': // "х"
        return true;
    default:
        return false;
    }
}

// The pieces of a formula line, each ending after a binary operator: a "-" or "+" that signs a
// number (at the start, after "(" or after another operator) stays with its number.
std::vector<std::string_view> formulaPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!isOperator(text[i]))
            continue;
        const bool signs = (text[i] == '-' || text[i] == '+') &&
                           (i == 0 || isOperator(text[i - 1]) || text[i - 1] == '(');
        if (signs)
            continue;
        pieces.push_back(text.substr(start, i + 1 - start));
        start = i + 1;
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (i > start)
            result.push_back(text.substr(start, i - start));
    }
    return result;
}

// Cuts a word wider than the line into parts that fit, at least one character each, in time
// linear in the word's length: a part is found by adding up the widths of its characters, then
// measured whole and shortened while it does not fit (kerning may make it a little wider than
// the sum), which costs a few characters of the part, never the rest of the word.
void cutWord(std::string_view word, double width, TextStyle style, const TextMeasurer& measurer,
             std::vector<std::string>& lines, std::string& current) {
    while (!word.empty()) {
        std::size_t take = 0;
        double used = 0;
        for (; take < word.size(); ++take) {
            const double w = measurer.width(word.substr(take, 1), style);
            if (take > 0 && used + w > width)
                break;
            used += w;
        }
        while (take > 1 && measurer.width(word.substr(0, take), style) > width)
            --take;
        if (take == word.size()) {
            current = std::string(word);
            return;
        }
        lines.emplace_back(word.substr(0, take));
        word.remove_prefix(take);
    }
}

// The lines of a list of words, each word measured with its own style; a line holds the words
// that fit, joined by one blank.
std::vector<std::vector<Word>> fillLines(const std::vector<Word>& all, double width,
                                         const TextMeasurer& measurer) {
    std::vector<std::vector<Word>> lines;
    std::vector<Word> current;
    double used = 0;
    for (const Word& word : all) {
        const double space = current.empty() ? 0.0 : measurer.width(" ", word.style);
        const double w = measurer.width(word.text, word.style);
        if (!current.empty() && used + space + w > width) {
            lines.push_back(std::move(current));
            current.clear();
            used = 0;
        }
        used += (current.empty() ? 0.0 : space) + w;
        current.push_back(word);
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

constexpr std::size_t kColumns = kTableColumns.size();

// The texts of one table row in the layout's column order.
using RowCells = std::array<std::string_view, kColumns>;

RowCells rowCells(const EstimateSheet& sheet, std::size_t r) {
    const TextTable::Row& row = sheet.rows.row(r);
    const auto cell = [&row](std::size_t c) {
        return c < row.size() ? std::string_view(row[c]) : std::string_view();
    };
    if (sheet.layout == SheetLayout::Form2P) {
        const std::string_view justification = r < sheet.justifications.size()
                                                   ? std::string_view(sheet.justifications[r])
                                                   : std::string_view();
        return {cell(0), cell(1), justification, cell(3), cell(4)};
    }
    return {cell(0), cell(1), cell(2), cell(3), cell(4)};
}

double longestWord(std::string_view text, TextStyle style, const TextMeasurer& measurer) {
    double most = 0;
    for (std::string_view word : words(text))
        most = std::max(most, measurer.width(word, style));
    return most;
}

class Typesetter {
public:
    Typesetter(const TextMeasurer& measurer, const PageGeometry& geometry)
        : m_measurer(measurer), m_geometry(geometry) {
        newPage();
    }

    // The table's columns and their widths, before the first row.
    void setColumns(const std::array<TableColumn, kColumns>& columns,
                    const std::array<double, kColumns>& widths) {
        m_columns = &columns;
        double x = m_geometry.left;
        for (std::size_t c = 0; c < kColumns; ++c) {
            m_columnX[c] = x;
            m_columnWidth[c] = widths[c];
            x += widths[c];
        }
    }

    TypesetEstimate finish() {
        const std::size_t count = m_result.pages.size();
        for (std::size_t i = 0; i < count; ++i) {
            std::string text(kSheetWord);
            text += std::to_string(i + 1);
            text += kSheetOf;
            text += std::to_string(count);
            const double w = m_measurer.width(text, TextStyle::Footer);
            m_result.pages[i].texts.push_back({m_geometry.left + (m_geometry.textWidth() - w) / 2,
                                               m_geometry.height - m_geometry.bottom / 2,
                                               TextStyle::Footer, text});
        }
        m_result.geometry = m_geometry;
        return std::move(m_result);
    }

    // A paragraph of runs, wrapped at blanks and aligned as asked.
    void paragraph(const std::vector<Run>& runs, Alignment align) {
        std::vector<Word> all;
        for (const Run& run : runs)
            for (std::string_view w : words(run.text))
                all.push_back({w, run.style});
        for (const std::vector<Word>& line : fillLines(all, m_geometry.textWidth(), m_measurer))
            placeLine(line, align);
    }

    void blankLine() {
        if (m_y > m_geometry.top)
            m_y += m_measurer.lineSpacing(TextStyle::Body);
    }

    // Progress is told, and may stop the work, at the first row and then whenever
    // kProgressInterval has passed: rows of long cells take far longer than short ones.
    void table(const EstimateSheet& sheet, const TypesetProgress& progress, bool& stopped) {
        tableHeader();
        const std::size_t count = sheet.rows.rowCount();
        auto next = std::chrono::steady_clock::now();
        for (std::size_t r = 0; r < count; ++r) {
            if (progress && std::chrono::steady_clock::now() >= next) {
                if (!progress(r, count)) {
                    stopped = true;
                    return;
                }
                next = std::chrono::steady_clock::now() + kProgressInterval;
            }
            tableRow(rowCells(sheet, r));
        }
        if (progress && !progress(count, count))
            stopped = true;
    }

private:
    TypesetPage& page() { return m_result.pages.back(); }

    void newPage() {
        m_result.pages.emplace_back();
        m_y = m_geometry.top;
    }

    void placeLine(const std::vector<Word>& line, Alignment align) {
        double ascent = 0, spacing = 0;
        for (const Word& word : line) {
            ascent = std::max(ascent, m_measurer.ascent(word.style));
            spacing = std::max(spacing, m_measurer.lineSpacing(word.style));
        }
        if (m_y + spacing > m_geometry.textBottom() && m_y > m_geometry.top)
            newPage();
        // Consecutive words of one style become one text, so a reader sees whole phrases.
        std::vector<Run> segments;
        for (const Word& word : line) {
            if (!segments.empty() && segments.back().style == word.style) {
                segments.back().text += ' ';
                segments.back().text += word.text;
            } else {
                segments.push_back({std::string(word.text), word.style});
            }
        }
        std::vector<double> widths;
        double total = 0;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (i != 0)
                total += m_measurer.width(" ", segments[i].style);
            widths.push_back(m_measurer.width(segments[i].text, segments[i].style));
            total += widths.back();
        }
        double x = m_geometry.left;
        if (align == Alignment::Right)
            x += m_geometry.textWidth() - total;
        else if (align == Alignment::Centre)
            x += (m_geometry.textWidth() - total) / 2;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (i != 0)
                x += m_measurer.width(" ", segments[i].style);
            page().texts.push_back(
                {x, m_y + ascent, segments[i].style, std::move(segments[i].text)});
            x += widths[i];
        }
        m_y += spacing;
    }

    using CellLines = std::array<std::vector<std::string>, kColumns>;

    CellLines breakRow(const RowCells& row, TextStyle style, bool titles) const {
        const auto& columns = *m_columns;
        CellLines lines;
        for (std::size_t c = 0; c < kColumns; ++c) {
            const std::string_view text = titles ? columns[c].title : row[c];
            const CellBreaks breaks = titles ? CellBreaks::Words : columns[c].breaks;
            lines[c] = breakCellText(text, breaks, m_columnWidth[c] - 2 * kCellPaddingX, style,
                                     m_measurer);
        }
        return lines;
    }

    void tableHeader() {
        m_header = breakRow(RowCells{}, TextStyle::CellHeader, true);
        const double least =
            partHeight(maxLines(m_header), TextStyle::CellHeader) + partHeight(1, TextStyle::Cell);
        if (m_y + least > m_geometry.textBottom())
            newPage();
        placeHeader();
    }

    void placeHeader() {
        placeRowPart(m_header, TextStyle::CellHeader, 0, maxLines(m_header), true);
    }

    static std::size_t maxLines(const CellLines& lines) {
        std::size_t most = 1;
        for (const auto& cell : lines)
            most = std::max(most, cell.size());
        return most;
    }

    double partHeight(std::size_t lineCount, TextStyle style) const {
        return static_cast<double>(lineCount) * m_measurer.lineSpacing(style) + 2 * kCellPaddingY;
    }

    void tableRow(const RowCells& row) {
        const CellLines lines = breakRow(row, TextStyle::Cell, false);
        const std::size_t total = maxLines(lines);
        const double lineSpacing = m_measurer.lineSpacing(TextStyle::Cell);
        // A row moves to the next page whole; only one taller than a page's room for rows
        // starts where it is and splits at line boundaries.
        const double headerHeight = partHeight(maxLines(m_header), TextStyle::CellHeader);
        const double rowsRoom = m_geometry.textBottom() - m_geometry.top - headerHeight;
        const double height = partHeight(total, TextStyle::Cell);
        if (m_rowsOnPage && m_y + height > m_geometry.textBottom() && height <= rowsRoom)
            continueTableOnNewPage();
        std::size_t first = 0;
        while (first < total) {
            const double room = m_geometry.textBottom() - m_y - 2 * kCellPaddingY;
            std::size_t fit = room > 0 ? static_cast<std::size_t>(room / lineSpacing) : 0;
            if (fit == 0) {
                continueTableOnNewPage();
                continue;
            }
            fit = std::min(fit, total - first);
            placeRowPart(lines, TextStyle::Cell, first, first + fit, false);
            first += fit;
            if (first < total)
                continueTableOnNewPage();
        }
    }

    void continueTableOnNewPage() {
        newPage();
        m_rowsOnPage = false;
        placeHeader();
    }

    // Lines first ... last - 1 of every cell of a row, as one band of cells at the current
    // height.
    void placeRowPart(const CellLines& lines, TextStyle style, std::size_t first, std::size_t last,
                      bool header) {
        const double height = partHeight(last - first, style);
        const double ascent = m_measurer.ascent(style);
        const double lineSpacing = m_measurer.lineSpacing(style);
        for (std::size_t c = 0; c < kColumns; ++c) {
            page().frames.push_back({m_columnX[c], m_y, m_columnWidth[c], height});
            const Alignment align = header ? Alignment::Centre : (*m_columns)[c].align;
            for (std::size_t i = first; i < last && i < lines[c].size(); ++i) {
                const std::string& text = lines[c][i];
                if (text.empty())
                    continue;
                double x = m_columnX[c] + kCellPaddingX;
                const double inner = m_columnWidth[c] - 2 * kCellPaddingX;
                if (align != Alignment::Left) {
                    const double free = inner - m_measurer.width(text, style);
                    x += align == Alignment::Right ? free : free / 2;
                }
                const double baseline =
                    m_y + kCellPaddingY + static_cast<double>(i - first) * lineSpacing + ascent;
                page().texts.push_back({x, baseline, style, text});
            }
        }
        m_y += height;
        if (!header)
            m_rowsOnPage = true;
    }

    const TextMeasurer& m_measurer;
    PageGeometry m_geometry;
    TypesetEstimate m_result;
    double m_y = 0;
    const std::array<TableColumn, kColumns>* m_columns = &kTableColumns;
    std::array<double, kColumns> m_columnX{};
    std::array<double, kColumns> m_columnWidth{};
    CellLines m_header;
    bool m_rowsOnPage = false;
};

} // namespace

std::vector<std::string> breakCellText(std::string_view text, CellBreaks breaks, double width,
                                       TextStyle style, const TextMeasurer& measurer) {
    std::vector<std::string> lines;
    if (breaks == CellBreaks::Never || measurer.width(text, style) <= width) {
        lines.emplace_back(text);
        return lines;
    }
    // A line's width is the sum of its parts': the parts repeat from row to row, so a measurer
    // that remembers widths answers most of them at once.
    std::string current;
    double used = 0;
    if (breaks == CellBreaks::Operators) {
        for (std::string_view piece : formulaPieces(text)) {
            const double w = measurer.width(piece, style);
            if (!current.empty() && used + w > width) {
                lines.push_back(std::move(current));
                current.clear();
                used = 0;
            }
            current += piece;
            used += w;
        }
    } else {
        const double space = measurer.width(" ", style);
        for (std::string_view word : words(text)) {
            const double w = measurer.width(word, style);
            if (!current.empty() && used + space + w <= width) {
                current += ' ';
                current += word;
                used += space + w;
                continue;
            }
            if (!current.empty())
                lines.push_back(std::move(current));
            current.clear();
            used = 0;
            if (w <= width) {
                current = std::string(word);
                used = w;
            } else {
                cutWord(word, width, style, measurer, lines, current);
                used = measurer.width(current, style);
            }
        }
    }
    if (!current.empty() || lines.empty())
        lines.push_back(std::move(current));
    return lines;
}

const std::array<TableColumn, 5>& tableColumns(SheetLayout layout) {
    return layout == SheetLayout::Form2P ? kForm2PColumns : kTableColumns;
}

std::array<double, 5> columnWidths(const EstimateSheet& sheet, const TextMeasurer& measurer,
                                   double textWidth) {
    const auto& columns = tableColumns(sheet.layout);
    // The widest text of every column that is not the rest, measured once per distinct text.
    std::array<double, kColumns> widest{};
    std::size_t rest = kColumns - 1;
    for (std::size_t c = 0; c < kColumns; ++c)
        if (columns[c].width == 0.0)
            rest = c;
    // The rest's widest word, so that no word of it needs cutting where the page allows.
    double restWord = 0;
    const std::size_t count = sheet.rows.rowCount();
    for (std::size_t r = 0; r < count; ++r) {
        const RowCells cells = rowCells(sheet, r);
        for (std::size_t c = 0; c < kColumns; ++c)
            if (c != rest)
                widest[c] = std::max(widest[c], measurer.width(cells[c], TextStyle::Cell));
        restWord = std::max(restWord, longestWord(cells[rest], TextStyle::Cell, measurer));
    }
    std::array<double, kColumns> widths{};
    std::array<double, kColumns> least{};
    double used = 0;
    for (std::size_t c = 0; c < kColumns; ++c) {
        const TableColumn& column = columns[c];
        least[c] =
            std::max(column.width, longestWord(column.title, TextStyle::CellHeader, measurer) +
                                       2 * kCellPaddingX);
        if (c == rest)
            continue;
        double wanted = widest[c] + 2 * kCellPaddingX + kFitSlack;
        if (column.breaks == CellBreaks::Operators)
            wanted = std::min(wanted, kFormulaShare * textWidth);
        else if (column.breaks == CellBreaks::Words)
            wanted = std::min(wanted, kJustificationShare * textWidth);
        widths[c] = std::max(least[c], wanted);
        used += widths[c];
    }
    // The rest keeps its share and its widest word (within reason): the breaking columns give
    // back what they took beyond their least width, the formula last, so that a formula stays
    // on one line as long as the page allows.
    const double restLeast =
        std::max({kRestShare * textWidth, least[rest],
                  std::min(restWord + 2 * kCellPaddingX + kFitSlack, kRestWordShare * textWidth)});
    double short_ = restLeast - (textWidth - used);
    for (const CellBreaks giving : {CellBreaks::Words, CellBreaks::Operators})
        for (std::size_t c = 0; c < kColumns && short_ > 0; ++c)
            if (c != rest && columns[c].breaks == giving) {
                const double give = std::min(short_, widths[c] - least[c]);
                widths[c] -= give;
                used -= give;
                short_ -= give;
            }
    widths[rest] = textWidth - used;
    return widths;
}

std::optional<TypesetEstimate> typesetEstimate(const EstimateSheet& sheet,
                                               const TextMeasurer& measurer,
                                               const TypesetProgress& progress,
                                               const PageGeometry& geometry) {
    const RequisiteLines lines = requisiteLines(sheet.requisites);
    const bool form2P = sheet.layout == SheetLayout::Form2P;
    Typesetter t(measurer, geometry);
    t.setColumns(tableColumns(sheet.layout), columnWidths(sheet, measurer, geometry.textWidth()));
    if (form2P) {
        t.paragraph({{lines.appendix, TextStyle::Small}}, Alignment::Right);
        t.paragraph({{lines.contract, TextStyle::Small}}, Alignment::Right);
        t.blankLine();
        t.paragraph(
            {{std::string(kDesignerLabel), TextStyle::Body}, {lines.designer, TextStyle::BodyBold}},
            Alignment::Left);
        t.paragraph(
            {{std::string(kCustomerLabel), TextStyle::Body}, {lines.customer, TextStyle::BodyBold}},
            Alignment::Left);
        t.blankLine();
        t.paragraph({{std::string(kForm2PHeadingLead) + lines.estimateNumber +
                          std::string(kForm2PHeadingEnd),
                      TextStyle::Heading}},
                    Alignment::Centre);
        t.blankLine();
        t.paragraph(
            {{std::string(kWorksLabel), TextStyle::Body}, {" " + lines.works, TextStyle::BodyBold}},
            Alignment::Left);
        t.paragraph({{std::string(kBookLabel) + sheet.bookName, TextStyle::Body}}, Alignment::Left);
    } else {
        t.paragraph({{std::string(kTitleLead) + sheet.bookName, TextStyle::Title}},
                    Alignment::Centre);
        t.paragraph({{lines.appendix, TextStyle::Small}}, Alignment::Right);
        t.paragraph({{lines.contract, TextStyle::Small}}, Alignment::Right);
        t.blankLine();
        t.paragraph({{std::string(kHeadingLead) + lines.estimateNumber + ".", TextStyle::Heading}},
                    Alignment::Centre);
        t.blankLine();
        t.paragraph(
            {{std::string(kWorksLabel), TextStyle::Body}, {" " + lines.works, TextStyle::BodyBold}},
            Alignment::Left);
        t.paragraph(
            {{std::string(kDesignerLabel), TextStyle::Body}, {lines.designer, TextStyle::BodyBold}},
            Alignment::Left);
        t.paragraph(
            {{std::string(kCustomerLabel), TextStyle::Body}, {lines.customer, TextStyle::BodyBold}},
            Alignment::Left);
    }
    t.blankLine();

    bool stopped = false;
    t.table(sheet, progress, stopped);
    if (stopped)
        return std::nullopt;

    t.blankLine();
    t.paragraph(
        {{std::string("ВСЕГО: "_w) + sheet.total + std::string(" руб."_w), TextStyle::Body}},
        Alignment::Left);
    t.blankLine();
    t.paragraph({{std::string("Стадия - "_w) + sheet.stageCode + ": " + sheet.stageTotal +
                      std::string(" руб."_w),
                  TextStyle::Body}},
                Alignment::Left);
    t.blankLine();
    t.paragraph(
        {{std::string("ИТОГО с НДС "_w) + groupedWordsLine(sheet.amountInWords), TextStyle::Body}},
        Alignment::Left);

    // The form is always signed, on blank lines where no names are entered yet.
    std::vector<Signatory> signatories;
    for (const Signatory& s : sheet.requisites.signatories)
        if (!s.position.empty() || !s.name.empty())
            signatories.push_back(s);
    if (signatories.empty() && form2P)
        for (const std::string_view position : kDefaultPositions)
            signatories.push_back({std::string(position), {}});
    for (const Signatory& s : signatories) {
        t.blankLine();
        std::string line = s.position + " " + std::string(kSignatureRule);
        if (!s.name.empty())
            line += " " + s.name;
        t.paragraph({{line, TextStyle::Body}}, Alignment::Left);
    }
    return t.finish();
}

} // namespace vertix
