// Registers the SDK bridges this program contains and applies the --sdk choice.
#pragma once

#include <string>

// Idempotent; called before the first SDK call of the process.
void RegisterSdkBridges();

// Chooses the bridge by name (the --sdk option). Answers 0 when chosen, else the exit code with the error line
// in pError: 64 for an unknown name, 2 for a bridge this build does not contain.
int ChooseSdkBridge(const std::string& pName, std::string& pError);
