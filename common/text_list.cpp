/*
 * Converts between a text and its lines. splitLines cuts the text at CR, taking a following LF
 * with it, and joinLines writes every line back with CR LF, so splitting and then joining
 * normalises line ends.
 */
#include "common/text_list.h"

namespace vertix {

std::vector<std::string> splitLines(std::string_view text) {
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        text = text.substr(0, nul);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos)
            break;
        lines.emplace_back(text.substr(start, cr - start));
        start = cr + 1;
        // "a\r\nb\rc" gives "a", "b", "c"; a lone LF is not a break and stays in the line.
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    // An empty rest is dropped, so "a\r" gives one line and an empty text gives none.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace vertix
