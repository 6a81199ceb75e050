// Device tools reached through the SDK facade: vibration and sharing.
#pragma once

#include <functional>
#include <string>

class NativeTool {
public:
    // Vibrates with a type (VibrateType's value) and an intensity.
    static void Shake(int pType, float pIntensity);
    // Shares the text; the result callback is kept, no result is reported back.
    static void Share(const std::string& pContent, std::function<void(bool)> pResultDel);

    inline static std::function<void(bool)> mShareResultDel;
};
