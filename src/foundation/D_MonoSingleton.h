// Component singleton created on first use and kept across scene loads.
#pragma once

#include "foundation/OnDemandSingleton.h"

template <class T> class D_MonoSingleton : public detail::OnDemandSingleton<T, detail::kMonoSingletonPrefix> {};
