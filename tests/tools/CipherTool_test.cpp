// quenbrollet-tool encrypt and decrypt: known answers, round trips through a pipe, and a clean failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "support/Process.h"

namespace {} // namespace

// Runs the built tool through shell pipes and compares its output and exit codes for both ciphers.
TEST(CipherTool, EncryptsAndDecryptsStandardInput) {
    std::string tool = QB_TOOL_BINARY;
    int code = 0;
    EXPECT_EQ(RunShell("printf 'Hello, world!' | " + tool + " encrypt --cipher aes", code),
              "fC860I5ZIZpA+C0b7FWsznp0wt20rGu4B/dNSggNzW0=\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(RunShell("printf save | " + tool + " encrypt --cipher des", code), "62-63-00-9F-88-74-CC-CB\n");
    // The é takes two bytes in UTF-8, so this covers text beyond ASCII; decrypt adds no newline,
    // unlike encrypt.
    EXPECT_EQ(
        RunShell("printf 'save data é' | " + tool + " encrypt --cipher des | " + tool + " decrypt --cipher des", code),
        "save data é");
    EXPECT_EQ(RunShell("echo not-base64 | " + tool + " decrypt --cipher aes 2>/dev/null", code), "");
    // Undecodable input exits with 1, an unsupported cipher name with 64.
    EXPECT_EQ(code, 1);
    RunShell("printf x | " + tool + " encrypt --cipher rot13 2>/dev/null", code);
    EXPECT_EQ(code, 64);
}
