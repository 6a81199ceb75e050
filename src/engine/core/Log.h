// Engine log: information, warning and error lines on stderr, with an optional listener for tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view pText);
    static void Warning(std::string_view pText);
    static void Error(std::string_view pText);
    static void Write(LogLevel pLevel, std::string_view pText);

    // One extra receiver of every line (tests capture the log with it); empty to remove.
    static void SetListener(Listener pListener);
    // Silences stderr output (the listener still receives lines).
    static void SetQuiet(bool pQuiet);

    static const char* Prefix(LogLevel pLevel);
};

} // namespace engine
