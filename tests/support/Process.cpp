/*
 * Runs other programs to completion and hands back their output and exit code. RunProcess executes
 * a binary directly with an argument list, while RunShell passes one command line to the shell.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

ProcessResult RunProcess(const std::string& pProgram, const std::vector<std::string>& pArgs) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(pProgram.c_str()));
        for (auto& a : pArgs)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(pProgram.c_str(), argv.data());
        // A program that cannot be executed shows up as exit code 127.
        _exit(127);
    }
    // The parent must drop its write end, or read would never report the end of the output.
    close(pipeFds[1]);
    ProcessResult result;
    char buffer[4096];
    ssize_t n;
    // Reading to the end comes before waitpid: a child that fills the pipe blocks until someone
    // drains it.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal maps as in a shell, so SIGKILL (9) gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Captures stdout alone unless the command redirects stderr. pExitCode is -1 if popen fails or the
// shell does not exit normally.
std::string RunShell(const std::string& pCommand, int& pExitCode) {
    std::string output;
    FILE* pipe = popen(pCommand.c_str(), "r");
    if (!pipe) {
        pExitCode = -1;
        return output;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    int status = pclose(pipe);
    pExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}
