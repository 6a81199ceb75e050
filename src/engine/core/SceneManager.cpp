/*
 * Maps scene names to builder callbacks and loads in a fixed order: unloading listeners,
 * destruction of old objects, builder, loaded listeners. LoadScene only records a name, the last
 * request winning, and ProcessPendingLoad carries it out.
 */
#include "engine/core/SceneManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void SceneManager::Register(const std::string& pName, Builder pBuilder) { mBuilders[pName] = std::move(pBuilder); }

bool SceneManager::Has(const std::string& pName) const { return mBuilders.count(pName) != 0; }

void SceneManager::LoadScene(const std::string& pName) {
    if (!Has(pName)) throw std::invalid_argument("unknown scene: " + pName);
    mPending = pName;
}

void SceneManager::LoadSceneNow(const std::string& pName) {
    auto it = mBuilders.find(pName);
    if (it == mBuilders.end()) throw std::invalid_argument("unknown scene: " + pName);
    // Cleared first, so a LoadScene made by the builder or a listener survives for the next
    // ProcessPendingLoad.
    mPending.reset();
    for (auto& listener : mUnloadingListeners)
        listener();
    mWorld.DestroySceneObjects();
    mActive = pName;
    ++mLoadCount;
    Log::Info("Scene loaded: " + pName);
    it->second();
    for (auto& listener : mListeners)
        listener(pName);
}

void SceneManager::ProcessPendingLoad() {
    if (!mPending) return;
    // Copied because LoadSceneNow resets mPending while still using the name.
    std::string name = *mPending;
    LoadSceneNow(name);
}

} // namespace engine
