/*
 * Puts both kinds of vibration behind one switch, held by a single instance that is built on first
 * access.
 */
#include "foundation/VibrateManager.h"

#include <memory>

#include "engine/io/DeviceServices.h"
#include "foundation/SdkPort.h"

namespace {
std::unique_ptr<VibrateManager>& Slot() {
    static std::unique_ptr<VibrateManager> sInstance;
    return sInstance;
}
} // namespace

VibrateManager* VibrateManager::Instance() {
    if (!Slot()) Slot() = std::make_unique<VibrateManager>();
    return Slot().get();
}

// Pointers from earlier Instance calls dangle after this, and the next instance starts with
// vibration on until SetVibrateOn is called.
void VibrateManager::ResetInstance() { Slot().reset(); }

void VibrateManager::Vibrate(VibrateType pType, float pIntensity) {
    if (mIsVibrateOn) SdkPort::Get().Shake(static_cast<int>(pType), pIntensity);
}

void VibrateManager::Shake() {
    if (mIsVibrateOn) engine::DeviceServices::Vibrate();
}
