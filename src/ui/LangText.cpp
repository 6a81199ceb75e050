/*
 * Applies the current language once, at Start: a text label gets the string for Key, an image the
 * sprite listed for that language.
 */
#include "ui/LangText.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/LangImage.h"
#include "ui/LanguageConfig.h"

void LangText::Start() {
    if (auto* label = Owner()->GetComponent<engine::Text>()) label->SetText(LanguageConfig::GetText(Key));
}

void LangImage::Start() {
    auto* image = Owner()->GetComponent<engine::Image>();
    if (!image) return;
    LanguageType language = LanguageConfig::CurrentLanguage();
    bool changed = false;
    for (const LangSprite& entry : mLangSprites)
        if (entry.LangType == language) {
            image->SetSpritePath(entry.LSprite);
            changed = true;
        }
    // Resized after the loop, so the size fits the last matching sprite; without a match the image
    // keeps its sprite and size.
    if (changed && FitSize) image->SetNativeSize();
}
