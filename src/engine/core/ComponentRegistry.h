// Component types by declared name, so that level files can name the components they hold.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T> static void Register() {
        Add(std::string(T::kTypeName), [] { return std::make_unique<T>(); });
    }
    static void Add(const std::string& pTypeName, Factory pFactory);
    // A new component of that type, or nullptr when the name is unknown.
    static std::unique_ptr<Component> Create(std::string_view pTypeName);
    static bool Has(std::string_view pTypeName);

private:
    static std::map<std::string, Factory, std::less<>>& Factories();
};

} // namespace engine
