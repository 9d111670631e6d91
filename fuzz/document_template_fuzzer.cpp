// The template filling. An estimate whose cells are any bytes fills the document template
// through the print table and the thirty placeholders; no "<" of a cell may reach the
// document as markup, so the document holds exactly as many "<" as the one made from the same
// cells with every "<" taken out. The document always ends with the template's last line.

#include "common/shared_values.h"
#include "common/text_list.h"
#include "documents/document_builder.h"
#include "documents/print_table.h"
#include "fuzz/fuzz_check.h"
#include "resources/resources.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace vertix;

struct Timer : DocumentTimer {
    bool running = false;
    void start() override { running = true; }
    void stop() override { running = false; }
};

struct Writer : DocumentWriter {
    std::string written;
    std::optional<FileError> write(std::string_view bytes) override {
        written = bytes;
        return std::nullopt;
    }
    std::filesystem::path file() const override { return documentFileName(); }
};

struct Opener : DocumentOpener {
    void open(const std::filesystem::path&) override {}
};

std::string documentOf(std::string_view cells) {
    TextTable estimate(';');
    for (const char* title : {"N", "Item", "Q", "Formula", "Cost"})
        estimate.addColumn(title, 100, Alignment::Left);
    for (const std::string& line : splitLines(cells))
        estimate.addRowText(line);
    SharedValues shared;
    buildPrintTable(estimate, shared);

    static const std::string kTemplate(findResource("Str15").value_or(""));
    Timer timer;
    Writer writer;
    Opener opener;
    DocumentBuilder builder(kTemplate, timer, writer, opener);
    builder.setSlotSource(2, [] { return std::optional<std::string>("34590.06"); });
    builder.setSlotSource(4, [&] { return shared.text(kPrintTableValueName); });
    builder.setSlotSource(5, [] { return std::optional<std::string>("18% 1 x"); });
    builder.startDocument();
    for (int tick = 0; tick < 200 && timer.running; ++tick)
        builder.tick();
    check(!timer.running);
    return writer.written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string cells(reinterpret_cast<const char*>(data), size);
    std::string plain = cells;
    std::replace(plain.begin(), plain.end(), '<', 'x');

    const std::string document = documentOf(cells);
    const std::string reference = documentOf(plain);
    check(std::count(document.begin(), document.end(), '<') ==
          std::count(reference.begin(), reference.end(), '<'));
    check(document.ends_with("</html>\r\n\r\n"));
    return 0;
}
