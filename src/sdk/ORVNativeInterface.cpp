/*
 * Keeps a registry of named bridge factories and creates the selected one lazily on the first
 * Instance() call. Registering or selecting a bridge changes only the registry, so an existing
 * instance stays in use until ResetInstance. The base listener setters store their callbacks in
 * ORVSDKCallback's static fields, not in the bridge, which is why a reset clears those too.
 */
#include "sdk/ORVNativeInterface.h"

#include "engine/core/Log.h"
#include "sdk/ORVNativeInterfaceDefault.h"
#include "sdk/ORVSDKCallback.h"

namespace {

struct BridgeEntry {
    ORVNativeInterface::Factory factory;
    std::string notBuiltReason;
};

// The transparent std::less<> lets find take a string_view without building a std::string.
struct Registry {
    std::map<std::string, BridgeEntry, std::less<>> bridges;
    std::string selected = ORVNativeInterface::kDefaultBridgeName;
    std::unique_ptr<ORVNativeInterface> instance;

    // The initial selection, "desktop", is not added here; RegisterBridge must supply it before
    // the first Instance(), or the default bridge answers.
    Registry() {
        bridges["default"] = {[] { return std::make_unique<ORVNativeInterfaceDefault>(); }, {}};
        bridges["android"] = {nullptr, "the Android bridge needs the Android build; this build has none"};
    }
};

// A function-local static is built on first use, so registering from another file's static
// initialiser works.
Registry& TheRegistry() {
    static Registry sRegistry;
    return sRegistry;
}

} // namespace

ORVNativeInterface& ORVNativeInterface::Instance() {
    Registry& registry = TheRegistry();
    if (!registry.instance) {
        auto it = registry.bridges.find(registry.selected);
        if (it != registry.bridges.end() && it->second.factory) {
            registry.instance = it->second.factory();
        } else {
            engine::Log::Error("SDK bridge '" + registry.selected +
                               "' is not available in this build; answering with the default bridge");
            // The fallback is stored like a chosen bridge: registering the missing name later has
            // no effect until ResetInstance.
            registry.instance = std::make_unique<ORVNativeInterfaceDefault>();
        }
    }
    return *registry.instance;
}

bool ORVNativeInterface::HasInstance() { return TheRegistry().instance != nullptr; }

void ORVNativeInterface::ResetInstance() {
    TheRegistry().instance.reset();
    ORVSDKCallback::Clear();
}

void ORVNativeInterface::RegisterBridge(const std::string& pName, Factory pFactory, std::string pNotBuiltReason) {
    TheRegistry().bridges[pName] = {std::move(pFactory), std::move(pNotBuiltReason)};
}

bool ORVNativeInterface::IsRegistered(std::string_view pName) {
    return TheRegistry().bridges.find(pName) != TheRegistry().bridges.end();
}

ORVNativeInterface::Choice ORVNativeInterface::SelectBridge(std::string_view pName, std::string* pError) {
    Registry& registry = TheRegistry();
    auto it = registry.bridges.find(pName);
    if (it == registry.bridges.end()) {
        if (pError) {
            std::string names;
            // Names are listed in the map's sorted order, for example "android, default".
            for (auto& [name, entry] : registry.bridges)
                names += (names.empty() ? "" : ", ") + name;
            *pError = "unknown SDK bridge '" + std::string(pName) + "' (one of: " + names + ")";
        }
        return Choice::Unknown;
    }
    if (!it->second.factory) {
        if (pError) *pError = "SDK bridge '" + std::string(pName) + "': " + it->second.notBuiltReason;
        return Choice::NotBuilt;
    }
    registry.selected = std::string(pName);
    return Choice::Ready;
}

const std::string& ORVNativeInterface::SelectedBridge() { return TheRegistry().selected; }

void ORVNativeInterface::ResetSelection() { TheRegistry().selected = kDefaultBridgeName; }

void ORVNativeInterface::Init(std::function<void()> pInitCallback) {
    // Stored before the virtual call, so a bridge that reacts inside SetEngineSDKVersion already
    // finds the callback.
    ORVSDKCallback::mInitCallback = std::move(pInitCallback);
    SetEngineSDKVersion(EngineSDKVersion);
}

void ORVNativeInterface::SetGameFocusListener(std::function<void(bool)> pCallback) {
    ORVSDKCallback::mGameFocusCallback = std::move(pCallback);
}

void ORVNativeInterface::SetRewardClickListener(std::function<void()> pCallback) {
    ORVSDKCallback::mRewardClickCallback = std::move(pCallback);
}
