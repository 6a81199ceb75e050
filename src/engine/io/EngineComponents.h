// Registers the platform's components by their declared names, for level files.
#pragma once

namespace engine {
void RegisterEngineComponents();
}
