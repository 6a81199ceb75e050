// quenbrollet-tool encrypt and decrypt: known answers, round trips through a pipe, and a clean failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace {
// Runs a shell line and returns its standard output and exit code.
std::string RunShell(const std::string& pCommand, int& pExitCode) {
    std::string output;
    FILE* pipe = popen(pCommand.c_str(), "r");
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    int status = pclose(pipe);
    pExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}
} // namespace

TEST(CipherTool, EncryptsAndDecryptsStandardInput) {
    std::string tool = QB_TOOL_BINARY;
    int code = 0;
    EXPECT_EQ(RunShell("printf 'Hello, world!' | " + tool + " encrypt --cipher aes", code),
              "fC860I5ZIZpA+C0b7FWsznp0wt20rGu4B/dNSggNzW0=\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(RunShell("printf save | " + tool + " encrypt --cipher des", code), "62-63-00-9F-88-74-CC-CB\n");
    EXPECT_EQ(
        RunShell("printf 'save data é' | " + tool + " encrypt --cipher des | " + tool + " decrypt --cipher des", code),
        "save data é");
    EXPECT_EQ(RunShell("echo not-base64 | " + tool + " decrypt --cipher aes 2>/dev/null", code), "");
    EXPECT_EQ(code, 1);
    RunShell("printf x | " + tool + " encrypt --cipher rot13 2>/dev/null", code);
    EXPECT_EQ(code, 64);
}
