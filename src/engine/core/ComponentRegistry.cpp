/*
 * Maps type names to factories in one table shared by the whole program.
 */
#include "engine/core/ComponentRegistry.h"

namespace engine {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& ComponentRegistry::Factories() {
    // Built on first use, so registrations made during static initialisation find it ready
    // whatever their order.
    static std::map<std::string, Factory, std::less<>> sFactories;
    return sFactories;
}

void ComponentRegistry::Add(const std::string& pTypeName, Factory pFactory) {
    // Registering a name again replaces its earlier factory.
    Factories()[pTypeName] = std::move(pFactory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view pTypeName) {
    auto it = Factories().find(pTypeName);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view pTypeName) { return Factories().find(pTypeName) != Factories().end(); }

} // namespace engine
