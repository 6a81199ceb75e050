/*
 * Registers a factory that makes the "android" bridge and, when no Java VM runs yet, first starts
 * one in this process. The class path comes from an environment variable or from directories
 * placed relative to the executable, and an empty one ends the attempt with an exception. With a
 * VM already running, the whole start block is skipped, so neither the class path nor the extra
 * options are read.
 */
#include "sdk/android/AndroidBridge.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/java/JavaVm.h"
#include "sdk/android/ORVNativeInterfaceAndroid.h"

namespace {

std::vector<std::filesystem::path> JarsIn(const std::filesystem::path& pDir) {
    std::vector<std::filesystem::path> jars;
    std::error_code ec;
    // With the error code, a missing directory gives an empty list instead of an exception.
    for (auto& entry : std::filesystem::directory_iterator(pDir, ec))
        if (entry.path().extension() == ".jar") jars.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the class path order the same on each start.
    std::sort(jars.begin(), jars.end());
    return jars;
}

std::vector<std::string> Split(const std::string& pText, char pSeparator) {
    std::vector<std::string> parts;
    std::stringstream in(pText);
    std::string part;
    while (std::getline(in, part, pSeparator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

std::unique_ptr<ORVNativeInterface> CreateAndroidBridge() {
    if (!engine::java::JavaVm::IsRunning()) {
        engine::java::JvmOptions options;
        options.classPath = AndroidClassPath();
        if (options.classPath.empty())
            throw AndroidBridgeError("the bridge's jars were not found beside the program (java/) or installed");
        // The game keeps its own signal handling (SIGINT, SIGTERM).
        options.options.push_back("-Xrs");
        // Options are cut at each space with no quoting, so one option cannot contain a space.
        if (const char* extra = std::getenv("QB_JVM_OPTIONS"))
            for (auto& option : Split(extra, ' '))
                options.options.push_back(option);
        std::string error;
        if (!engine::java::JavaVm::Start(options, &error)) throw AndroidBridgeError(error);
    }
    return std::make_unique<ORVNativeInterfaceAndroid>();
}

} // namespace

std::vector<std::filesystem::path> AndroidClassPath() {
    std::vector<std::filesystem::path> jars;
    if (const char* explicitPath = std::getenv("QB_JAVA_CLASS_PATH")) {
        for (auto& part : Split(explicitPath, ':'))
            jars.emplace_back(part);
        // Returned even when empty: a variable that is set but blank does not fall back to the
        // directories.
        return jars;
    }
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return jars;
    jars = JarsIn(program.parent_path() / "java");
    // For /opt/game/bin/app this looks in /opt/game/share/quenbrollet/java, after
    // /opt/game/bin/java gave no jars.
    if (jars.empty()) jars = JarsIn(program.parent_path().parent_path() / "share" / "quenbrollet" / "java");
    return jars;
}

void RegisterAndroidBridge() { ORVNativeInterface::RegisterBridge("android", &CreateAndroidBridge); }
