/*
 * Tests NumberEntry, which vets each edit of a number field: change() takes the new text and caret
 * and returns a verdict. Complete and Empty texts are accepted and become the last valid state,
 * and an emptied field shows 0. Unfinished texts are shown but give no number and leave the last
 * valid state alone. Rejected texts bring back the last valid text and caret.
 */
#include "common/number_entry.h"

#include "common/number_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vertix {
namespace {

// Replacing the whole text in one change, as a paste over a selection does: the caret ends after
// the pasted text. One fresh entry per row.
TEST(NumberEntry, ReplacingTheText) {
    // An empty optional, for rows whose text is unfinished and so yields no number.
    const std::optional<double> none;
    const struct {
        const char* name;
        const char* initial;
        const char* entered;
        const char* shown;
        std::optional<double> number;
    } cases[] = {
        {"comma refused", "1", "1,5", "1", 1.0},
        {"emptied shows 0", "3.27", "", "0", 0.0},
        {"lone minus is unfinished", "1", "-", "-", none},
        {"lone plus is unfinished", "1", "+", "+", none},
        {"lone point is unfinished", "1", ".", ".", none},
        {"open exponent is unfinished", "1", "1e", "1e", none},
        {"open signed exponent is unfinished", "1", "1e-", "1e-", none},
        {"trailing point is complete", "1", "2.", "2.", 2.0},
        {"exponent with sign", "1", "2.5e+3", "2.5e+3", 2500.0},
        {"capital exponent is lowered", "1", "1E2", "1E2", 100.0},
        {"exponent", "1", "1e-2", "1e-2", 0.01},
        {"blanks inside the exponent", "1", "1e - 2", "1e - 2", textToNumber("1e - 2")},
        {"trailing blank", "1", "7 ", "7 ", 7.0},
        {"leading point", "1", "+.5", "+.5", 0.5},
        {"negative", "1", "-12.25", "-12.25", -12.25},
        {"leading blank refused", "1", " 1", "1", 1.0},
        {"text after exponent refused", "1", "1e5x", "1", 1.0},
        {"letters refused", "3.27", "abc", "3.27", 3.27},
        {"Cyrillic refused", "1", "два", "1", 1.0},
        {"blank before exponent mark", "1", "1 e2", "1 e2", 100.0},
        {"two signs refused", "1", "--1", "1", 1.0},
    };
    for (const auto& c : cases) {
        NumberEntry entry(c.initial);
        const std::string entered = c.entered;
        entry.change(entered, static_cast<int>(entered.size()));
        // In every refused row the shown text is the initial one, since that initial text is the
        // last valid state.
        EXPECT_EQ(entry.text(), c.shown) << c.name;
        EXPECT_EQ(entry.number(), c.number) << c.name;
    }
}

TEST(NumberEntry, RejectedChangeBringsBackTheLastValidTextAndCaret) {
    NumberEntry entry("1");
    EXPECT_EQ(entry.change("125", 3), EntryVerdict::Complete);
    // The caret given is 1, but the rejection restores caret 3, the one saved with "125".
    EXPECT_EQ(entry.change(",125", 1), EntryVerdict::Rejected) << "a comma typed at the start";
    EXPECT_EQ(entry.text(), "125");
    EXPECT_EQ(entry.caret(), 3);
    EXPECT_EQ(entry.change("1250", 4), EntryVerdict::Complete);
    EXPECT_EQ(entry.lastValidText(), "1250");
    EXPECT_EQ(entry.lastValidCaret(), 4);
}

TEST(NumberEntry, UnfinishedChangeLeavesTheLastValidStateAlone) {
    NumberEntry entry("3.27");
    EXPECT_EQ(entry.change("-", 1), EntryVerdict::Unfinished);
    EXPECT_EQ(entry.text(), "-");
    EXPECT_EQ(entry.number(), std::nullopt);
    EXPECT_EQ(entry.lastValidText(), "3.27");
    // Rejection skips past the unfinished "-" back to "3.27", with the caret at its end, 4.
    EXPECT_EQ(entry.change("-x", 2), EntryVerdict::Rejected) << "back to the last valid text";
    EXPECT_EQ(entry.text(), "3.27");
    EXPECT_EQ(entry.caret(), 4);
    EXPECT_EQ(entry.change("-4", 2), EntryVerdict::Complete);
    EXPECT_EQ(entry.number(), -4.0);
}

TEST(NumberEntry, EmptiedFieldShowsZeroWithTheCaretAfterIt) {
    NumberEntry entry("12");
    // Empty is its own verdict: the field then holds "0" with the caret after it, and that zero
    // counts as the last valid text.
    EXPECT_EQ(entry.change("", 0), EntryVerdict::Empty);
    EXPECT_EQ(entry.text(), "0");
    EXPECT_EQ(entry.caret(), 1);
    EXPECT_EQ(entry.change("0x", 2), EntryVerdict::Rejected);
    EXPECT_EQ(entry.text(), "0") << "the zero is the last valid text";
    EXPECT_EQ(entry.caret(), 1);
}

} // namespace
} // namespace vertix
