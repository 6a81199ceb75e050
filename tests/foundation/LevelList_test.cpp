// The remote level list's parsing.
#include <gtest/gtest.h>

#include "foundation/flow/GameLogic.h"

// Pieces between commas become numbers in their given order; blanks around a number are accepted,
// while a piece like 1.5 or 3x is dropped whole instead of giving its leading digits.
TEST(LevelList, ParsesDecimalPiecesAndSkipsTheRest) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"12,x, 15,", {12, 15}}, {"7,3,9", {7, 3, 9}}, {"  -2 ,\t4\n", {-2, 4}}, {"abc", {}}, {"", {}}, {",,,", {}},
        {"1.5,2", {2}},          {"3x,4", {4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLevelList(c.text), c.expected) << "'" << c.text << "'";
}
