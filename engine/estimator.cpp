/*
 * Joins the user's inputs, the cost calculation, the amount-in-words block and the estimate table
 * into one engine, whose callbacks are lambdas over this object that forward to the owner's
 * notifications. Choosing an item records its price justification and looks up its coefficients.
 * add and replace stamp the current book and that justification into the row's settings before the
 * table prices the row. rowInputs reads a row's inputs back from its texts.
 */
#include "engine/estimator.h"

#include "pricebook/price_book.h"
#include "pricebook/price_justification.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vertix {

Estimator::Estimator(const TextTable& coefficients, Notifications notifications)
    : m_notifications(std::move(notifications)),
      m_cost(coefficients, m_inputs,
             [this](std::string_view message, std::string_view caption) {
                 // Reads m_notifications at call time, so receivers set later by setNotifications
                 // are the ones called.
                 inputError(message, caption);
             }),
      m_amount([this](const std::string& line) { amountLine(line); }),
      m_table(m_cost, m_shared,
              {[this](double vatTotal) { m_amount.receiveAmount(vatTotal); },
               [this](double runningSum) { totalsChanged(runningSum); }}) {
    // The results show the first stage's coefficient from the start, before any publication.
    m_shared.set(kStageTextName, std::string(EstimateTable::kStages[0].code));
}

void Estimator::chooseItem(long long section, long long item, std::string itemText) {
    const ReferenceBook& book = m_cost.book();
    // A bare coefficient table lists no items: its rows are named from the item's text.
    m_source = book.items(section).empty() ? listedItemJustification(book.name(), section, itemText)
                                           : priceJustification(book, section, item);
    m_inputs.setSelectedItemText(std::move(itemText));
    m_cost.lookUp(section, item);
}

bool Estimator::add(KeyValues rowSettings, EstimateTable::RowChange* change) {
    // The book is always overwritten with the current one, even if the caller passed its own.
    rowSettings[std::string(kBookKey)] = std::string(bookName());
    // An empty justification leaves any source the caller put into rowSettings.
    if (!m_source.empty())
        rowSettings[std::string(kSourceKey)] = m_source;
    return m_table.add(std::move(rowSettings), change);
}

bool Estimator::replace(std::size_t row, EstimateTable::RowChange* change) {
    KeyValues settings = m_table.rowSettings(row);
    settings[std::string(kBookKey)] = std::string(bookName());
    // The corrected row's price comes from the item chosen now.
    if (m_source.empty())
        settings.erase(std::string(kSourceKey));
    else
        settings[std::string(kSourceKey)] = m_source;
    return m_table.replace(row, std::move(settings), change);
}

void Estimator::setBook(const ReferenceBook& book) {
    m_cost.setBook(&book);
    const std::vector<std::string>& firstItems = book.items(0);
    // A book whose first section lists no items chooses item 0 with empty text.
    chooseItem(0, 0, firstItems.empty() ? std::string() : firstItems.front());
}

std::optional<RowInputs> rowInputs(std::string_view quantityCell, std::string_view formulaLine) {
    // "с=(a+bхq)хIхMxK": the Cyrillic "х" before I and M, a Latin "x" before K.
    constexpr std::string_view kTimes = "х"_w;
    // The last ")" closes "(a+bхq)". For "с=(2+3х1)х3.27х1.1x1.5", rest becomes "3.27х1.1x1.5",
    // giving index "3.27" and contract "1.5". M is skipped.
    const std::size_t close = formulaLine.rfind(')');
    if (close == std::string_view::npos || formulaLine.substr(close + 1, 1) != kTimes)
        return std::nullopt;
    const std::string_view rest = formulaLine.substr(close + 2);
    const std::size_t indexEnd = rest.find(kTimes);
    const std::size_t contractStart = rest.rfind('x');
    // The Latin "x" must come after the first Cyrillic "х", otherwise the line is not of this
    // form.
    if (indexEnd == std::string_view::npos || contractStart == std::string_view::npos ||
        contractStart < indexEnd)
        return std::nullopt;
    return RowInputs{std::string(quantityCell), std::string(rest.substr(0, indexEnd)),
                     std::string(rest.substr(contractStart + 1))};
}

std::string Estimator::pricedByBooks() const {
    std::vector<std::string> names;
    for (std::size_t row = 0; row < m_table.rowCount(); ++row) {
        const KeyValues& settings = m_table.rowSettings(row);
        const auto book = settings.find(kBookKey);
        // Rows without a book key count under the current book, and names are kept in first-seen
        // order.
        std::string name = book == settings.end() ? std::string(bookName()) : book->second;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    if (names.empty())
        return std::string(bookName());
    std::string joined = names.front();
    for (std::size_t i = 1; i < names.size(); ++i)
        joined += ", " + names[i];
    return joined;
}

std::string_view Estimator::bookName() const {
    return m_cost.book().name();
}

void Estimator::setVatRate(VatRate rate) {
    // The amount block takes the rate first, because the table's republication hands it the new
    // VAT total.
    m_amount.setVatRate(rate);
    m_table.setVatRate(rate);
}

void Estimator::inputError(std::string_view message, std::string_view caption) const {
    if (m_notifications.inputError)
        m_notifications.inputError(message, caption);
}

void Estimator::amountLine(const std::string& line) {
    // Stored before the receiver runs, so amountInWords() already returns the new line inside the
    // callback.
    m_amountInWords = line;
    if (m_notifications.amountInWords)
        m_notifications.amountInWords(line);
}

void Estimator::totalsChanged(double runningSum) const {
    if (m_notifications.totalsChanged)
        m_notifications.totalsChanged(runningSum);
}

} // namespace vertix
