// Device tools reached through the SDK facade: vibration.
#pragma once

class NativeTool {
public:
    // Vibrates with a strength (VibrateType's value) and an intensity.
    static void Shake(int pType, float pIntensity);
};
