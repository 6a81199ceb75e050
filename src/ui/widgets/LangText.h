// Localises the text label on its object from a key when it starts.
#pragma once

#include <string>

#include "engine/core/SceneObject.h"

class LangText : public engine::Component {
    QB_COMPONENT(LangText, "LangText")
public:
    std::string Key;
    void Reflect(engine::FieldVisitor& pVisitor) override { pVisitor.Field("Key", Key); }

protected:
    void Start() override;
};
