// Test access to the embedded JVM and the stand-in SDK's control class.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Starts the test VM once per process (-Xcheck:jni, -Xrs, the built jars); false when it cannot start.
bool StartTestJvm();

// One call the stand-in SDK received: method, then (Java type, value) per argument.
struct RecordedCall {
    std::string method;
    std::vector<std::pair<std::string, std::string>> args;
};

namespace StandIn {
void Reset();
void DelaysZero();
void SetOrganic(bool pOrganic);
void FailNext(const std::string& pMethod, int pCode);
void ThrowNext(const std::string& pMethod);
// Waits for the SDK thread's due tasks.
void Settle();
std::vector<RecordedCall> Calls();
void ClearCalls();
// Fires a receiver method from a new Java thread and waits for it; "" or the error.
std::string Fire(const std::string& pTarget, const std::string& pMethod, const std::string& pArgs = "");
} // namespace StandIn
