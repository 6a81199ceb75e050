// The debug console's option registry: named groups of int, bool and action options that the console lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// The console's own property-changed notification: the name of the option whose value changed.
using ConsolePropertyChanged = Event<const std::string&>;

// The platform's standard property-changed notification: an argument object carrying the name.
struct PropertyChangedEventArgs {
    std::string PropertyName;
};
using PropertyChangedEvent = Event<const PropertyChangedEventArgs&>;

struct DebugOption {
    enum class Kind { Int, Bool, Action };
    // The label the console shows; also the property name of change notifications.
    std::string name;
    Kind kind = Kind::Action;
    std::function<int()> getInt;
    std::function<void(int)> setInt;
    std::function<bool()> getBool;
    std::function<void(bool)> setBool;
    std::function<void()> action;

    static DebugOption Int(std::string pName, std::function<int()> pGet, std::function<void(int)> pSet);
    static DebugOption Bool(std::string pName, std::function<bool()> pGet, std::function<void(bool)> pSet);
    static DebugOption Action(std::string pName, std::function<void()> pAction);
};

struct DebugOptionGroup {
    std::string name;
    std::vector<DebugOption> options;
    // Raised by the group's owner when a value changed outside the console; may be none.
    ConsolePropertyChanged* changed = nullptr;
};

// Groups are listed in registration order; a group registered again under its name replaces the earlier one.
class DebugOptionRegistry {
public:
    void Register(DebugOptionGroup pGroup);
    void Clear() { mGroups.clear(); }
    const std::vector<DebugOptionGroup>& Groups() const { return mGroups; }
    const DebugOption* Find(const std::string& pName) const;
    // Every label, for the glyphs the console's font needs.
    std::string AllLabels() const;

private:
    std::vector<DebugOptionGroup> mGroups;
};

} // namespace engine
