#include "resources/resources.h"

#include "resources/embedded_resources.h"

namespace vertix {
namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (asciiLower(left[i]) != asciiLower(right[i]))
            return false;
    return true;
}

} // namespace

std::optional<std::string_view> findResource(std::string_view name) {
    for (const detail::EmbeddedResource& resource : detail::embeddedResources()) {
        if (!equalsIgnoringAsciiCase(resource.name, name))
            continue;
        const std::string_view bytes(reinterpret_cast<const char*>(resource.bytes), resource.size);
        return bytes.substr(0, bytes.find('\0'));
    }
    return std::nullopt;
}

} // namespace vertix
