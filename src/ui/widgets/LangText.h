// Localises the text label on its object from a key when it starts (already when it is first enabled, so that a
// label shown in the middle of a frame is never drawn without its text).
#pragma once

#include <string>

#include "engine/core/SceneObject.h"

class LangText : public engine::Component {
    QB_COMPONENT(LangText, "LangText")
public:
    std::string Key;
    void Reflect(engine::FieldVisitor& pVisitor) override { pVisitor.Field("Key", Key); }
    // Sets the label's text now, while its object may still be inactive (it is set once): a view prepared ahead
    // renders the text it will show.
    void ApplyAhead() {
        if (!mApplied) Apply();
    }
    // ApplyAhead for every LangText under pRoot, inactive ones included.
    static void ApplyAheadUnder(engine::SceneObject& pRoot);

protected:
    void OnEnable() override;
    void Start() override;

private:
    void Apply();
    bool mApplied = false;
};
