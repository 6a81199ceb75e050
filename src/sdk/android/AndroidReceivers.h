// The game's receiver objects on the Java side: glue classes implementing the SDK's callback interfaces whose
// methods are native and forward to the C++ receivers (each hands its step to the main-thread queue).
#pragma once

#include "engine/java/JavaInterop.h"

namespace AndroidReceivers {

// The Java interfaces the receivers implement, as parameter types.
inline constexpr const char* kAdCallback = "com/orvik/orv/idal/IORVAdCallback";
inline constexpr const char* kRewardCallback = "com/orvik/orv/idal/IORVRewardADCallback";
inline constexpr const char* kProxyCallback = "com/orvik/orv/idal/IORVProxyCallback";
inline constexpr const char* kCommonCallback = "com/orvik/orv/idal/ORVCalllback";
inline constexpr const char* kUserSourceCallback = "com/orvik/orv/idal/UserSourceCallback";
inline constexpr const char* kUserSourceWithTypeCallback = "com/orvik/orv/idal/UserSourceCallbackWithType";

// The glue class that anchors the class loader of adopted VMs.
inline constexpr const char* kGlueClass = "quenbrollet/orv/AndroidGlue";

// Binds the native methods of every glue class (once per process); false (logged) when a class is missing.
bool RegisterNatives();

// A new Java receiver of the glue class for the C++ receiver named (e.g. "AndroidBannerADORVAdCallback");
// empty (logged) when it cannot be made.
engine::java::GlobalRef NewReceiver(const char* pReceiverName);

} // namespace AndroidReceivers
