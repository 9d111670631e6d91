/*
 * Tests the cost calculation from several sides: when a b text counts as present, how a section
 * and item are looked up in the coefficient matrix, how the formula line and the cost follow from
 * a, b and the input fields, the five-decimal rounding, and how a failed calculation reports
 * itself. Most tests run a table of cases. Each case gets a fresh CostCalculation built on a
 * matrix, a FakeFields and a MessageLog handler. Calls come in the order lookUp, then
 * buildFormulaLine if wanted, then calculate.
 */
#include "engine/cost_calculation.h"

#include "common/number_text.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace vertix {
namespace {

using test::FakeFields;
using test::MessageLog;

// A coefficient matrix of 36 columns whose first section holds the given (a, b) rows.
TextTable firstSectionMatrix(std::initializer_list<TextTable::Row> rows) {
    TextTable matrix('=');
    // Every added row fills the columns from the left, so each (a, b) pair lands in columns 0 and
    // 1, which a lookup of section 0 reads.
    for (int i = 0; i < 36; ++i)
        matrix.addColumn("c", 150, Alignment::Left);
    for (const TextTable::Row& row : rows)
        matrix.addRow(row);
    return matrix;
}

TEST(CoefficientPresence, IsATextComparisonWithZero) {
    struct Case {
        std::string_view b;
        bool present;
    };
    // The cases fit a byte-wise comparison in which b is present only when its text sorts after
    // "0". So "0.0", "00", letters and the Cyrillic word count as present. "", "0" and texts
    // starting with '-', ' ' or '/' do not, because those bytes sort below '0'.
    const Case cases[] = {
        {"", false},     {"0", false},    {"-1", false},      {"0.0", true},
        {"0.136", true}, {"1.140", true}, {"00", true},       {"a", true},
        {" 5", false},   {"/", false},    {"объект"_w, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isCoefficientPresent(c.b), c.present) << '"' << c.b << '"';
}

TEST(CoefficientLookup, ReadsThePairOfTheSectionAndTheUnitLabel) {
    struct Case {
        const char* name;
        long long section, item;
        std::optional<std::string> a, b;
        bool present;
        std::string_view unit;
    };
    // Section s reads a from column 2s and b from column 2s + 1, so section 4 uses columns 8 and
    // 9. Section 18 would need columns 36 and 37, past the 36 columns, so both read as none. The
    // unit follows b's presence, except that section 4 gives kUnitHeatPower and section 14 gives
    // kUnitConsumers even when b is "0".
    const Case cases[] = {
        {"b zero counts objects", 0, 0, "10.578", "0", false, kUnitPerObject},
        {"b positive measures size", 0, 1, "11.3", "1.140", true, kUnitPerSize},
        {"empty cells of a filled pair", 1, 2, "", "", false, kUnitPerObject},
        {"section 5 keeps b present", 4, 0, "2.812", "1.888", true, kUnitHeatPower},
        {"section 15 with b", 14, 0, "30", "0.087", true, kUnitConsumers},
        {"section 15 without b", 14, 1, "7", "0", false, kUnitConsumers},
        {"a may be zero", 17, 0, "0", "1.773", true, kUnitPerSize},
        {"section 19 lies outside", 18, 0, std::nullopt, std::nullopt, false, kUnitPerObject},
        {"row beyond the matrix", 0, 3, std::nullopt, std::nullopt, false, kUnitPerObject},
        {"negative row", 0, -1, std::nullopt, std::nullopt, false, kUnitPerObject},
    };
    // One matrix serves every case; only the CostCalculation is rebuilt per case.
    const TextTable matrix = test::coefficientFixture();
    FakeFields fields;
    MessageLog log;
    for (const Case& c : cases) {
        CostCalculation cost(matrix, fields, log.handler());
        cost.lookUp(0, 1); // a previous item must not leak into the next lookup
        cost.lookUp(c.section, c.item);
        EXPECT_EQ(cost.a(), c.a) << c.name;
        EXPECT_EQ(cost.b(), c.b) << c.name;
        EXPECT_EQ(cost.isBPresent(), c.present) << c.name;
        EXPECT_EQ(cost.unitLabel(), c.unit) << c.name;
    }
    // No lookup, inside the matrix or outside it, reports an input error.
    EXPECT_TRUE(log.shown.empty());
}

TEST(CostCalculation, StartsWithNothingLookedUp) {
    const TextTable matrix = test::coefficientFixture();
    FakeFields fields;
    CostCalculation cost(matrix, fields, nullptr);
    // Before any lookUp, a is empty, b counts as absent and the unit falls back to kUnitPerObject,
    // as it does for an empty pair.
    EXPECT_EQ(cost.a(), std::nullopt);
    EXPECT_FALSE(cost.isBPresent());
    EXPECT_EQ(cost.unitLabel(), kUnitPerObject);
    EXPECT_EQ(cost.pendingCost(), 0.0);
    EXPECT_EQ(cost.formulaLine(), "");
}

TEST(CostCalculation, FormulaLineAndCost) {
    struct Case {
        const char* name;
        long long section, item;
        std::optional<double> q, index, contract;
        std::string_view line;
        std::string_view cost;
    };
    // The cost is (a + b*q) * I * M * K, where M is q when b is absent and 1 when b is present.
    // Worked: 10.578 * 3.27 * 1 = 34.59006, and q = 5 makes M = 5 and the cost 172.9503. Item 1
    // with q = 2 gives (11.3 + 2.28) * 3.27 = 44.4066, and K = 1.5 raises that to 66.6099. Fields
    // without a number leave their places in the line empty and the cost 0.
    const Case cases[] = {
        {"worked example", 0, 0, 1, 3.27, 1, "с=(10.578+0х1)х3.27х1x1"_w, "34.59006"},
        {"b zero multiplies a by q", 0, 0, 5, 3.27, 1, "с=(10.578+0х5)х3.27х5x1"_w, "172.9503"},
        {"b present multiplies only b", 0, 1, 2, 3.27, 1, "с=(11.3+1.140х2)х3.27х1x1"_w, "44.4066"},
        {"contract coefficient", 0, 1, 2, 3.27, 1.5, "с=(11.3+1.140х2)х3.27х1x1.5"_w, "66.6099"},
        {"q zero with b present", 0, 1, 0, 3.27, 1, "с=(11.3+1.140х0)х3.27х1x1"_w, "36.951"},
        {"q zero without b", 0, 0, 0, 3.27, 1, "с=(10.578+0х0)х3.27х0x1"_w, "0"},
        {"section 5 keeps M at 1", 4, 0, 2, 1, 1, "с=(2.812+1.888х2)х1х1x1"_w, "6.588"},
        {"section 19", 18, 0, 1, 3.27, 1, "с=(+х1)х3.27х1x1"_w, "0"},
        {"fields without a number", 0, 0, std::nullopt, std::nullopt, 1, "с=(10.578+0х)ххx1"_w,
         "0"},
        {"rounding down to five decimals", 0, 2, 1, 1, 1, "с=(12.3456749999+0х1)х1х1x1"_w,
         "12.34567"},
        {"negative quantity", 0, 0, -2, 1, 1, "с=(10.578+0х-2)х1х-2x1"_w, "-21.156"},
    };
    const TextTable matrix = test::coefficientFixture();
    for (const Case& c : cases) {
        FakeFields fields;
        fields.q = c.q;
        fields.index = c.index;
        fields.contract = c.contract;
        MessageLog log;
        CostCalculation cost(matrix, fields, log.handler());
        cost.lookUp(c.section, c.item);
        cost.buildFormulaLine();
        EXPECT_TRUE(cost.calculate()) << c.name;
        EXPECT_EQ(cost.formulaLine(), c.line) << c.name;
        EXPECT_EQ(numberToText(cost.pendingCost()), c.cost) << c.name;
        EXPECT_TRUE(log.shown.empty()) << c.name;
    }
}

// The cost carries five decimals; ties go to the even multiple of 0.00001.
TEST(CostCalculation, RoundsTheCostToTheNearestStep) {
    struct Case {
        double value;
        double expected;
    };
    // 0.000025 and 0.000015 both land on 0.00002, the even step. 12.3456749999 lies just below the
    // half step, so it rounds down to 12.34567.
    const Case cases[] = {
        {12.3456749999, 12.34567}, {0.000004, 0.0},   {0.000006, 0.00001},   {0.000025, 0.00002},
        {0.000015, 0.00002},       {0.125005, 0.125}, {-0.000025, -0.00002}, {34.59006, 34.59006},
    };
    const TextTable one = firstSectionMatrix({{"1", "0"}});
    for (const Case& c : cases) {
        FakeFields fields;
        fields.index = c.value; // with a = 1 and b = 0 the cost is I itself
        fields.q = 1;
        MessageLog log;
        CostCalculation cost(one, fields, log.handler());
        cost.lookUp(0, 0);
        ASSERT_TRUE(cost.calculate());
        EXPECT_EQ(cost.pendingCost(), c.expected) << c.value;
    }
}

// a and b are texts of the price book, read as the formula evaluator reads a text answer: the
// point is always ".", other characters are skipped, an empty or letter-only text reads 0.
TEST(CostCalculation, ReadsTheCoefficientTextsAsTheEvaluatorReadsTexts) {
    struct Case {
        const char* a;
        const char* b;
        std::optional<std::string_view> cost; // none: the calculation fails
    };
    // q = 2, I = K = 1: the cost is (a + b * 2) * M, M = 1 with b present, 2 without.
    const Case cases[] = {
        {"0,5", "0", "10"},
        {"1.5", "0,25", "51.5"},
        {"", "2", "4"},
        {"abc", "", "0"},
        {"-1.5e2", "0", "-300"},
        {"1 234", "0", "2468"},
        {"2.5.1", "0", "5"},
        {"3", "-1", "2"},
        {"0", "1e-2", "0.02"},
        {"1e999", "0", std::nullopt},
        {"1", "1e999", std::nullopt},
    };
    // Worked: "0,5" skips the comma and reads 5, and M = q = 2 gives 10. "2.5.1" reads 2.5, which
    // gives 5. b "-1" is not present, so M = 2 and (3 - 2) * 2 = 2. "1e999" overflows, so the
    // calculation fails.
    for (const Case& c : cases) {
        // Row 0 holds a = 7 and b = 0, which prices at 7 * 2 = 14. That is the pending cost a
        // failing row 1 must leave in place.
        const TextTable one = firstSectionMatrix({{"7", "0"}, {c.a, c.b}});
        FakeFields fields;
        fields.q = 2;
        fields.index = 1;
        MessageLog log;
        CostCalculation cost(one, fields, log.handler());
        // The item looked up last is the one calculated, whatever came before it.
        cost.lookUp(0, 0);
        ASSERT_TRUE(cost.calculate());
        cost.lookUp(0, 1);
        const std::string label = std::string(c.a) + "|" + c.b;
        if (c.cost) {
            EXPECT_TRUE(cost.calculate()) << label;
            EXPECT_EQ(numberToText(cost.pendingCost()), *c.cost) << label;
            EXPECT_TRUE(log.shown.empty()) << label;
        } else {
            EXPECT_FALSE(cost.calculate()) << label;
            EXPECT_EQ(numberToText(cost.pendingCost()), "14") << label;
            EXPECT_EQ(log.shown, std::vector<std::string>{test::expectedInputError()}) << label;
        }
    }
}

TEST(CostCalculation, ReadsTheFieldsWhenItRunsNotBefore) {
    const TextTable matrix = test::coefficientFixture();
    FakeFields fields;
    CostCalculation cost(matrix, fields, nullptr);
    cost.lookUp(0, 0);
    cost.buildFormulaLine();
    // The formula line was built while q was 1 and keeps showing it. calculate reads q = 2 afresh,
    // which doubles 34.59006 to 69.18012.
    fields.q = 2;
    ASSERT_TRUE(cost.calculate());
    EXPECT_EQ(numberToText(cost.pendingCost()), "69.18012");
    EXPECT_EQ(cost.formulaLine(), "с=(10.578+0х1)х3.27х1x1"_w);
}

// A calculation fails, shows the input error once and keeps the pending cost when a field throws
// instead of giving its number (nothing escapes), when the result overflows, and when a finite
// result is too large for the rounding step, which would round it to "inf". The next good
// calculation starts afresh.
TEST(CostCalculation, FailuresShowTheInputErrorAndKeepThePendingCost) {
    // Throws from inside indexCoefficient once broken, so the exception starts within calculate
    // itself.
    struct ThrowingFields : FakeFields {
        bool broken = false;
        std::optional<double> indexCoefficient() const override {
            if (broken)
                throw std::runtime_error("unreadable");
            return index;
        }
    };
    struct Case {
        const char* name;
        std::function<void(ThrowingFields&)> spoil;
    };
    // With b = 0, M is q. Overflow: 10.578 * 1e300 * 1e300 is infinite. Too large to round: 10.578
    // * 1e4 * 1e300 is about 1.06e305, which is still finite.
    const Case cases[] = {
        {"a field that throws", [](ThrowingFields& f) { f.broken = true; }},
        {"overflow",
         [](ThrowingFields& f) {
             f.q = 1e300;
             f.index = 1e300;
         }},
        {"too large to round",
         [](ThrowingFields& f) {
             f.q = 1e300;
             f.index = 1e4;
         }},
    };
    const TextTable matrix = test::coefficientFixture();
    for (const Case& c : cases) {
        ThrowingFields fields;
        MessageLog log;
        CostCalculation cost(matrix, fields, log.handler());
        cost.lookUp(0, 0);
        // This first good calculation sets the pending cost 34.59006, which the failure that
        // follows must keep.
        ASSERT_TRUE(cost.calculate()) << c.name;

        c.spoil(fields);
        EXPECT_FALSE(cost.calculate()) << c.name;
        EXPECT_EQ(log.shown, std::vector<std::string>{test::expectedInputError()}) << c.name;
        EXPECT_EQ(cost.pendingCost(), 34.59006) << c.name;

        // With the default fields restored the calculation succeeds. The log size staying at 1
        // shows that a success adds no message.
        fields = ThrowingFields(); // the fields as they started
        EXPECT_TRUE(cost.calculate()) << c.name;
        EXPECT_EQ(log.shown.size(), 1u) << c.name;
    }
}

} // namespace
} // namespace vertix
