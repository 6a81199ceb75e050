/*
 * Checks a level's texts and pictures without playing it and returns the problems as sentences, an
 * empty list meaning none were found. For an erase level the riddles come from the level table and
 * the number of part pictures from the level's own object, if it has one. For a draw level
 * everything is found by walking the object tree and looking at the fields of its components. Both
 * use the same text and picture checks and go on after a problem, so one run can list several.
 */
#include "quenbrollet-tool/LevelContent.h"

#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextLayout.h"
#include "foundation/Const.h"
#include "foundation/TableLevel.h"
#include "puzzles/LevelErasePart.h"

namespace {
// Collects the text columns of a table row by name.
struct TextColumns {
    std::vector<std::pair<std::string, std::string>> columns;
    // VisitFields calls this with a column's name and value. The type test happens at compile
    // time, so columns that are not strings compile to nothing.
    template <class V> void operator()(const char* pName, V& pValue) {
        if constexpr (std::is_same_v<V, std::string>) columns.emplace_back(pName, pValue);
    }
    template <class V> void Optional(const char* pName, V& pValue) { (*this)(pName, pValue); }
};

// Every node of an object tree, depth first.
template <class F> void ForEachNode(const nlohmann::json& pNode, const F& pVisit) {
    if (!pNode.is_object()) return;
    pVisit(pNode);
    if (auto children = pNode.find("children"); children != pNode.end() && children->is_array())
        for (const auto& child : *children)
            ForEachNode(child, pVisit);
}
bool HasComponent(const nlohmann::json& pNode, const std::string& pType) {
    auto components = pNode.find("components");
    if (components == pNode.end() || !components->is_array()) return false;
    for (const auto& component : *components)
        if (component.is_object() && component.value("type", std::string()) == pType) return true;
    return false;
}

// Returns the first child of that name. The pointer leads into pNode's own tree and is valid while
// that tree lives unchanged.
const nlohmann::json* NamedChild(const nlohmann::json& pNode, const std::string& pName) {
    auto children = pNode.find("children");
    if (children == pNode.end() || !children->is_array()) return nullptr;
    for (const auto& child : *children)
        if (child.is_object() && child.value("name", std::string()) == pName) return &child;
    return nullptr;
}

// The erasable parts of an erase level object (Gob_Idle/Ctn_ErasableParts); none when its root has no
// LevelErasePart.
std::optional<size_t> ErasablePartCount(const nlohmann::json& pTree) {
    if (!pTree.is_object() || !HasComponent(pTree, "LevelErasePart")) return std::nullopt;
    const nlohmann::json* idle = NamedChild(pTree, "Gob_Idle");
    const nlohmann::json* container = idle ? NamedChild(*idle, "Ctn_ErasableParts") : nullptr;
    size_t count = 0;
    if (container)
        for (const auto& part : container->value("children", nlohmann::json::array()))
            count += part.is_object() && HasComponent(part, "ErasablePicture");
    // The bool adds 1 for a child that has the component and 0 for any other.
    return count;
}
} // namespace

std::vector<std::string> RiddleProblems(const std::string& pColumn, const std::string& pText) {
    if (pText.empty()) return {"riddle " + pColumn + " is empty"};
    // The size is in bytes, not characters: a Japanese character usually takes 3 bytes in UTF-8. A
    // text of exactly the limit passes.
    if (pText.size() > engine::kMaxTextBytes)
        return {"riddle " + pColumn + " is " + std::to_string(pText.size()) + " bytes, more than " +
                std::to_string(engine::kMaxTextBytes)};
    return {};
}

std::vector<std::string> PictureProblems(const std::string& pPath) {
    // Resolving comes first so that a missing file is told apart from one that exists but does not
    // load.
    if (!engine::Resources::Resolve(pPath)) return {"picture " + pPath + " is missing"};
    if (!engine::Sprite::Load(pPath)) return {"picture " + pPath + " cannot be read"};
    return {};
}

