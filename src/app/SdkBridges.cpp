#include "app/SdkBridges.h"

#include <memory>

#include "sdk/ORVNativeInterface.h"
#include "sdk/ORVNativeInterfaceDefault.h"
#include "sdk/desktop/ORVNativeInterfaceDesktop.h"

void RegisterSdkBridges() {
    if (!ORVNativeInterface::IsRegistered(ORVNativeInterfaceDesktop::kBridgeName))
        ORVNativeInterfaceDesktop::Register();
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
