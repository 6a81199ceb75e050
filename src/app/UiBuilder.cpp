/*
 * Helpers that assemble UI objects in code. Node and Fill create the object and its rectangle, at
 * a fixed place or over the whole parent; the others add graphics and buttons on top of these and
 * return the component, whose owner leads back to the object.
 */
#include "app/UiBuilder.h"

#include "engine/core/Layers.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/LangText.h"

namespace ui_build {

using namespace engine;

SceneObject* Node(SceneObject* pParent, const std::string& pName, const Place& pPlace) {
    SceneObject* object = SceneObject::Create(pName, pParent);
    object->SetLayer(Layers::UI);
    RectTransform* rect = RectTransform::Of(object);
    // Both anchors are the same point, so the size delta is the actual size and does not follow
    // the parent's.
    rect->SetAnchors(pPlace.anchor, pPlace.anchor);
    rect->SetPivot(pPlace.pivot);
    rect->SetSizeDelta(pPlace.size);
    rect->SetAnchoredPosition(pPlace.pos);
    return object;
}

SceneObject* Fill(SceneObject* pParent, const std::string& pName) {
    SceneObject* object = SceneObject::Create(pName, pParent);
    object->SetLayer(Layers::UI);
    RectTransform::Of(object)->StretchToParent();
    return object;
}

Image* Picture(SceneObject* pParent, const std::string& pName, const std::string& pSprite, const Place& pPlace,
               bool pRaycast) {
    Image* image = Node(pParent, pName, pPlace)->AddComponent<Image>();
    // Without a sprite path the image keeps no sprite from here, and only its rectangle is set.
    if (!pSprite.empty()) image->SetSpritePath(pSprite);
    image->SetRaycastTarget(pRaycast);
    image->SetPreserveAspect(true);
    return image;
}

Text* Label(SceneObject* pParent, const std::string& pName, const std::string& pKey, float pFontSize, Color pColor,
            const Place& pPlace, Text::Alignment pAlign) {
    SceneObject* object = Node(pParent, pName, pPlace);
    Text* text = object->AddComponent<Text>();
    text->SetFontSize(pFontSize);
    text->SetColor(pColor);
    text->SetAlignment(pAlign);
    text->SetRaycastTarget(false);
    // An empty key adds no LangText, leaving the caller to set the text.
    if (!pKey.empty()) object->AddComponent<LangText>()->Key = pKey;
    return text;
}

Button* PictureButton(SceneObject* pParent, const std::string& pName, const std::string& pSprite, const Place& pPlace,
                      const std::string& pIcon, Vec2 pIconSize) {
    Image* image = Picture(pParent, pName, pSprite, pPlace, true);
    // Undoes Picture's setting so that the background fills the whole button; the icon keeps its
    // proportions.
    image->SetPreserveAspect(false);
    Button* button = image->Owner()->AddComponent<Button>();
    button->SetTargetGraphic(image);
    if (!pIcon.empty()) Picture(image->Owner(), "Icon", pIcon, {{0, 4}, pIconSize});
    return button;
}

Button* Backdrop(SceneObject* pParent, const std::string& pName, float pAlpha) {
    SceneObject* object = Fill(pParent, pName);
    Image* image = object->AddComponent<Image>();
    image->SetColor({0.08f, 0.09f, 0.14f, pAlpha});
    Button* button = object->AddComponent<Button>();
    button->SetTargetGraphic(image);
    Button::Colors colors;
    // Highlighted and pressed look like normal, so touching the backdrop causes no visible flash.
    colors.highlighted = colors.pressed = colors.normal;
    button->SetColors(colors);
    return button;
}

} // namespace ui_build
