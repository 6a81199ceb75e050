// Haptic feedback under the player's vibration switch: SDK vibrations by strength, or the device default.
#pragma once

#include "foundation/VibrateType.h"

class VibrateManager {
public:
    static VibrateManager* Instance();
    // Drops the instance so the next access starts fresh (tests).
    static void ResetInstance();

    void SetVibrateOn(bool pIsOn) { mIsVibrateOn = pIsOn; }
    bool IsVibrateOn() const { return mIsVibrateOn; }
    // Asks the SDK to vibrate with the strength and intensity, when vibration is on.
    void Vibrate(VibrateType pType, float pIntensity);
    // The device's default vibration, when vibration is on.
    void Shake();

private:
    bool mIsVibrateOn = true;
};
