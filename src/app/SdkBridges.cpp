#include "app/SdkBridges.h"

#include <memory>

#include "sdk/ORVNativeInterface.h"
#include "sdk/ORVNativeInterfaceDefault.h"

void RegisterSdkBridges() {
    // Until the desktop bridge library is in, the desktop game answers with the default bridge.
    if (!ORVNativeInterface::IsRegistered("desktop"))
        ORVNativeInterface::RegisterBridge("desktop", [] { return std::make_unique<ORVNativeInterfaceDefault>(); });
}

int ChooseSdkBridge(const std::string& pName, std::string& pError) {
    RegisterSdkBridges();
    switch (ORVNativeInterface::SelectBridge(pName, &pError)) {
    case ORVNativeInterface::Choice::Ready:
        return 0;
    case ORVNativeInterface::Choice::Unknown:
        return 64;
    case ORVNativeInterface::Choice::NotBuilt:
        return 2;
    }
    return 64;
}
