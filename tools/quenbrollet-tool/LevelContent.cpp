#include "quenbrollet-tool/LevelContent.h"

#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextLayout.h"
#include "foundation/Const.h"
#include "foundation/TableLevel.h"

namespace {
// Collects the text columns of a table row by name.
struct TextColumns {
    std::vector<std::pair<std::string, std::string>> columns;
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
} // namespace

std::vector<std::string> RiddleProblems(const std::string& pColumn, const std::string& pText) {
    if (pText.empty()) return {"riddle " + pColumn + " is empty"};
    if (pText.size() > engine::kMaxTextBytes)
        return {"riddle " + pColumn + " is " + std::to_string(pText.size()) + " bytes, more than " +
                std::to_string(engine::kMaxTextBytes)};
    return {};
}

std::vector<std::string> PictureProblems(const std::string& pPath) {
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
        DataLevel copy = *row;
        TextColumns texts;
        copy.VisitFields(texts);
        for (const auto& [column, text] : texts.columns)
            add(RiddleProblems(column, text));
    }
    for (const char* picture : {"idle", "win", "erase1"})
        add(PictureProblems(Const::Path::GetLevelPic(pLevelId, picture)));
    return problems;
}

std::vector<std::string> DrawLevelContentProblems(int pLevelId) {
    const std::string path = Const::Path::GetDrawLevel(pLevelId);
    auto tree = engine::Resources::LoadJson(path);
    if (!tree) return {"the level object " + path + " is missing or cannot be read"};
    std::vector<std::string> problems;
    auto add = [&](std::vector<std::string> pMore) { problems.insert(problems.end(), pMore.begin(), pMore.end()); };
    bool riddle = false;
    ForEachNode(*tree, [&](const nlohmann::json& pNode) {
        const std::string name = pNode.value("name", std::string());
        auto components = pNode.find("components");
        if (components == pNode.end() || !components->is_array()) return;
        for (const auto& component : *components) {
            auto fields = component.is_object() ? component.find("fields") : component.end();
            if (!component.is_object() || fields == component.end() || !fields->is_object()) continue;
            const std::string type = component.value("type", std::string());
            if (type == "RiddleText") {
                for (const char* language : {"mTextEN", "mTextCN", "mTextJA"}) {
                    auto text = fields->find(language);
                    add(RiddleProblems(std::string("RiddleText ") + language,
                                       text != fields->end() && text->is_string() ? text->get<std::string>() : ""));
                }
                continue;
            }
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
