// The server's command line: commands, values and usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerOptions.h"

namespace {
// Puts a program name in front to fill argv[0], then passes pointers into the strings of pArgs.
// The insert comes first because it can move the strings and leave earlier pointers dangling.
// pArgs is a by-value copy, so data() gives the writable char* that argv needs.
std::optional<rewardserver::ServerOptions> Parse(std::vector<std::string> pArgs, std::string& pError) {
    pArgs.insert(pArgs.begin(), "quenbrollet-server");
    std::vector<char*> argv;
    for (auto& arg : pArgs)
        argv.push_back(arg.data());
    return rewardserver::ParseServerOptions(static_cast<int>(argv.size()), argv.data(), pError);
}
} // namespace

TEST(ServerOptions, CommandsAndValues) {
    using Command = rewardserver::ServerOptions::Command;
    std::string error;
    auto help = Parse({"--help"}, error);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->command, Command::Help);

    auto serve = Parse({"--listen", "127.0.0.1:0", "--port-file", "p.txt", "--db", "sqlite:/tmp/x.db"}, error);
    ASSERT_TRUE(serve) << error;
    EXPECT_EQ(serve->command, Command::Serve);
    // Port 0 is accepted, unlike the 70000 below, which is past the 16-bit limit of 65535.
    EXPECT_EQ(serve->port, 0);
    EXPECT_EQ(serve->portFile, "p.txt");

    auto queue = Parse({"serve-queue", "--count", "3"}, error);
    ASSERT_TRUE(queue) << error;
    EXPECT_EQ(queue->command, Command::ServeQueue);
    EXPECT_EQ(queue->serveCount, 3);
}

TEST(ServerOptions, UsageErrorsNameTheOption) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--listen"}, "--listen needs a value"},
        {{"--listen", "127.0.0.1"}, "--listen must be ADDRESS:PORT"},
        {{"--listen", "127.0.0.1:70000"}, "--listen has a bad port"},
        {{"--threads", "0"}, "--threads must be between 1 and 1024"},
        {{"--count", "2"}, "--count"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.args[0];
        // A substring match: the last row asks just for the option's name somewhere in the
        // message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