std::vector<std::string> EraseLevelContentProblems(int pLevelId) {
    std::vector<std::string> problems;
    auto add = [&](std::vector<std::string> pMore) { problems.insert(problems.end(), pMore.begin(), pMore.end()); };
    const TableLevel* table = TableLevel::Instance();
    if (!table) {
        problems.push_back("the level table " + TableLevel::ResourcePath() + " is missing or cannot be read");
    } else if (const DataLevel* row = table->GetData(std::to_string(pLevelId)); !row) {
        problems.push_back("no riddle row in " + TableLevel::ResourcePath());
    } else {
        // The table's row is const and shared, so the visitor runs over a copy.
        DataLevel copy = *row;
        TextColumns texts;
        copy.VisitFields(texts);
        for (const auto& [column, text] : texts.columns)
            add(RiddleProblems(column, text));
    }
    for (const char* picture : {"idle", "win"})
        add(PictureProblems(Const::Path::GetLevelPic(pLevelId, picture)));
    // A level object of its own that cannot be built would be played as the shared one, without its decoys.
    size_t parts = 1;
    const std::string own = Const::Path::GetEraseLevel(pLevelId);
    if (engine::Resources::Resolve(own)) {
        auto tree = engine::Resources::LoadJson(own);
        std::optional<size_t> counted = tree ? ErasablePartCount(*tree) : std::nullopt;
        if (!counted)
            problems.push_back("the level object " + own + " cannot be read or has no LevelErasePart");
        else
            parts = *counted;
    }
    for (size_t i = 0; i < parts; ++i)
        add(PictureProblems(Const::Path::GetLevelPic(pLevelId, LevelErasePart::PartPictureName(i))));
    return problems;
}

std::vector<std::string> DrawLevelContentProblems(int pLevelId) {
    const std::string path = Const::Path::GetDrawLevel(pLevelId);
    auto tree = engine::Resources::LoadJson(path);
    // Without a tree there is nothing to walk, so this is the one problem that ends the check
    // early.
    if (!tree) return {"the level object " + path + " is missing or cannot be read"};
    std::vector<std::string> problems;
    auto add = [&](std::vector<std::string> pMore) { problems.insert(problems.end(), pMore.begin(), pMore.end()); };
    // Set by a Text on an object named "TxtRiddle" anywhere in the tree. A RiddleText component
    // does not set it.
    bool riddle = false;
    ForEachNode(*tree, [&](const nlohmann::json& pNode) {
        const std::string name = pNode.value("name", std::string());
        auto components = pNode.find("components");
        if (components == pNode.end() || !components->is_array()) return;
        for (const auto& component : *components) {
            auto fields = component.is_object() ? component.find("fields") : component.end();
            // The object test must come before fields is used: for a component that is not an
            // object, fields is merely an end iterator.
            if (!component.is_object() || fields == component.end() || !fields->is_object()) continue;
            const std::string type = component.value("type", std::string());
            if (type == "RiddleText") {
                for (const char* language : {"mTextEN", "mTextCN", "mTextJA"}) {
                    auto text = fields->find(language);
                    // A language that is absent or not a string is passed on as an empty text and
                    // so reported as empty.
                    add(RiddleProblems(std::string("RiddleText ") + language,
                                       text != fields->end() && text->is_string() ? text->get<std::string>() : ""));
                }
                continue;
            }
            // This applies to any component with a sprite field except RiddleText, which has left
            // the loop body above. An empty sprite name is skipped.
            if (auto sprite = fields->find("sprite");
                sprite != fields->end() && sprite->is_string() && !sprite->get<std::string>().empty())
                add(PictureProblems(sprite->get<std::string>()));
            if (type != "Text") continue;
            auto text = fields->find("text");
            std::string content = text != fields->end() && text->is_string() ? text->get<std::string>() : "";
            if (name == "TxtRiddle") {
                riddle = true;
                add(RiddleProblems(name, content));
            } else if (content.size() > engine::kMaxTextBytes) {
                add(RiddleProblems(name, content));
            }
        }
    });
    if (!riddle) problems.push_back("no riddle text (an object \"TxtRiddle\" with a Text)");
    return problems;
}
