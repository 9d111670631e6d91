#pragma once

// The words of a PDF with their boxes, as poppler's pdftotext finds them, and the plain text of
// its layout mode: what a reader of the printed page sees, read back by an independent program.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vertix::test {

struct PdfWord {
    int page = 0;                                  // 0-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the top left corner
    std::string text;                              // UTF-8
};

struct PdfWords {
    double pageWidth = 0, pageHeight = 0; // points, of the first page
    int pages = 0;
    std::vector<PdfWord> words;
};

inline std::optional<std::filesystem::path> programOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::stringstream folders{std::string(path)};
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        std::error_code ec;
        if (!folder.empty() && std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

inline std::string shellQuoted(const std::filesystem::path& path) {
    std::string text = "'";
    for (const char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// The standard output of a command line; nothing when it fails.
inline std::optional<std::string> commandOutput(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    if (::pclose(pipe) != 0)
        return std::nullopt;
    return output;
}

inline std::string unescapeXml(std::string text) {
    static const std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : kEntities)
        for (std::size_t p = 0; (p = text.find(entity, p)) != std::string::npos; p += plain.size())
            text.replace(p, entity.size(), plain);
    return text;
}

// pdftotext -bbox: one <page> element per page, one <word> element per word.
inline std::optional<PdfWords> pdfWords(const std::filesystem::path& pdf) {
    const auto html = commandOutput("pdftotext -bbox " + shellQuoted(pdf) + " - 2>/dev/null");
    if (!html)
        return std::nullopt;
    static const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">(.*)</word>)re");
    PdfWords result;
    std::istringstream lines(*html);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, page)) {
            if (result.pages == 0) {
                result.pageWidth = std::stod(m[1]);
                result.pageHeight = std::stod(m[2]);
            }
            ++result.pages;
        } else if (std::regex_search(line, m, word)) {
            result.words.push_back({result.pages - 1, std::stod(m[1]), std::stod(m[2]),
                                    std::stod(m[3]), std::stod(m[4]), unescapeXml(m[5])});
        }
    }
    return result;
}

// pdftotext -layout: the pages as plain text, separated by form feeds.
inline std::optional<std::string> pdfLayoutText(const std::filesystem::path& pdf) {
    return commandOutput("pdftotext -layout " + shellQuoted(pdf) + " - 2>/dev/null");
}

inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;

} // namespace vertix::test
