// Localises the image on its object: the picture of the language in force, when it starts.
#pragma once

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "ui/widgets/LanguageConfig.h"

struct LangSprite {
    LanguageType LangType = LanguageType::English;
    std::string LSprite; // resource path of the picture
};

class LangImage : public engine::Component {
    QB_COMPONENT(LangImage, "LangImage")
public:
    bool FitSize = false;
    std::vector<LangSprite> mLangSprites;

    // Written as two lists of the same length: the languages' numbers and the pictures' paths.
    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Start() override;
};
