/*
 * Tests SharedValues, a store of named values that may be nothing, a double, an int64 or a text.
 * get returns the stored variant and text() its text form. Names match ignoring only A-Z case, and
 * setting monostate clears a value.
 */
#include "common/shared_values.h"

#include "common/cp1251.h"

#include <gtest/gtest.h>

namespace vertix {
namespace {

TEST(SharedValues, NamesIgnoreOnlyLatinCase) {
    SharedValues store;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(store.get("x")));
    EXPECT_EQ(store.text("x"), std::nullopt);

    store.set("Total", 2.5);
    EXPECT_EQ(store.text("TOTAL"), "2.5");
    store.set("ИТОГО"_w, 34590.06);
    EXPECT_EQ(store.text("ИТОГО"_w), "34590.06");
    EXPECT_EQ(store.text("итого"_w), std::nullopt) << "Cyrillic letters compare as they are";

    store.set("n", std::int64_t{7});
    EXPECT_EQ(store.text("N"), "7");
    store.set("s", std::string("(П)"_w));
    EXPECT_EQ(store.text("s"), std::string("(П)"_w));
    store.set("s", std::monostate{});
    EXPECT_EQ(store.text("s"), std::nullopt);
}

} // namespace
} // namespace vertix
