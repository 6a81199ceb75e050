// Choosing a level's riddle by language: Chinese and Japanese where the level has them, English otherwise.
#include <gtest/gtest.h>

#include "puzzles/RiddleText.h"

TEST(RiddleForLanguage, PicksTheLanguagesTextAndFallsBackToEnglishWhenItIsEmpty) {
    struct Case {
        LanguageType language;
        const char *cn, *ja, *shown;
    };
    // An empty Chinese or Japanese text falls back to English and not to the other language:
    // Japanese with "云" and an empty text shows "Cloud". The value 7, outside the named languages,
    // gets English too, so an unexpected setting still shows a riddle.
    const Case cases[] = {
        {LanguageType::English, "云", "雲", "Cloud"},        {LanguageType::Chinese, "云", "雲", "云"},
        {LanguageType::Japanese, "云", "雲", "雲"},          {LanguageType::Japanese, "云", "", "Cloud"},
        {LanguageType::Chinese, "", "雲", "Cloud"},          {LanguageType::English, "", "", "Cloud"},
        {static_cast<LanguageType>(7), "云", "雲", "Cloud"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RiddleForLanguage(c.language, "Cloud", c.cn, c.ja), c.shown)
            << static_cast<int>(c.language) << " cn \"" << c.cn << "\" ja \"" << c.ja << "\"";
}
