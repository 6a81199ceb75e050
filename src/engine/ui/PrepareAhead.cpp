/*
 * Spreads costly picture work over frames through a chain of end-of-frame callbacks: a list is
 * gathered at once, then each callback does at most one costly step and books the next while
 * entries remain. The list sits in a shared_ptr that the callback captures, so it lives as long as
 * the chain does. Both lists are reversed first, so that taking from the back, cheap in a vector,
 * keeps the caller's order. When Engine::TryGet gives null, the chain ends there.
 */
#include "engine/ui/PrepareAhead.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
using Pending = std::vector<Ref<Component>>;

// Prepares the next element that has work to do (a vector picture not on its way, a text), then comes back at the
// end of the next frame while any are left.
void PrepareNext(std::shared_ptr<Pending> pPending) {
    while (!pPending->empty()) {
        Component* element = pPending->back().Get();
        // Popped before the checks, so an entry that is skipped cannot hold up the list. A null
        // element fails both casts and the loop goes on.
        pPending->pop_back();
        if (auto* image = dynamic_cast<Image*>(element)) {
            const auto& sprite = image->GetSprite();
            // A skip does not use up the frame: with three plain images ahead of a text, the text
            // is still prepared in this same call.
            if (!sprite || !sprite->IsVector() || sprite->IsPreparing()) continue;
            ProfileScope stage("prepare image ahead");
            image->PrepareAhead();
            break;
        }
        if (auto* text = dynamic_cast<Text*>(element)) {
            if (text->GetText().empty()) continue;
            ProfileScope stage("prepare text ahead");
            text->PrepareAhead();
            break;
        }
    }
    if (pPending->empty()) return;
    if (Engine* engine = Engine::TryGet()) engine->CallAtEndOfFrame([pPending] { PrepareNext(pPending); });
}
struct PendingTexts {
    Ref<Component> label;
    std::vector<std::string> texts; // taken from the back
};

void PrepareNextText(std::shared_ptr<PendingTexts> pPending) {
    auto* label = dynamic_cast<Text*>(pPending->label.Get());
    if (!label || pPending->texts.empty()) return;
    {
        ProfileScope stage("prepare text ahead");
        label->PrepareAheadAs(pPending->texts.back());
    }
    // Popped only after the call above, which reads the text by reference.
    pPending->texts.pop_back();
    if (pPending->texts.empty()) return;
    if (Engine* engine = Engine::TryGet()) engine->CallAtEndOfFrame([pPending] { PrepareNextText(pPending); });
}
} // namespace

void PrepareTextsAhead(Text& pLabel, std::vector<std::string> pTexts) {
    if (pTexts.empty()) return;
    std::reverse(pTexts.begin(), pTexts.end());
    auto pending = std::make_shared<PendingTexts>(PendingTexts{Ref<Component>(&pLabel), std::move(pTexts)});
    if (Engine* engine = Engine::TryGet()) engine->CallAtEndOfFrame([pending] { PrepareNextText(pending); });
}

void PrepareViewAhead(SceneObject& pRoot, const Component* pExcept) {
    auto pending = std::make_shared<Pending>();
    for (Image* image : pRoot.GetComponentsInChildren<Image>(true))
        if (image != pExcept) pending->emplace_back(image);
    for (Text* text : pRoot.GetComponentsInChildren<Text>(true))
        if (text != pExcept) pending->emplace_back(text);
    if (pending->empty()) return;
    // Taken from the back: the images in view order, then the texts.
    std::reverse(pending->begin(), pending->end());
    if (Engine* engine = Engine::TryGet()) engine->CallAtEndOfFrame([pending] { PrepareNext(pending); });
}

} // namespace engine
