#pragma once

#include "common/key_values.h"

#include <array>
#include <string>
#include <string_view>

namespace vertix {

// One signature line of the estimate: "Главный инженер проекта", "Составил" and the like, and
// the name written beside it.
struct Signatory {
    std::string position;
    std::string name;

    bool operator==(const Signatory&) const = default;
};

// What a client's copy of the estimate says about the contract it belongs to. Texts are
// Windows-1251 as the user typed them; an empty one leaves the document's own text in its place.
struct EstimateRequisites {
    static constexpr std::size_t kSignatories = 3;

    std::string works; // the object and the kind of works, "Виды проектных работ"
    std::string designer;       // the designer organisation
    std::string customer;       // the customer organisation
    std::string contractNumber; // "к договору № ..."
    std::string contractDate;   // "... от ...г."
    std::string appendixNumber; // "Приложение № ..."
    std::string estimateNumber; // "СМЕТА ... № ..."
    std::array<Signatory, kSignatories> signatories;

    bool operator==(const EstimateRequisites&) const = default;
    // Whether any signatory has a position or a name.
    bool hasSignatories() const;
};

// The lines of the document's heading with the requisites filled in; a requisite left empty
// keeps the template's text ("Приложение № ", "к договору №______ от ______________г.", the sample
// organisations), so with none entered each line is the template's own.
struct RequisiteLines {
    std::string appendix; // "Приложение № 3"
    std::string contract; // "к договору № 12-П от 01.02.2026г."
    std::string works;    // without the label "Виды проектных работ:"
    std::string designer;
    std::string customer;
    std::string estimateNumber; // "___" when none is entered
};
RequisiteLines requisiteLines(const EstimateRequisites& requisites);

// The document template with the requisites filled in, each escaped as HTML text (a "[" too, so
// that a requisite never becomes one of the document's placeholders). With none entered the
// template comes back byte for byte; signatories add their lines after the VAT line.
std::string fillRequisites(std::string templateText, const EstimateRequisites& requisites);

// The requisites kept with the estimate, in its settings under "requisites.*" keys; an empty
// requisite has no key, so an estimate without requisites keeps settings without them.
void storeRequisites(KeyValues& settings, const EstimateRequisites& requisites);
EstimateRequisites requisitesFrom(const KeyValues& settings);

// A text set into HTML: "&", "<", ">", '"' and "[" as character references, line breaks as
// blanks.
std::string escapeHtmlText(std::string_view text);

} // namespace vertix
