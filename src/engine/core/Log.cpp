/*
 * Sends each message to stderr and then to one optional listener, with a mutex guarding the
 * listener and the quiet flag.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex gLogMutex;
Log::Listener gListener;
bool gQuiet = false;
} // namespace

const char* Log::Prefix(LogLevel pLevel) {
    switch (pLevel) {
    case LogLevel::Info:
        return "[Info] ";
    case LogLevel::Warning:
        return "[Warning] ";
    case LogLevel::Error:
        return "[Error] ";
    }
    return "";
}

void Log::Info(std::string_view pText) { Write(LogLevel::Info, pText); }
void Log::Warning(std::string_view pText) { Write(LogLevel::Warning, pText); }
void Log::Error(std::string_view pText) { Write(LogLevel::Error, pText); }

void Log::Write(LogLevel pLevel, std::string_view pText) {
    Listener listener;
    {
        std::lock_guard lock(gLogMutex);
        // The length is passed explicitly because a string_view need not end in a null. Quiet
        // silences only stderr; the listener still gets the message.
        if (!gQuiet) { std::fprintf(stderr, "%s%.*s\n", Prefix(pLevel), static_cast<int>(pText.size()), pText.data()); }
        listener = gListener;
    }
    // Called on a copy after the lock is released, so a listener may itself log or replace the
    // listener without deadlocking.
    if (listener) listener(pLevel, pText);
}

void Log::SetListener(Listener pListener) {
    std::lock_guard lock(gLogMutex);
    gListener = std::move(pListener);
}

void Log::SetQuiet(bool pQuiet) {
    std::lock_guard lock(gLogMutex);
    gQuiet = pQuiet;
}

} // namespace engine
