// The server's log: one timestamped line per event on standard error. Never given uids, bodies or save data.
#pragma once

#include <string_view>

namespace rewardserver {

class ServerLog {
public:
    static void Info(std::string_view pText);
    static void Warning(std::string_view pText);
    static void Error(std::string_view pText);
};

} // namespace rewardserver
