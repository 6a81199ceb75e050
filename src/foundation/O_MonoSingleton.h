// Component singleton placed in a scene, then kept across scene loads.
#pragma once

#include "foundation/PlacedSingleton.h"

template <class T> class O_MonoSingleton : public detail::PlacedSingleton<T, true> {};
