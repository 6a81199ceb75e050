// Registration of the "android" SDK bridge and, off the device, the Java VM it runs in.
#pragma once

#include <filesystem>
#include <vector>

// Registers the "android" bridge. Its factory starts a Java VM when none runs yet (on the desktop), with the
// bridge's jars as class path, and throws AndroidBridgeError when there is no Java runtime or no SDK.
void RegisterAndroidBridge();

// The jars the VM gets: $QB_JAVA_CLASS_PATH (':'-separated) when set, else every jar in java/ beside the
// program, else in share/quenbrollet/java/ of the installation.
std::vector<std::filesystem::path> AndroidClassPath();
