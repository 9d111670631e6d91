// A whole estimate without a window, as a tool would drive it: the program's estimator, its
// document connection, the estimate file and the document template, nothing wired by hand.

#include "documents/document_builder.h"
#include "documents/document_template.h"
#include "documents/estimate_document.h"
#include "documents/estimate_file.h"
#include "documents_test_support.h"

#include <gtest/gtest.h>

namespace vertix {
namespace {

using test::concat;

// Each step below leaves the estimate with a single row of item 0/0 at stage "(Р)". The expected
// figures are therefore those of one row of 34590.06 roubles.
TEST(WholeEstimate, AddDeleteStageSaveLoadAndPrint) {
    const test::TempFolder folder;
    const PriceBook book;
    Estimator estimator(book.coefficientTable());
    test::FakeTimer timer;
    FolderDocumentWriter writer([&folder] { return folder.path(); });
    test::FakeOpener opener;
    DocumentBuilder builder(documentTemplate(), timer, writer, opener);
    connectDocumentSlots(builder, estimator);

    estimator.chooseItem(0, 0, book.items(0).at(0));
    estimator.add();
    estimator.chooseItem(4, 0, book.items(4).at(0));
    estimator.setQuantity(2.5);
    estimator.add();
    // Removes the second row, the one with quantity 2.5, so only the first item is left to save.
    estimator.remove(1);
    estimator.changeStage(1);
    ASSERT_TRUE(saveEstimate(folder.path(), estimator.table().table()).ok());
    // The table is emptied before loading, so the row that is printed can only have come back from
    // the file.
    estimator.remove(0);
    estimator.replaceAll(std::move(loadEstimate(folder.path()).contents->table));
    printEstimate(estimator, builder);
    // The builder works in steps paced by the fake timer. Ticking until the timer stops lets the
    // document be written and opened.
    while (timer.running)
        builder.tick();

    ASSERT_EQ(estimator.table().rowCount(), 1u);
    EXPECT_EQ(estimator.table().rowText(0), test::kWorkedRow);
    EXPECT_EQ(estimator.stageTotalText(), "34590.06");
    const std::string document = test::readBytes(folder / documentFileName());
    EXPECT_EQ(document, builder.output());
    EXPECT_EQ(opener.opened, std::vector<std::filesystem::path>{folder / documentFileName()});
    std::size_t at = 0;
    for (const std::string& part :
         {concat("<tr> <!-- 0 --> <th> 1<th>1.1. "_w), concat("ВСЕГО: 34590.06 руб."_w),
          concat("Стадия - (Р): 34590.06 руб."_w),
          concat("ИТОГО с НДС 18% 40816 руб.27 коп.(сорок тысяч восемьсот шестнадцать рублей  27 "
                 "коп.) </p>"_w)}) {
        // Each search starts where the previous part was found, so the parts must appear in this
        // order. 40816.27 is 34590.06 × 1.18 = 40816.2708, rounded to kopecks.
        at = document.find(part, at);
        // The part is converted with cp1251ToUtf8 so the failure message reads as text.
        EXPECT_NE(at, std::string::npos) << cp1251ToUtf8(part);
    }
}

// Priced by the 2015 book at 22 %: the document's title line names that book, and the VAT line
// the rate. Table 1 item 2, X = 5 МВт: (14.246 + 1.881 * 5) * 3.27 = 77.33877 thousand roubles.
TEST(WholeEstimate, The2015BookAt22PercentNamesBookAndRate) {
    const test::TempFolder folder;
    const PriceBook book2006;
    const TabulatedBook book2015 = makeSbcp2015Book();
    Estimator estimator(book2006.coefficientTable());
    estimator.setBook(book2015);
    estimator.setVatRate(VatRate::Percent22);
    test::FakeTimer timer;
    FolderDocumentWriter writer([&folder] { return folder.path(); });
    test::FakeOpener opener;
    // The template takes its book name from the estimator. setBook must come first for the title
    // line to name the 2015 book.
    DocumentBuilder builder(documentTemplate(estimator.bookName()), timer, writer, opener);
    connectDocumentSlots(builder, estimator);

    // Section 0, item 1 of the 2015 book is the table 1 item 2 of the comment above. With X = 5 it
    // costs 77.33877 thousand roubles, printed as 77338.77 roubles.
    estimator.chooseItem(0, 1, book2015.items(0).at(1));
    estimator.setQuantity(5);
    estimator.add();
    estimator.changeStage(1);
    printEstimate(estimator, builder);
    while (timer.running)
        builder.tick();

    const std::string& document = builder.output();
    // The 2006 book's name must not appear anywhere in the document.
    EXPECT_EQ(document.find("СБЦ 2006"_w), std::string::npos);
    std::size_t at = 0;
    for (const std::string& part :
         {concat("НА ПРОЕКТНЫЕ РАБОТЫ ДЛЯ СТРОИТЕЛЬСТВА». СБЦП 81-2001-14 (2015)</p>"_w),
          concat("<th>1.2 Газооборудование потребителей без ГРУ мощностью, МВт свыше 1,7 до 8"_w),
          concat("ВСЕГО: 77338.77 руб."_w), concat("Стадия - (Р): 77338.77 руб."_w),
          concat("ИТОГО с НДС 22% 94353 руб.30 коп.(девяносто четыре тысячи триста пятьдесят "
                 "три рубля  30 коп.) </p>"_w)}) {
        // 94353.30 is 77338.77 × 1.22 = 94353.2994, rounded to kopecks.
        at = document.find(part, at);
        EXPECT_NE(at, std::string::npos) << cp1251ToUtf8(part);
    }
}

} // namespace
} // namespace vertix
