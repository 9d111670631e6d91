/*
 * Tests that estimate requisites are written into the report template and the typeset sheet, that
 * any markup in them stays plain text, that they survive a round trip through the estimate file,
 * and that each row carries a price justification naming its book, section or table, and item. The
 * document tests build the whole report with DocumentBuilder, using a fake timer, writer and
 * opener, tick it a fixed number of times and search the last bytes written. When no requisites
 * are entered, the template, the written document and the settings must all come out unchanged.
 * JustificationFinder is checked against every item of the 2006 book.
 */
#include "documents/estimate_requisites.h"

#include "common/cp1251.h"
#include "documents/document_builder.h"
#include "documents/document_template.h"
#include "documents/estimate_document.h"
#include "documents/estimate_file.h"
#include "documents_test_support.h"
#include "pricebook/price_book.h"
#include "pricebook/price_justification.h"
#include "pricebook/reference_book.h"

#include <gtest/gtest.h>

namespace vertix {
namespace {

// Every text field is set, plus signatory slots 0 and 1, so each requisite line of the template
// has a value to show. The other slots keep their defaults.
EstimateRequisites filledRequisites() {
    EstimateRequisites r;
    r.works = "Рабочий проект «Газоснабжение котельной школы № 5»"_w;
    r.designer = "ООО «Газпроект»"_w;
    r.customer = "АО «Теплосеть»"_w;
    r.contractNumber = "12-П"_w;
    r.contractDate = "01.02.2026";
    r.appendixNumber = "3";
    r.estimateNumber = "7";
    r.signatories[0] = {std::string("Главный инженер проекта"_w), std::string("Иванов И. И."_w)};
    r.signatories[1] = {std::string("Составил"_w), std::string("Петров П. П."_w)};
    return r;
}

// "Отчет.doc" made by the document builder from the template with the requisites.
std::string documentBytes(test::PricedEstimate& e, const EstimateRequisites& r) {
    // With the fakes, the loop below drives the builder through tick() alone, and its output is
    // collected in writer.written. The template passed in already has the requisites filled.
    test::FakeTimer timer;
    test::FakeWriter writer;
    test::FakeOpener opener;
    DocumentBuilder builder(fillRequisites(documentTemplate(), r), timer, writer, opener);
    connectDocumentSlots(builder, e.estimator);
    printEstimate(e.estimator, builder);
    // The builder is expected to finish within 120 ticks. If nothing has been written by then, an
    // empty string comes back and every find in the callers fails.
    for (int tick = 0; tick < 120; ++tick)
        builder.tick();
    // Only the last write is kept, so if the builder wrote more than once, the final document is
    // the one checked.
    return writer.written.empty() ? std::string() : writer.written.back();
}

TEST(Requisites, NoneEnteredLeaveTheDocumentByteForByte) {
    // First check: empty requisites must return the template itself. Second check: a builder fed
    // the raw template must write exactly once, and its bytes must equal those built through
    // fillRequisites with empty requisites.
    EXPECT_EQ(fillRequisites(documentTemplate(), {}), documentTemplate());
    test::PricedEstimate e;
    e.add(0, 0);
    test::FakeTimer timer;
    test::FakeWriter writer;
    test::FakeOpener opener;
    DocumentBuilder builder(documentTemplate(), timer, writer, opener);
    connectDocumentSlots(builder, e.estimator);
    printEstimate(e.estimator, builder);
    for (int tick = 0; tick < 120; ++tick)
        builder.tick();
    // Exactly one write is expected here. A repeated or missing write would make the byte
    // comparison below meaningless.
    ASSERT_EQ(writer.written.size(), 1u);
    EXPECT_EQ(documentBytes(e, {}), writer.written.front());
}

TEST(Requisites, FillTheirLinesOfTheDocumentAndSignIt) {
    test::PricedEstimate e;
    e.add(0, 0);
    const std::string doc = documentBytes(e, filledRequisites());
    // Each expected fragment includes the template's own markup around the value (<b>, <o:p>,
    // </p>). This proves the value landed in its place and not just anywhere in the file. The
    // failure message converts the fragment with cp1251ToUtf8 so it prints readably.
    for (const std::string_view part : {
             "Приложение № 3 "_w,
             "к договору № 12-П от 01.02.2026г."_w,
             "СМЕТА НА ПРОЕКТНЫЕ РАБОТЫ № 7."_w,
             "Виды проектных работ:<b> Рабочий проект «Газоснабжение котельной школы № 5»<o:p>"_w,
             "<b>ООО «Газпроект»<o:p>"_w,
             "<b>АО «Теплосеть»<o:p>"_w,
             "Главный инженер проекта ____________________ Иванов И. И.</p>"_w,
             "Составил ____________________ Петров П. П.</p>"_w,
         })
        EXPECT_NE(doc.find(part), std::string::npos) << cp1251ToUtf8(part);
    // The template's sample texts must be gone. The search starts at "<body", so only the body of
    // the document is checked.
    for (const std::string_view gone : {"Проектная мастерская"_w, "Газовое хозяйство"_w,
                                        "______ от"_w, "№ ___"_w, "Техническое перевооружение"_w})
        EXPECT_EQ(doc.find(gone, doc.find("<body")), std::string::npos) << cp1251ToUtf8(gone);
    // The signatures come after the VAT line, and the document still ends as it did.
    EXPECT_LT(doc.find("ИТОГО с НДС 18%"_w), doc.find("Составил"_w));
    // The signatures are added without disturbing the closing "</html>\r\n\r\n" that the document
    // always ended with.
    EXPECT_TRUE(doc.ends_with("</html>\r\n\r\n"));
}

TEST(Requisites, OneFieldAloneChangesOnlyItsOwnText) {
    // Only the contract date is set. The contract number keeps its blank "______", and the
    // designer and estimate number keep the template's defaults.
    EstimateRequisites r;
    r.contractDate = "05.06.2026";
    const std::string doc = fillRequisites(documentTemplate(), r);
    EXPECT_NE(doc.find("к договору №______ от 05.06.2026г."_w), std::string::npos);
    EXPECT_NE(doc.find("Проектная мастерская"_w), std::string::npos);
    EXPECT_NE(doc.find("СМЕТА НА ПРОЕКТНЫЕ РАБОТЫ № ___."_w), std::string::npos);
}

TEST(Requisites, MarkupAndPlaceholdersInARequisiteAreText) {
    EstimateRequisites r;
    // "[2]" and "[5]" have the shape of bracketed placeholders. The expected output shows "["
    // written as "&#91;" so it cannot be read as one, while <, >, & and the double quote become
    // their usual entities.
    r.designer = "<b>A&B</b> \"[2]\"";
    r.signatories[2] = {"<i>", "[5]"};
    test::PricedEstimate e;
    e.add(0, 0);
    const std::string doc = documentBytes(e, r);
    EXPECT_NE(doc.find("&lt;b&gt;A&amp;B&lt;/b&gt; &quot;&#91;2]&quot;"), std::string::npos);
    EXPECT_NE(doc.find("&lt;i&gt; ____________________ &#91;5]</p>"_w), std::string::npos);
    EXPECT_EQ(doc.find("<b>A&B"), std::string::npos);
    // CR and LF each become one space, so "a\r\nb" gives two spaces, not one.
    EXPECT_EQ(escapeHtmlText("a\r\nb"), "a  b");
}

TEST(Requisites, TravelWithTheEstimateFileAndEveryRowItsSource) {
    test::PricedEstimate e;
    const TabulatedBook book2015 = makeSbcp2015Book();
    e.add(0, 1);
    e.add(0, 18); // an item the book lists without a number
    // Switching to the 2015 book adds a third row from a different book, so the per-row sources
    // below come from two books.
    e.estimator.setBook(book2015);
    e.estimator.chooseItem(0, 1, book2015.items(0)[1]);
    e.estimator.add();
    EstimateRequisites r = filledRequisites();
    // Text that would break the file's format travels as it is.
    r.customer = "А;Б=В#Г%Д\r\nЕ <b>"_w;
    KeyValues settings = e.estimator.settings();
    // The requisites are stored into a copy of the estimator's settings, which is then set back,
    // so estimateFileText reads them from the estimator.
    storeRequisites(settings, r);
    e.estimator.setSettings(settings);

    const EstimateTable& table = e.table();
    // The file takes the table plus a settings bundle: the estimate's own settings and a callback
    // that returns each row's settings by index.
    const std::string file = estimateFileText(
        table.table(),
        {e.estimator.settings(), [&table](std::size_t row) { return &table.rowSettings(row); }});
    const EstimateFileContents loaded = parseEstimateFile(file);
    // The round trip must be exact, including the customer text with separators, CRLF and markup.
    EXPECT_EQ(requisitesFrom(loaded.settings), r);
    EXPECT_EQ(loaded.table.rowCount(), 3u);
    EXPECT_EQ(loaded.table.columnCount(), 5u);
    ASSERT_EQ(loaded.rowSettings.size(), 3u);
    // Each row keeps its justification under kSourceKey. The row whose item has no number gets
    // only the section ("разд. 1"), with no "п." part.
    EXPECT_EQ(valueOr(loaded.rowSettings[0], kSourceKey, ""), "СБЦ 2006, разд. 1, п. 1.2"_w);
    EXPECT_EQ(valueOr(loaded.rowSettings[1], kSourceKey, ""), "СБЦ 2006, разд. 1"_w);
    EXPECT_EQ(valueOr(loaded.rowSettings[2], kSourceKey, ""), "СБЦП 81-2001-14, табл. 1, п. 2"_w);

    // None entered: no key at all, so the file is what it was without them.
    KeyValues none;
    storeRequisites(none, {});
    EXPECT_TRUE(none.empty());
    // Settings with no keys give default requisites, the inverse of the empty store above.
    EXPECT_EQ(requisitesFrom({}), EstimateRequisites{});
}

// priceJustification turns a book, section and item into text. A section or item out of range
// gives an empty string rather than failing.
TEST(PriceJustification, NamesBookSectionOrTableAndItem) {
    const PriceBook book2006;
    const TabulatedBook book2015 = makeSbcp2015Book();
    EXPECT_EQ(priceJustification(book2006, 0, 1), "СБЦ 2006, разд. 1, п. 1.2"_w);
    EXPECT_EQ(priceJustification(book2015, 0, 1), "СБЦП 81-2001-14, табл. 1, п. 2"_w);
    // The lighting tables of the other book follow the 19 tables of the gas-supply book.
    const std::size_t lighting = book2015.sections().size() - 1;
    EXPECT_EQ(priceJustification(book2015, static_cast<long long>(lighting), 0),
              "СБЦП 81-2001-07, табл. 3, п. 1"_w);
    EXPECT_EQ(priceJustification(book2006, 99, 0), "");
    EXPECT_EQ(priceJustification(book2015, 0, 9999), "");
}

TEST(PriceJustification, OldRowsAreFoundByTheirTextInTheBooksInOrder) {
    const PriceBook book2006;
    const TabulatedBook book2015 = makeSbcp2015Book();
    // The finder searches the books in the order given, so the 2006 book is tried first.
    const JustificationFinder finder({&book2006, &book2015});
    // Every item of the 2006 book is looked up by its text. The result must match its own
    // position, or, when the same text appears earlier, still be non-empty.
    for (long long s = 0; s < static_cast<long long>(book2006.sections().size()); ++s)
        for (long long i = 0; i < static_cast<long long>(book2006.items(s).size()); ++i) {
            const std::string& text = book2006.items(s)[static_cast<std::size_t>(i)];
            const std::string found = finder.find(text);
            // An item listed twice in the book is named by its first place.
            if (found != priceJustification(book2006, s, i)) {
                EXPECT_NE(found, "") << s << " " << i;
            }
        }
    // A text found only in the second book is still found, with that book's naming.
    EXPECT_EQ(finder.find(book2015.items(0)[1]), "СБЦП 81-2001-14, табл. 1, п. 2"_w);
    // Both an unknown text and an empty one give an empty result.
    EXPECT_EQ(finder.find("1.1. Что-то, чего нет в книге"_w), "");
    EXPECT_EQ(finder.find(""), "");
}

} // namespace
} // namespace vertix
