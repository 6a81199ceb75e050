// Child-process control with fork/exec; the port file tells when the server listens.
#include "support/ServerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

namespace servertest {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "qb-server-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    fs::remove_all(mPath, error);
}

namespace {
// A file that is missing or cannot be opened gives an empty string, which the ServerProcess
// constructor takes as "no port yet".
std::string ReadFile(const std::string& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds argv before the fork from local copies, as execv wants writable char pointers and a null
// at the end. The child sends stdout and stderr to pOutputPath; the parent gets the pid and has to
// reap it.
pid_t Spawn(const std::vector<std::string>& pArgs, const std::string& pOutputPath) {
    std::vector<char*> argv;
    std::string binary = QB_SERVER_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> args = pArgs;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // Appending keeps the log of an earlier server that ran over the same data directory.
        int fd = open(pOutputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Blocks until the child ends. Both a failed wait and a death by signal give -1, while a binary
// that could not be executed gives 127 from Spawn.
int WaitExit(pid_t pPid) {
    int status = 0;
    if (waitpid(pPid, &status, 0) != pPid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

ServerProcess::ServerProcess(const std::string& pDataDir, std::vector<std::string> pExtraArgs) : mDataDir(pDataDir) {
    std::string portFile = pDataDir + "/port";
    // A port file left by an earlier run in this directory would be read at once as the new
    // server's port.
    fs::remove(portFile);
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--port-file", portFile, "--data-dir", pDataDir};
    // The extra arguments follow the defaults on the command line.
    args.insert(args.end(), pExtraArgs.begin(), pExtraArgs.end());
    mPid = Spawn(args, pDataDir + "/server.log");
    // The constructor does not throw when the server fails to come up: after an early exit or 10 s
    // without a port, mPort stays 0 and Started() is false. In the timeout case mPid is kept, so
    // the destructor still stops the child.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string text = ReadFile(portFile);
        if (!text.empty()) {
            mPort = std::atoi(text.c_str());
            return;
        }
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            // WNOHANG has just reaped the child, so its pid may be reused by the system; -1 keeps
            // Terminate and Kill from signalling it.
            mPid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ServerProcess::~ServerProcess() {
    if (mPid > 0) Terminate();
}

// Clears mPid once the child is reaped, so a second call, or one after Kill, returns -1 without
// sending a signal.
int ServerProcess::Terminate() {
    if (mPid <= 0) return -1;
    kill(mPid, SIGTERM);
    int code = WaitExit(mPid);
    mPid = -1;
    return code;
}

void ServerProcess::Kill() {
    if (mPid <= 0) return;
    kill(mPid, SIGKILL);
    WaitExit(mPid);
    mPid = -1;
}

std::string ServerProcess::LogText() const { return ReadFile(mDataDir + "/server.log"); }

int RunServerCommand(const std::vector<std::string>& pArgs, std::string& pOutput) {
    TempDir scratch;
    std::string outputPath = scratch.Path() + "/output";
    // WaitExit returns after the command has ended, so the output file is complete when read;
    // scratch removes it on return.
    int code = WaitExit(Spawn(pArgs, outputPath));
    pOutput = ReadFile(outputPath);
    return code;
}

RewardClient::RewardClient(int pPort, MMO::MMOCipherKeys pKeys) : mPort(pPort), mKeys(std::move(pKeys)) {}

RawReply RewardClient::Post(const std::string& pOperation, const std::string& pBody) const {
    httplib::Client client("127.0.0.1", mPort);
    client.set_read_timeout(10);
    auto result = client.Post(("/orvik/" + pOperation).c_str(), pBody, "application/json");
    // No HTTP answer at all becomes status 0, which Open turns into an exception like any status
    // other than 200.
    if (!result) return {};
    return {result->status, result->body};
}

RawReply RewardClient::Get(const std::string& pPath) const {
    httplib::Client client("127.0.0.1", mPort);
    auto result = client.Get(pPath.c_str());
    if (!result) return {};
    return {result->status, result->body};
}

std::vector<std::pair<std::string, std::string>> ReadAllFiles(const std::string& pDir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(pDir))
        if (entry.is_regular_file()) files.emplace_back(entry.path().string(), ReadFile(entry.path().string()));
    return files;
}

} // namespace servertest
