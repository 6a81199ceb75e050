// Frame time of the running engine: scaled and unscaled delta, time scale, frame count.
#pragma once

namespace engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float pScale);
    static float SinceStart();            // scaled seconds since the engine started
    static float UnscaledSinceStart();    // unscaled seconds since the engine started
    static double RealtimeSinceStartup(); // the clock's own seconds
    static long FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int pFrameRate);
};

struct FrameTime {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    long frameCount = 0;
    int targetFrameRate = 60;
};

} // namespace engine
