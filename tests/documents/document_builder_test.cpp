/*
 * Tests the document builder, which fills the numbered placeholders [1] to [30] of an HTML
 * template with slot values and writes the result, one step per timer tick. A document takes 120
 * ticks: the 30 ticks ending with tick 90 each report one progress step, tick 90 writes and opens
 * the file, and the timer stops after tick 120. The test timer, writer and opener record what the
 * builder does. The tests cover the real template, the printed worked estimate, restarts, line
 * breaks, and how write and step failures are reported.
 */
#include "documents/document_builder.h"

#include "documents/document_template.h"
#include "documents/estimate_document.h"
#include "documents_test_support.h"

#include <gtest/gtest.h>

#include <new>
#include <regex>

namespace vertix {
namespace {

using test::concat;

// Ticks one document takes from startDocument until the timer stops, and the tick on which the
// file is written and opened.
constexpr int kTicksPerDocument = 120;
constexpr int kWriteTick = 90;

// A coefficient table with nothing added, for estimators that need none.
const TextTable kNoCoefficients('=');

// A builder on fakes; connect() joins its slots to an estimator as the program does.
struct Document {
    test::FakeTimer timer;
    test::FakeWriter writer;
    test::FakeOpener opener;
    // Each progress step reported, in order.
    std::vector<int> progress;
    // Each write failure reported, in order.
    std::vector<FileError> failures;
    // Declared after the timer, writer and opener so that they are built before the builder that
    // takes them.
    DocumentBuilder builder;

    explicit Document(std::string templateText)
        : builder(std::move(templateText), timer, writer, opener) {
        builder.setProgress([this](int step) { progress.push_back(step); });
        builder.setWriteFailed([this](const FileError& error) { failures.push_back(error); });
    }

    void connect(const Estimator& estimator) { connectDocumentSlots(builder, estimator); }

