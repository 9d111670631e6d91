#include "documents/document_template.h"

#include "resources/resources.h"

namespace vertix {

std::string documentTemplate() {
    const std::optional<std::string_view> text = findResource("Str15");
    return text ? std::string(*text) : std::string();
}

} // namespace vertix
