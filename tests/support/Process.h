// Runs a program to completion and captures its exit code and output (for end-to-end tests).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

ProcessResult RunProcess(const std::string& pProgram, const std::vector<std::string>& pArgs);
// Runs a shell line; returns its standard output and sets pExitCode (-1 when it did not exit normally).
std::string RunShell(const std::string& pCommand, int& pExitCode);
