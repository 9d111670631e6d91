/*
 * Checks the built-in texts that are looked up by name. Lookups ignore the case of Latin letters,
 * refuse near-miss names, and hand back the same stored text for each spelling of a name. Each of
 * the texts Str1 to Str16 uses CR LF breaks only and has no trailing break. The help text contains
 * its fixed lines in the given order. findResource returns an optional text: an absent name tests
 * false, and data() shows which stored text was found.
 */
#include "resources/resources.h"

#include "common/cp1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vertix {
namespace {

TEST(FindResource, IgnoresTheCaseOfLatinLetters) {
    // The mixed-case name gives the pointer every other spelling must match. Comparing data()
    // pointers rather than contents proves the spellings reach one stored text.
    const auto reference = findResource("Str16");
    ASSERT_TRUE(reference);
    for (const char* name : {"str16", "STR16", "sTr16"}) {
        const auto found = findResource(name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->data(), reference->data()) << name;
    }
}

TEST(FindResource, UnknownNamesHaveNoValue) {
    // The names are empty, too short, zero, a leading zero, one past the last number, padded with
    // a blank on either side, or carrying an extension. Each must come back empty; the quotes make
    // empty and padded names visible in a failure.
    for (const char* name : {"", "Str", "Str0", "Str01", "Str17", "Str1 ", " Str1", "Str1.txt"})
        EXPECT_FALSE(findResource(name)) << '"' << name << '"';
    // A prefix must not match a longer name, nor the other way round.
    EXPECT_NE(findResource("Str1")->data(), findResource("Str10")->data());
}

// Every built-in text must be Windows-1251 with CR LF breaks only, and end at its last line:
// the document template is written out as it is and must end with "</html>".
TEST(BuiltInTexts, AreCrLfTextsThatEndAtTheirLastLine) {
    // Numbers 1 to 16 are the texts this test expects; Str17 is shown unknown above.
    for (int number = 1; number <= 16; ++number) {
        const std::string name = "Str" + std::to_string(number);
        const auto text = findResource(name);
        ASSERT_TRUE(text) << name;
        ASSERT_FALSE(text->empty()) << name;
        for (std::size_t i = 0; i < text->size(); ++i) {
            // A CR must be followed by an LF. Checking i + 1 against the size first keeps the read
            // in range when CR is the last byte.
            if ((*text)[i] == '\r') {
                ASSERT_TRUE(i + 1 < text->size() && (*text)[i + 1] == '\n') << name << " at " << i;
            }
            // An LF must follow a CR. The i > 0 test guards the first byte, so a text starting
            // with LF fails instead of reading before its start.
            if ((*text)[i] == '\n') {
                ASSERT_TRUE(i > 0 && (*text)[i - 1] == '\r') << name << " at " << i;
            }
        }
        // With the two checks above, this also rules out a final CR LF, so the last line carries
        // no break.
        EXPECT_NE(text->back(), '\n') << name;
    }
    EXPECT_TRUE(findResource("Str15")->ends_with("\r\n</html>")) << "document template";
}

TEST(BuiltInTexts, HelpTextQuotesItsFixedLinesInOrder) {
    // The _w literal puts each piece in the resource's encoding, so find() can compare bytes
    // directly.
    const std::vector<std::string_view> inOrder = {
        "Вертикс"_w,
        "СБЦ ПР-06"_w,
        "подвесной транспорт - 5%"_w,
        "площадка обслуживания - 5%"_w,
        "опоры в регуляторном зале - 5%"_w,
        "навес - 15%"_w,
        "ограждение - 10%"_w,
        "крепление продувочной свечи для ШРП - 3%"_w,
        "ландшафтное озеленение и благоустройство - 3%"_w,
        "\r\nПринцип работы с программой:\r\n"_w,
        "Выбираем стадию проекта.\r\n"_w,
        "Выбираем \"наименование объекта проектирования\".\r\n"_w,
        "Выбираем \"данные для расчета объекта проектирования\".\r\n"_w,
        "Если необходимо вводим количество объектов или метраж.\r\n"_w,
        "Добавляем выбранную работу в таблицу нажатием кнопки \"Добавить в таблицу\". Программа "
        "автоматически считает конечную стоимость проектирования.\r\n"_w,
        "Если необходимо убрать работу из таблицы, то выделяем эту работу и нажимаем на кнопку "
        "\"Удалить из таблицы\".\r\n"_w,
        "Если есть еще виды работ, то повторяем действия согласно пунктов 2-6.\r\n"_w,
        "\r\nПри добавлении работ в таблицу программа мгновенно считает стоимость проектных "
        "работ.\r\n"_w,
        "\r\nГЕНЕРАЛЬНОЕ ПРОЕКТИРОВАНИЕ\r\n"_w,
        "\r\nЭСКИЗНЫЙ ПРОЕКТ\r\n"_w,
        "\r\nПРОЕКТ\r\n"_w,
        "\r\nРАБОЧАЯ ДОКУМЕНТАЦИЯ\r\n"_w,
        "\r\nРАБОЧИЙ ПРОЕКТ\r\n"_w,
    };
    // value_or("") turns a missing help text into an empty view, so the first find fails with a
    // message instead of dereferencing nothing.
    const std::string_view help = findResource("Str14").value_or("");
    std::size_t from = 0;
    for (const std::string_view piece : inOrder) {
        // Searching from the end of the previous match enforces the order: a piece that appears
        // only before it is not found.
        const std::size_t at = help.find(piece, from);
        // The piece is converted back to UTF-8 so the failure message is readable.
        ASSERT_NE(at, std::string_view::npos) << cp1251ToUtf8(piece);
        from = at + piece.size();
    }
}

} // namespace
} // namespace vertix
