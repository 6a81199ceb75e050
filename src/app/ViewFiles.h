// The programs' view files by resource path, and helpers that instantiate them and find their parts.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/SceneObject.h"

constexpr const char* kDrawPlayAreaView = "View/DrawPlayArea";
constexpr const char* kPencilView = "View/Pencil";
constexpr const char* kDrawEditorView = "View/DrawEditor";
constexpr const char* kEraseAreaView = "View/EraseArea";
constexpr const char* kEraserCursorView = "View/EraserCursor";
constexpr const char* kWinConfettiView = "View/WinConfetti";

// The view file's tree under pParent (nullptr: a root). Throws when it cannot be built (the reason is logged).
engine::SceneObject* InstantiateView(const std::string& pPath, engine::SceneObject* pParent);

// The object at a path below pRoot (".": pRoot itself); throws when there is none: the code and its view file disagree.
engine::SceneObject* ObjectAt(engine::SceneObject& pRoot, const std::string& pPath);

[[noreturn]] void ThrowMissingComponent(engine::SceneObject& pRoot, const std::string& pPath,
                                        std::string_view pTypeName);

// The component of a type on the object at a path below pRoot; throws when either is missing.
template <class T> T* ComponentAt(engine::SceneObject& pRoot, const std::string& pPath) {
    T* component = ObjectAt(pRoot, pPath)->GetComponent<T>();
    if (!component) ThrowMissingComponent(pRoot, pPath, T::kTypeName);
    return component;
}
