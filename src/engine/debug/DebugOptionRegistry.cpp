/*
 * Builds option descriptions of three kinds, each filling only the callbacks for its kind, and
 * stores them in named groups in order of registration for lookup and listing.
 */
#include "engine/debug/DebugOptionRegistry.h"

#include <algorithm>

namespace engine {

DebugOption DebugOption::Int(std::string pName, std::function<int()> pGet, std::function<void(int)> pSet) {
    DebugOption option;
    option.name = std::move(pName);
    option.kind = Kind::Int;
    option.getInt = std::move(pGet);
    option.setInt = std::move(pSet);
    return option;
}

DebugOption DebugOption::Bool(std::string pName, std::function<bool()> pGet, std::function<void(bool)> pSet) {
    DebugOption option;
    option.name = std::move(pName);
    option.kind = Kind::Bool;
    option.getBool = std::move(pGet);
    option.setBool = std::move(pSet);
    return option;
}

DebugOption DebugOption::Action(std::string pName, std::function<void()> pAction) {
    DebugOption option;
    option.name = std::move(pName);
    option.kind = Kind::Action;
    option.action = std::move(pAction);
    return option;
}

// Registering a known group name replaces that whole group in place, keeping its position but none
// of its old options; a new name goes to the end.
void DebugOptionRegistry::Register(DebugOptionGroup pGroup) {
    auto same = std::find_if(mGroups.begin(), mGroups.end(), [&](auto& g) { return g.name == pGroup.name; });
    if (same != mGroups.end())
        *same = std::move(pGroup);
    else
        mGroups.push_back(std::move(pGroup));
}

// The first match in group order wins. The pointer refers into the stored vectors, so a later
// Register can invalidate it.
const DebugOption* DebugOptionRegistry::Find(const std::string& pName) const {
    for (const auto& group : mGroups)
        for (const auto& option : group.options)
            if (option.name == pName) return &option;
    return nullptr;
}

// Names are joined without separators, which suffices for collecting the characters a font needs.
std::string DebugOptionRegistry::AllLabels() const {
    std::string labels;
    for (const auto& group : mGroups) {
        labels += group.name;
        for (const auto& option : group.options)
            labels += option.name;
    }
    return labels;
}

} // namespace engine
