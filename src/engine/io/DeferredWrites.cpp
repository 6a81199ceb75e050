#include "engine/io/DeferredWrites.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/SaveFileStore.h"
#include "engine/io/SettingsStore.h"

namespace engine {

DeferredWrites::DeferredWrites() {
    SaveFileStore::DeferWrites(true);
    SettingsStore::DeferWrites(true);
}

DeferredWrites::~DeferredWrites() {
    if (mEnded) return;
    SettingsStore::DeferWrites(false);
    try {
        SaveFileStore::DeferWrites(false);
    } catch (const std::exception& e) { Log::Error(std::string("Save file cannot be written: ") + e.what()); }
}

void DeferredWrites::End() {
    mEnded = true;
    SettingsStore::DeferWrites(false);
    SaveFileStore::DeferWrites(false);
}

} // namespace engine
