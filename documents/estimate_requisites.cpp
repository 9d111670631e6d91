/*
 * Keeps an estimate's requisites in its settings and fills them into the document template.
 * storeRequisites and requisitesFrom map each field to a fixed settings key and back; an empty
 * value is erased rather than stored. requisiteLines builds the display lines and falls back to
 * the template's own texts for empty fields. fillRequisites replaces those template texts in the
 * HTML body with escaped values and adds signature paragraphs after the VAT paragraph.
 */
#include "documents/estimate_requisites.h"

#include "common/cp1251.h"

#include <algorithm>

namespace vertix {

namespace {

// The template's own texts that the requisites replace.
constexpr std::string_view kAppendix = "Приложение № "_w;
constexpr std::string_view kContractLead = "к договору №"_w;
constexpr std::string_view kContractBlank = "______"_w;
constexpr std::string_view kContractFrom = " от "_w;
constexpr std::string_view kDateBlank = "______________"_w;
constexpr std::string_view kContractEnd = "г."_w;
constexpr std::string_view kEstimateBlank = "___"_w;
constexpr std::string_view kHeadingLead = "СМЕТА НА ПРОЕКТНЫЕ РАБОТЫ № "_w;
constexpr std::string_view kWorks =
    "Рабочий проект «Техническое перевооружение системы газоснабжения»."_w;
constexpr std::string_view kDesigner = "ООО «Проектная мастерская»"_w;
constexpr std::string_view kCustomer = "ООО «Газовое хозяйство»"_w;
// The template's last paragraph; the signatures follow it.
constexpr std::string_view kVatParagraph = "<p class=MsoNormal>ИТОГО с НДС [5] </p>"_w;
constexpr std::string_view kEmptyParagraph = "<p class=MsoNormal><o:p>&nbsp;</o:p></p>";
constexpr std::string_view kSignatureRule = "____________________"_w;

// Replaces the first occurrence of `from` in the body by `to` (the head's document properties
// may name the same organisation); a template without it is left as it is.
void replaceOnce(std::string& text, std::string_view from, std::string_view to) {
    // The search starts at "<body" so that the same text in the head is not replaced; without a
    // body it starts at the beginning.
    const std::size_t body = text.find("<body");
    const std::size_t found = text.find(from, body == std::string::npos ? 0 : body);
    if (found != std::string::npos)
        text.replace(found, from.size(), to);
}

std::string orDefault(const std::string& value, std::string_view fallback) {
    return value.empty() ? std::string(fallback) : value;
}

// Where each requisite is kept in the estimate's settings.
struct RequisiteKey {
    std::string_view key;
    // A pointer to member lets one table drive both storing and reading the seven fields.
    std::string EstimateRequisites::*field;
};
constexpr std::array<RequisiteKey, 7> kRequisiteKeys{{
    {"requisites.works", &EstimateRequisites::works},
    {"requisites.designer", &EstimateRequisites::designer},
    {"requisites.customer", &EstimateRequisites::customer},
    {"requisites.contract", &EstimateRequisites::contractNumber},
    {"requisites.contract date", &EstimateRequisites::contractDate},
    {"requisites.appendix", &EstimateRequisites::appendixNumber},
    {"requisites.estimate", &EstimateRequisites::estimateNumber},
}};

std::string positionKey(std::size_t i) {
    // Keys count from 1: index 0 gives "requisites.position1".
    return "requisites.position" + std::to_string(i + 1);
}

std::string nameKey(std::size_t i) {
    return "requisites.name" + std::to_string(i + 1);
}

void storeOrErase(KeyValues& settings, const std::string& key, const std::string& value) {
    // Erasing keeps empty requisites out of the settings, so an estimate without them gains no
    // settings.
    if (value.empty())
        settings.erase(key);
    else
        settings[key] = value;
}

} // namespace

void storeRequisites(KeyValues& settings, const EstimateRequisites& r) {
    for (const RequisiteKey& k : kRequisiteKeys)
        storeOrErase(settings, std::string(k.key), r.*k.field);
    for (std::size_t i = 0; i < EstimateRequisites::kSignatories; ++i) {
        storeOrErase(settings, positionKey(i), r.signatories[i].position);
        storeOrErase(settings, nameKey(i), r.signatories[i].name);
    }
}

EstimateRequisites requisitesFrom(const KeyValues& settings) {
    EstimateRequisites r;
    for (const RequisiteKey& k : kRequisiteKeys)
        r.*k.field = valueOr(settings, k.key, "");
    for (std::size_t i = 0; i < EstimateRequisites::kSignatories; ++i) {
        r.signatories[i].position = valueOr(settings, positionKey(i), "");
        r.signatories[i].name = valueOr(settings, nameKey(i), "");
    }
    return r;
}

bool EstimateRequisites::hasSignatories() const {
    return std::any_of(signatories.begin(), signatories.end(),
                       [](const Signatory& s) { return !s.position.empty() || !s.name.empty(); });
}

RequisiteLines requisiteLines(const EstimateRequisites& r) {
    RequisiteLines lines;
    // The appendix number is appended as is; when it is empty the line is just the lead text.
    lines.appendix = std::string(kAppendix) + r.appendixNumber;
    // A given number gets a leading space in place of the blank, and an empty date keeps the date
    // blank. Number "12" with no date gives the lead, " 12", " от ", the date blank and the end.
    lines.contract =
        std::string(kContractLead) +
        (r.contractNumber.empty() ? std::string(kContractBlank) : " " + r.contractNumber) +
        std::string(kContractFrom) + orDefault(r.contractDate, kDateBlank) +
        std::string(kContractEnd);
    lines.works = orDefault(r.works, kWorks);
    lines.designer = orDefault(r.designer, kDesigner);
    lines.customer = orDefault(r.customer, kCustomer);
    lines.estimateNumber = orDefault(r.estimateNumber, kEstimateBlank);
    return lines;
}

std::string escapeHtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '[':
            // '[' is escaped so that a user's text never contains a bracket like the template's
            // "[5]".
            out += "&#91;";
            break;
        // Line breaks and NUL become spaces, so the value stays on one line of its paragraph.
        case '\r':
        case '\n':
        case '\0':
            out += ' ';
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string fillRequisites(std::string text, const EstimateRequisites& r) {
    if (!r.appendixNumber.empty())
        replaceOnce(text, kAppendix,
                    std::string(kAppendix) + escapeHtmlText(r.appendixNumber) + " ");
    // Only the template's whole contract line, blanks included, is replaced. The values are
    // escaped first and then passed through requisiteLines, so a missing number or date keeps its
    // blank.
    if (!r.contractNumber.empty() || !r.contractDate.empty()) {
        const std::string blank = std::string(kContractLead) + std::string(kContractBlank) +
                                  std::string(kContractFrom) + std::string(kDateBlank) +
                                  std::string(kContractEnd);
        EstimateRequisites contract;
        contract.contractNumber = escapeHtmlText(r.contractNumber);
        contract.contractDate = escapeHtmlText(r.contractDate);
        replaceOnce(text, blank, requisiteLines(contract).contract);
    }
    if (!r.estimateNumber.empty())
        replaceOnce(text, std::string(kHeadingLead) + std::string(kEstimateBlank),
                    std::string(kHeadingLead) + escapeHtmlText(r.estimateNumber));
    if (!r.works.empty())
        replaceOnce(text, kWorks, escapeHtmlText(r.works));
    if (!r.designer.empty())
        replaceOnce(text, kDesigner, escapeHtmlText(r.designer));
    if (!r.customer.empty())
        replaceOnce(text, kCustomer, escapeHtmlText(r.customer));
    // The signatures go in by replacing the VAT paragraph with itself followed by the block. A
    // template without that paragraph gets none.
    if (r.hasSignatories()) {
        std::string block(kVatParagraph);
        for (const Signatory& s : r.signatories) {
            // A signatory with neither a position nor a name gets no paragraph.
            if (s.position.empty() && s.name.empty())
                continue;
            // Each signature is preceded by an empty paragraph as a spacer, then a line made of
            // the position, a rule and the name.
            block += "\r\n\r\n";
            block += kEmptyParagraph;
            block += "\r\n\r\n<p class=MsoNormal>";
            block += escapeHtmlText(s.position);
            block += " ";
            block += kSignatureRule;
            block += " ";
            block += escapeHtmlText(s.name);
            block += "</p>";
        }
        replaceOnce(text, kVatParagraph, block);
    }
    return text;
}

} // namespace vertix
