/*
 * Scans the generated resource table in order for the first name equal to the given one, ignoring
 * A-Z case, and returns its bytes cut at the first NUL inside the stored size.
 */
#include "resources/resources.h"

#include "common/ascii.h"
#include "resources/embedded_resources.h"

namespace vertix {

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
