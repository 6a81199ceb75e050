// Component singleton placed in a scene: lives and dies with it; a second instance destroys itself.
#pragma once

#include "foundation/PlacedSingleton.h"

// Instance is nullptr outside the scene that holds it.
template <class T> class S_MonoSingleton : public detail::PlacedSingleton<T, false> {};
