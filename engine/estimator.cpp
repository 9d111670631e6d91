#include "engine/estimator.h"

#include <utility>

namespace vertix {

Estimator::Estimator(const TextTable& coefficients, Notifications notifications)
    : m_notifications(std::move(notifications)),
      m_cost(coefficients, m_inputs,
             [this](std::string_view message, std::string_view caption) {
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
    m_inputs.setSelectedItemText(std::move(itemText));
    m_cost.lookUp(section, item);
}

void Estimator::setBook(const ReferenceBook& book) {
    m_cost.setBook(&book);
    const std::vector<std::string>& firstItems = book.items(0);
    chooseItem(0, 0, firstItems.empty() ? std::string() : firstItems.front());
}

std::string_view Estimator::bookName() const {
    return m_cost.book().name();
}

void Estimator::setVatRate(VatRate rate) {
    m_amount.setVatRate(rate);
    m_table.setVatRate(rate);
}

void Estimator::inputError(std::string_view message, std::string_view caption) const {
    if (m_notifications.inputError)
        m_notifications.inputError(message, caption);
}

void Estimator::amountLine(const std::string& line) {
    m_amountInWords = line;
    if (m_notifications.amountInWords)
        m_notifications.amountInWords(line);
}

void Estimator::totalsChanged(double runningSum) const {
    if (m_notifications.totalsChanged)
        m_notifications.totalsChanged(runningSum);
}

} // namespace vertix
