#pragma once

// Internal to vertix_resources: the table the generated source defines.

#include <cstddef>
#include <span>

namespace vertix::detail {

struct EmbeddedResource {
    const char* name;
    const unsigned char* bytes; // followed by a terminating zero byte
    std::size_t size;           // without the terminating zero
};

std::span<const EmbeddedResource> embeddedResources();

} // namespace vertix::detail
