#include "app/GameApp.h"

#include "engine/core/Engine.h"

int RunGameApp(int, char**) {
    engine::Engine engine;
    engine.RunFrames(1);
    return 0;
}
