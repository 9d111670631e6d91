/*
 * Loads the built-in template from the resource "Str15" and can rename the price book on its title
 * line. It finds the fixed title ending followed by the book's name and replaces only that name.
 */
#include "documents/document_template.h"

#include "common/cp1251.h"
#include "pricebook/price_book.h"
#include "resources/resources.h"

namespace vertix {

namespace {

// The end of the title line up to the book's name; the name follows it.
constexpr std::string_view kTitleBeforeBook = "ДЛЯ СТРОИТЕЛЬСТВА». "_w;

} // namespace

std::string documentTemplate() {
    // A missing resource gives an empty template, which the renaming returns unchanged.
    const std::optional<std::string_view> text = findResource("Str15");
    return text ? std::string(*text) : std::string();
}

std::string documentTemplate(std::string_view bookName) {
    return nameBookInTemplate(documentTemplate(), bookName);
}

std::string nameBookInTemplate(std::string templateText, std::string_view bookName) {
    const std::string title = std::string(kTitleBeforeBook) + std::string(PriceBook::kName);
    // Only the first match is renamed; a template without this title line comes back as it is.
    const std::size_t found = templateText.find(title);
    if (found != std::string::npos)
        templateText.replace(found + kTitleBeforeBook.size(), PriceBook::kName.size(), bookName);
    return templateText;
}

} // namespace vertix
