/*
 * Turns deferral on in both stores when a scope opens and off when it closes, the save file first.
 * End lets an error of the save file through, while the destructor logs it, since a destructor
 * must not throw.
 */
#include "engine/io/DeferredWrites.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/BackgroundWrites.h"
#include "engine/io/SaveFileStore.h"
#include "engine/io/SettingsStore.h"

namespace engine {

DeferredWrites::DeferredWrites() {
    SaveFileStore::DeferWrites(true);
    SettingsStore::DeferWrites(true);
}

DeferredWrites::~DeferredWrites() {
    if (mEnded) return;
    try {
        SaveFileStore::DeferWrites(false);
    } catch (const std::exception& e) { Log::Error(std::string("Save file cannot be written: ") + e.what()); }
    SettingsStore::DeferWrites(false);
}

void DeferredWrites::End() {
    // Set before anything can throw, so the destructor does not turn deferral off a second time.
    mEnded = true;
    try {
        SaveFileStore::DeferWrites(false);
    } catch (...) {
        SettingsStore::DeferWrites(false);
        throw;
    }
    SettingsStore::DeferWrites(false);
}

void DeferredWrites::Flush() { BackgroundWrites::Flush(); }

} // namespace engine