    // Ticks while the timer runs, as the event loop would; returns the ticks delivered.
    int run(int limit = 1000) {
        int ticks = 0;
        // The limit ends the loop even if the builder never stops its timer.
        while (timer.running && ticks < limit) {
            builder.tick();
            ++ticks;
        }
        return ticks;
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i)
            builder.tick();
    }
};

// A template that shows every placeholder by its number.
std::string numberedTemplate() {
    // Line k reads "k=[k]", so the output shows which value each slot k received.
    std::string text = "<html>\r\n";
    for (int k = 1; k <= 30; ++k)
        text += "<p>" + std::to_string(k) + "=[" + std::to_string(k) + "]</p>\r\n";
    return text + "</html>";
}

// Prints the estimate on a fresh builder with the real template and returns the one written
// document, or empty text if none was written, as the clean print other tests compare with.
std::string printedWorkedEstimate(test::PricedEstimate& e) {
    Document d(documentTemplate());
    d.connect(e.estimator);
    printEstimate(e.estimator, d.builder);
    EXPECT_EQ(d.run(), kTicksPerDocument);
    EXPECT_EQ(d.writer.written.size(), 1u);
    return d.writer.written.empty() ? std::string() : d.writer.written.front();
}

TEST(DocumentTemplate, IsAWordDocumentWithEachPlaceholderOnce) {
    const std::string text = documentTemplate();
    ASSERT_FALSE(text.empty());
    for (std::string_view part :
         {"<meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">",
          "<meta name=ProgId content=Word.Document>", "<w:Zoom>75</w:Zoom>", "p.MsoNormal",
          "size:595.3pt 841.9pt;", "margin:2.0cm 42.5pt 2.0cm 3.0cm;", "mso-header-margin:35.4pt;",
          "font-size:10.0pt;", "<body lang=RU"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    // Every [digits] in the template in order of appearance: slots 4, 2, 6, 3 and 5, each exactly
    // once.
    const std::regex placeholder(R"(\[[0-9]+\])");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    EXPECT_EQ(found, (std::vector<std::string>{"[4]", "[2]", "[6]", "[3]", "[5]"}));

    // The placeholder lines, in their order, and the end without a line break.
    std::size_t at = 0;
    for (std::string_view line : {"\r\n<p class=MsoNormal>[4]</p>\r\n"_w,
                                  "\r\n<p class=MsoNormal>ВСЕГО: [2] руб.</p>\r\n"_w,
                                  "\r\n<p class=MsoNormal>Стадия - [6]: [3] руб.</p>\r\n"_w,
                                  "\r\n<p class=MsoNormal>ИТОГО с НДС [5] </p>\r\n"_w}) {
        // Each search starts where the last match began, so the lines must come in this order.
        at = text.find(line, at);
        EXPECT_NE(at, std::string::npos) << cp1251ToUtf8(line);
    }
    EXPECT_TRUE(text.ends_with("\r\n</html>"));
    // Only the first LF is checked: it must directly follow a CR.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "line breaks are CR LF";
}

// The title line names the book; the 2006 book's name gives the template byte for byte.
TEST(DocumentTemplate, TitleLineNamesTheBook) {
    const std::string original = documentTemplate();
    // The 2006 book's name leaves the template unchanged; another name replaces only that name at
    // the end of the title line.
    EXPECT_EQ(documentTemplate(PriceBook::kName), original);
    const std::string named = documentTemplate("СБЦП 81-2001-14 (2015)"_w);
    const std::string before(
        "<p class=MsoNormal align=center style='text-align:center'>НА ПРОЕКТНЫЕ РАБОТЫ ДЛЯ "
        "СТРОИТЕЛЬСТВА». "_w);
    const std::size_t at = original.find(before + std::string("СБЦ 2006</p>"_w));
    ASSERT_NE(at, std::string::npos);
    std::string expected = original;
    expected.replace(at + before.size(), std::string("СБЦ 2006"_w).size(),
                     "СБЦП 81-2001-14 (2015)"_w);
    EXPECT_EQ(named, expected);
    // A text without that title line is returned unchanged.
    EXPECT_EQ(nameBookInTemplate("<p>[2]</p>", "СБЦП 81-2001-14 (2015)"_w), "<p>[2]</p>");
}

TEST(DocumentBuilder, WorkedEstimateGivesTheTotalsStageWordsAndRows) {
    test::PricedEstimate e;
    e.add(0, 0);
    const std::string document = printedWorkedEstimate(e);

    // The worked row with each ';' turned into "<th>", the form in which the document shows the
    // cells.
    std::string row(test::kWorkedRow);
    for (std::size_t p = 0; (p = row.find(';', p)) != std::string::npos;)
        row.replace(p, 1, "<th>");
    std::size_t at = 0;
    // Searched in order: the row, the total, half of it for the stage, and the VAT total in
    // figures and words. 17295.03 plus 18% is 20408.1354, shown as 20408 roubles 14 kopecks.
    for (const std::string& part :
         {concat("<tr> <!-- 0 --> <th> "_w, row), concat("ВСЕГО: 34590.06 руб."_w),
          concat("Стадия - (П): 17295.03 руб."_w),
          concat("ИТОГО с НДС 18% 20408 руб.14 коп.(двадцать тысяч четыреста восемь рублей  14 "
                 "коп.) </p>"_w)}) {
        at = document.find(part, at);
        EXPECT_NE(at, std::string::npos) << cp1251ToUtf8(part);
    }
    // The written text ends with the template's last line, its CR LF and one more CR LF, and no
    // placeholder is left.
    EXPECT_TRUE(document.ends_with("</html>\r\n\r\n"));
    EXPECT_FALSE(std::regex_search(document, std::regex(R"(\[[0-9]+\])")));
}

TEST(DocumentBuilder, TwoDocumentsInARowAreIdentical) {
    test::PricedEstimate e;
    e.add(0, 0);
    Document d(documentTemplate());
    d.connect(e.estimator);
    // Two prints on one builder give the same bytes as a print on a fresh builder, and each print
    // opens the file.
    for (int run = 0; run < 2; ++run) {
        printEstimate(e.estimator, d.builder);
        EXPECT_EQ(d.run(), kTicksPerDocument);
    }
    ASSERT_EQ(d.writer.written.size(), 2u);
    EXPECT_EQ(d.writer.written[0], d.writer.written[1]);
    EXPECT_EQ(d.writer.written[0], printedWorkedEstimate(e));
    EXPECT_EQ(d.opener.opened.size(), 2u);
}

TEST(DocumentBuilder, StepsFollowTheTicks) {
    Document d(numberedTemplate());
    d.builder.startDocument();
    EXPECT_TRUE(d.builder.isBusy());
    EXPECT_TRUE(d.timer.running);

    // No progress in the first 60 ticks; each of ticks 61 to 90 reports one step, 0 to 29, and the
    // write happens only with tick 90.
    d.ticks(kWriteTick - 30);
    EXPECT_TRUE(d.progress.empty());
    for (int tick = kWriteTick - 29; tick <= kWriteTick; ++tick) {
        EXPECT_TRUE(d.writer.written.empty()) << tick;
        d.ticks(1);
        ASSERT_EQ(d.progress.size(), static_cast<std::size_t>(tick - (kWriteTick - 30)));
        EXPECT_EQ(d.progress.back(), tick - (kWriteTick - 29));
    }
    ASSERT_EQ(d.writer.written.size(), 1u);
    ASSERT_EQ(d.opener.opened.size(), 1u);
    EXPECT_EQ(d.opener.opened.front(), documentFileName());

    // Ticks 91 to 119 keep the timer running; tick 120 stops it.
    d.ticks(kTicksPerDocument - kWriteTick - 1);
    EXPECT_TRUE(d.timer.running);
    d.ticks(1);
    EXPECT_FALSE(d.timer.running);
    EXPECT_FALSE(d.builder.isBusy());
    // Stopped and started again between the four runs, stopped at the end.
    EXPECT_EQ(d.timer.starts, 4);
    EXPECT_EQ(d.timer.stops, 4);

    // A stray tick after the end does nothing.
    d.ticks(5);
    EXPECT_EQ(d.progress.size(), 30u);
    EXPECT_EQ(d.writer.written.size(), 1u);
}

TEST(DocumentBuilder, UnconnectedSlotsCarryTheirNumberLessOne) {
    Document d(numberedTemplate());
    // A source that returns no value leaves its placeholder empty.
    d.builder.setSlotSource(3, [] { return std::optional<std::string>(); });
    d.builder.startDocument();
    d.run();
    ASSERT_EQ(d.writer.written.size(), 1u);
    std::string expected = "<html>\r\n";
    for (int k = 1; k <= 30; ++k)
        expected +=
            "<p>" + std::to_string(k) + "=" + (k == 3 ? "" : std::to_string(k - 1)) + "</p>\r\n";
    EXPECT_EQ(d.writer.written.front(), expected + "</html>\r\n\r\n");
}

TEST(DocumentBuilder, SourcesAreReadWhenTheirSlotIsCollected) {
    Document d("[2] [3]");
    std::string total = "before";
    // Both sources read one variable, so each slot shows the value it had when that slot was read.
    d.builder.setSlotSource(2, [&total] { return std::optional<std::string>(total); });
    d.builder.setSlotSource(3, [&total] { return std::optional<std::string>(total); });
    d.builder.startDocument();
    total = "start";
    d.ticks(2); // slot 2 collected
    total = "later";
    // Slot 3 is read after the change and shows "later", while slot 2 kept "start" even though
    // "before" was current at startDocument.
    d.run();
    ASSERT_EQ(d.writer.written.size(), 1u);
    EXPECT_EQ(d.writer.written.front(), "start later\r\n\r\n");
}

TEST(DocumentBuilder, PlaceholdersInsideCells) {
    // "[1]" is replaced before the table arrives, the later ones after.
    struct Case {
        const char* cell;
        const char* shown;
    };
    const Case cases[] = {
        {"[7]", "6"},   {"[1]", "[1]"},   {"[4]", "[4]"},   {"[5]", "WORDS"},
        {"[30]", "29"}, {"[31]", "[31]"}, {"[07]", "[07]"},
    };
    for (const Case& c : cases) {
        TextTable table(';');
        table.addColumn("A", 10, Alignment::Left);
        table.addRow({c.cell});
        Estimator estimator(kNoCoefficients);
        estimator.replaceAll(std::move(table));
        // The template is just [4], so the document is the table slot 4 brings. Later placeholders
        // inside it are filled; [1] and [4] come too early, and [31] and [07] name no slot.
        Document d("[4]");
        d.connect(estimator);
        // Slot 5 carries a marker instead of the amount line, so a "[5]" in a cell shows it.
        d.builder.setSlotSource(5, [] { return std::optional<std::string>("WORDS"); });
        printEstimate(estimator, d.builder);
        d.run();
        ASSERT_EQ(d.writer.written.size(), 1u) << c.cell;
        EXPECT_NE(d.writer.written.front().find(std::string("<th> ") + c.shown + "\r\n"),
                  std::string::npos)
            << c.cell << " -> " << d.writer.written.front();
    }
}

TEST(DocumentBuilder, LineBreaksOfTemplateAndValuesBecomeCrLf) {
    using namespace std::string_literals;
    // CR and CR LF become CR LF, a lone LF stays inside its line, and the value's NUL cuts off
    // everything after it, the template's rest included. One more CR LF closes the document.
    Document d("a\rb\nc\r\n[2]\r\nend\r\n\r\n");
    d.builder.setSlotSource(2, [] { return std::optional<std::string>("x\ry\r\nz\0tail"s); });
    d.builder.startDocument();
    d.run();
    ASSERT_EQ(d.writer.written.size(), 1u);
    // A NUL ends the working document's text, as it ends a list set from a text.
    EXPECT_EQ(d.writer.written.front(), "a\r\nb\nc\r\nx\r\ny\r\nz\r\n\r\n");
}

TEST(DocumentBuilder, FailedWriteIsReportedAndTheOldFileNotOpened) {
    Document d(numberedTemplate());
    // The writer fails to create the file; the builder passes that error on unchanged and opens
    // nothing.
    d.writer.failure = FileError{FileError::Kind::CannotCreate, documentFileName(), "busy"};
    d.builder.startDocument();
    // A failed write still takes all 120 ticks.
    EXPECT_EQ(d.run(), kTicksPerDocument);
    ASSERT_EQ(d.failures.size(), 1u);
    EXPECT_EQ(d.failures.front().kind, FileError::Kind::CannotCreate);
    EXPECT_EQ(d.failures.front().reason, "busy");
    EXPECT_TRUE(d.opener.opened.empty());
}

// A step that fails (a document that would grow beyond its limit, no memory) abandons the
// document and says why, naming the document; nothing is written or opened, and the next
// document is made whole.
TEST(DocumentBuilder, AFailingStepAbandonsTheDocumentAndSaysWhy) {
    struct Case {
        const char* name;
        DocumentBuilder::SlotSource source;
        std::string_view reason;
    };
    const Case cases[] = {
        // Each "[5]" of a cell gets the whole words line: 1000 of them pass 64 KB.
        {"a document beyond its limit",
         [] {
             std::string cells;
             for (int i = 0; i < 1000; ++i)
                 cells += "<th>[5]";
             return std::optional<std::string>(cells);
         },
         "файл слишком велик"_w},
        {"no memory", []() -> std::optional<std::string> { throw std::bad_alloc(); },
         "недостаточно памяти"_w},
    };
    for (const Case& c : cases) {
        Document d(numberedTemplate());
        // Slot 4's 1000 "[5]" are each replaced by slot 5's 100 bytes, about 104000 bytes, past
        // the 64 KB limit.
        d.builder.setMaxDocumentBytes(64 * 1024);
        d.builder.setSlotSource(4, c.source);
        d.builder.setSlotSource(5,
                                [] { return std::optional<std::string>(std::string(100, 'w')); });
        d.builder.startDocument();
        d.run();
        EXPECT_FALSE(d.builder.isBusy()) << c.name;
        ASSERT_EQ(d.failures.size(), 1u) << c.name;
        // Either failure is reported as CannotWrite on the writer's file, with a reason text
        // chosen by the cause.
        EXPECT_EQ(d.failures.front().kind, FileError::Kind::CannotWrite) << c.name;
        EXPECT_EQ(d.failures.front().file, d.writer.file()) << c.name;
        EXPECT_EQ(d.failures.front().reason, c.reason) << c.name;
        EXPECT_TRUE(d.writer.written.empty()) << c.name;
        EXPECT_TRUE(d.opener.opened.empty()) << c.name;

        // The same builder with a plain slot 4 then makes a whole document, so the failure left
        // nothing behind.
        d.builder.setSlotSource(4, [] { return std::optional<std::string>("table"); });
        d.builder.startDocument();
        EXPECT_EQ(d.run(), kTicksPerDocument) << c.name;
        ASSERT_EQ(d.writer.written.size(), 1u) << c.name;
        EXPECT_NE(d.writer.written.front().find("<p>4=table</p>"), std::string::npos) << c.name;
    }
}

TEST(DocumentBuilder, TickDuringTheFailureMessageDoesNothing) {
    // A modal message box runs an event loop in which the timer keeps ticking.
    Document d(numberedTemplate());
    d.writer.failure = FileError{FileError::Kind::CannotWrite, documentFileName(), "full"};
    // The handler delivers ten ticks itself, as a modal loop would. They do not advance the
    // document: no second failure and no extra progress, and run still delivers all 120 ticks.
    d.builder.setWriteFailed([&d](const FileError&) {
        d.ticks(10);
        d.failures.push_back({});
    });
    d.builder.startDocument();
    EXPECT_EQ(d.run(), kTicksPerDocument);
    EXPECT_EQ(d.failures.size(), 1u);
    EXPECT_EQ(d.progress.size(), 30u);
}

TEST(DocumentBuilder, PrintWhileBusyRestartsFromTheBeginning) {
    test::PricedEstimate e;
    e.add(0, 0);
    const std::string clean = printedWorkedEstimate(e);

    // Restart points fall at the first tick, around tick 30, among the progress ticks, at the
    // write on tick 90 and on the last tick.
    for (const int interruptAt : {1, 29, 30, 45, 75, 89, 90, 100, 119}) {
        Document d(documentTemplate());
        d.connect(e.estimator);
        printEstimate(e.estimator, d.builder);
        d.ticks(interruptAt);
        const std::size_t writtenBefore = d.writer.written.size();
        printEstimate(e.estimator, d.builder);
        EXPECT_EQ(d.run(), kTicksPerDocument) << interruptAt;
        // Whether or not the first print already wrote, exactly one new document follows, equal to
        // a clean print.
        ASSERT_EQ(d.writer.written.size(), writtenBefore + 1) << interruptAt;
        EXPECT_EQ(d.writer.written.back(), clean) << interruptAt;
        EXPECT_FALSE(d.timer.running);
    }
}

TEST(FolderDocumentWriter, WritesIntoTheFolderOfTheMoment) {
    test::TempFolder first;
    test::TempFolder second;
    std::filesystem::path folder = first.path();
    // The folder function is asked again on each write and file(), so changing the variable
    // redirects the next write.
    FolderDocumentWriter writer([&folder] { return folder; });
    EXPECT_EQ(writer.write("one"), std::nullopt);
    folder = second.path();
    EXPECT_EQ(writer.file(), second / documentFileName());
    EXPECT_EQ(writer.write("two"), std::nullopt);
    EXPECT_EQ(test::readBytes(first / documentFileName()), "one");
    EXPECT_EQ(test::readBytes(second / documentFileName()), "two");
    // Only the document file is created in the folder.
    EXPECT_EQ(second.names(), std::vector<std::string>{documentFileName().string()});

    folder = second / "gone";
    const std::optional<FileError> error = writer.write("three");
    ASSERT_TRUE(error.has_value());
    // A folder that does not exist gives CannotCreate, naming the full path tried.
    EXPECT_EQ(error->kind, FileError::Kind::CannotCreate);
    EXPECT_EQ(error->file, second / "gone" / documentFileName());
}

} // namespace
} // namespace vertix
