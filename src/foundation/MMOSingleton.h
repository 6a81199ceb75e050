// The reward module's own on-demand, scene-persistent component singleton.
#pragma once

#include "foundation/OnDemandSingleton.h"

namespace MMO {

template <class T> class MMOSingleton : public detail::OnDemandSingleton<T, detail::kMMOSingletonPrefix> {};

} // namespace MMO
