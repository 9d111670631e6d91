#pragma once

#include "common/cp1251.h"
#include "common/text_table.h"
#include "documents/document_platform.h"
#include "engine/estimator.h"
#include "pricebook/price_book.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vertix::test {

// The row the first item of the first section gives with q = 1, I = 3.27, K = 1.
inline constexpr std::string_view kWorkedRow =
    "1;1.1. Газооборудование потребителей без ГРУ мощностью, мВт до 1,7;1;"
    "с=(10.578+0х1)х3.27х1x1;34.59006"_w;

// A fresh empty folder under the system's temporary folder (or under base), removed with
// everything in it.
class TempFolder {
public:
    explicit TempFolder(
        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_path =
            base / ("vertix-documents-" + std::to_string(stamp) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return m_path / name;
    }
    // The names in the folder, sorted: shows a temporary file left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::filesystem::path m_path;
};

// Texts joined; Windows-1251 literals are string views, which do not add up by themselves.
template <class... Parts> std::string concat(const Parts&... parts) {
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The program's estimator on the real price book; input errors are collected, not shown.
struct PricedEstimate {
    PriceBook book;
    std::vector<std::string> messages;
    Estimator estimator{book.coefficientTable(),
                        {nullptr, nullptr, [this](std::string_view m, std::string_view) {
                             messages.emplace_back(m);
                         }}};

    void add(long long section, long long item, double quantity = 1.0) {
        estimator.chooseItem(section, item, book.items(section).at(static_cast<std::size_t>(item)));
        estimator.setQuantity(quantity);
        estimator.add();
    }
    const EstimateTable& table() const { return estimator.table(); }
};

// Records what the document builder asks of its platform.
struct FakeTimer : DocumentTimer {
    bool running = false;
    int starts = 0;
    int stops = 0;
    void start() override {
        running = true;
        ++starts;
    }
    void stop() override {
        running = false;
        ++stops;
    }
};

struct FakeWriter : DocumentWriter {
    std::vector<std::string> written;
    std::optional<FileError> failure;
    std::optional<FileError> write(std::string_view bytes) override {
        if (failure)
            return failure;
        written.emplace_back(bytes);
        return std::nullopt;
    }
    std::filesystem::path file() const override { return documentFileName(); }
};

struct FakeOpener : DocumentOpener {
    std::vector<std::filesystem::path> opened;
    void open(const std::filesystem::path& file) override { opened.push_back(file); }
};

} // namespace vertix::test
