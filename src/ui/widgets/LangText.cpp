/*
 * Puts localised content on widgets: LangText fills a label from its key, and LangImage picks the
 * picture for the current language. OnEnable, Start and ApplyAhead all lead to LangText::Apply,
 * and mApplied lets the first of them win.
 */
#include "ui/widgets/LangText.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/LangImage.h"
#include "ui/widgets/LanguageConfig.h"

void LangText::OnEnable() {
    if (!mApplied) Apply();
}

void LangText::Start() {
    if (!mApplied) Apply();
}

void LangText::ApplyAheadUnder(engine::SceneObject& pRoot) {
    for (LangText* localised : pRoot.GetComponentsInChildren<LangText>(true))
        localised->ApplyAhead();
}

void LangText::Apply() {
    // Set before the label is looked up, so an object without a label is not searched again, and a
    // later language change does not alter the text.
    mApplied = true;
    if (auto* label = Owner()->GetComponent<engine::Text>()) label->SetText(LanguageConfig::GetText(Key));
}

void LangImage::Start() {
    auto* image = Owner()->GetComponent<engine::Image>();
    if (!image) return;
    LanguageType language = LanguageConfig::CurrentLanguage();
    bool changed = false;
    // The loop does not stop at a match: with two entries for one language, the later picture
    // stays.
    for (const LangSprite& entry : mLangSprites)
        if (entry.LangType == language) {
            image->SetSpritePath(entry.LSprite);
            changed = true;
        }
    // Resizing waits until the new picture is set, because the native size depends on it; without
    // a match the authored size stays.
    if (changed && FitSize) image->SetNativeSize();
}

void LangImage::Reflect(engine::FieldVisitor& pVisitor) {
    pVisitor.Field("FitSize", FitSize);
    std::vector<int> languages;
    std::vector<std::string> sprites;
    for (const LangSprite& entry : mLangSprites) {
        languages.push_back(static_cast<int>(entry.LangType));
        sprites.push_back(entry.LSprite);
    }
    const auto oldLanguages = languages;
    const auto oldSprites = sprites;
    pVisitor.Field("mLangTypes", languages);
    pVisitor.Field("mLangSprites", sprites);
    // A visitor that only reads the fields leaves both lists equal to their copies, so
    // mLangSprites is rebuilt only when something was loaded.
    if (languages == oldLanguages && sprites == oldSprites) return;
    mLangSprites.clear();
    // Entries pair up by index and the shorter list sets the end: three pictures with two
    // languages give two entries.
    for (size_t i = 0; i < sprites.size() && i < languages.size(); ++i) {
        // Checked before the cast, with 0 to 2 accepted; Japanese has to remain the highest
        // enumerator for this bound to hold.
        if (languages[i] < 0 || languages[i] > static_cast<int>(LanguageType::Japanese)) {
            engine::Log::Error("LangImage: no language " + std::to_string(languages[i]) + " for " + sprites[i]);
            continue;
        }
        mLangSprites.push_back({static_cast<LanguageType>(languages[i]), sprites[i]});
    }
}
