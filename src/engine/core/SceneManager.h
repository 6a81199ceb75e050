// Scenes by name: registered builders, single-scene loads deferred to the end of the frame.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

class SceneManager {
public:
    using Builder = std::function<void()>;
    using LoadedListener = std::function<void(const std::string&)>;

    explicit SceneManager(World& pWorld) : mWorld(pWorld) {}

    void Register(const std::string& pName, Builder pBuilder);
    bool Has(const std::string& pName) const;
    // Requests a single-scene load; it happens at the end of the current frame.
    void LoadScene(const std::string& pName);
    // Loads at once (boot, tests): destroys the old scene's objects, then builds the new one.
    void LoadSceneNow(const std::string& pName);
    const std::string& ActiveScene() const { return mActive; }
    bool LoadPending() const { return mPending.has_value(); }
    int LoadCount() const { return mLoadCount; }
    void AddLoadedListener(LoadedListener pListener) { mListeners.push_back(std::move(pListener)); }
    // Called at each load before the old scene's objects are destroyed.
    void AddUnloadingListener(std::function<void()> pListener) { mUnloadingListeners.push_back(std::move(pListener)); }

    // Frame phase: performs a requested load.
    void ProcessPendingLoad();

private:
    World& mWorld;
    std::map<std::string, Builder> mBuilders;
    std::optional<std::string> mPending;
    std::string mActive;
    int mLoadCount = 0;
    std::vector<LoadedListener> mListeners;
    std::vector<std::function<void()>> mUnloadingListeners;
};

} // namespace engine
