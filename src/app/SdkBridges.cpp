/*
 * Connects the program to its SDK bridges: registers them, selects one by name and starts it,
 * turning failures into exit codes or an error text.
 */
#include "app/SdkBridges.h"


#include "engine/core/ComponentRegistry.h"
#include "sdk/ORVNativeInterface.h"
#include "sdk/android/AndroidBridge.h"
#include "sdk/android/ORVAndroidCNHide.h"
#include "sdk/desktop/ORVNativeInterfaceDesktop.h"

void RegisterSdkBridges() {
    RegisterAndroidBridge();
    // Both the harness and ChooseSdkBridge call this, so the desktop bridge is added only once.
    if (!ORVNativeInterface::IsRegistered(ORVNativeInterfaceDesktop::kBridgeName))
        ORVNativeInterfaceDesktop::Register();
}

int ChooseSdkBridge(const std::string& pName, std::string& pError) {
    // RunGameApp may choose a bridge before any harness has registered them.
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

void RegisterSdkComponents() { engine::ComponentRegistry::Register<ORVAndroidCNHide>(); }

bool StartSdkBridge(std::string& pError) {
    try {
        // Asking for the instance starts the selected bridge; an exception becomes pError.
        ORVNativeInterface::Instance();
        return true;
    } catch (const std::exception& e) {
        pError = "SDK bridge '" + ORVNativeInterface::SelectedBridge() + "' cannot start: " + e.what();
        return false;
    }
}
