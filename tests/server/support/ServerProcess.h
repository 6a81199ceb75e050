// Runs quenbrollet-server as a child process on a free loopback port, and talks to it with the shared messages.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

#include "common/MMOEncrypt.h"
#include "common/MMORequests.h"
#include "common/MMOResponds.h"

namespace servertest {

// A fresh directory under the system's temporary folder, removed with its contents at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

class ServerProcess {
public:
    // Starts the server with its data directory, log (server.log inside it) and port file there.
    ServerProcess(const std::string& pDataDir, std::vector<std::string> pExtraArgs = {});
    ~ServerProcess();

    bool Started() const { return mPort > 0; }
    int Port() const { return mPort; }
    // SIGTERM, then the exit code (or -1 when it did not exit normally).
    int Terminate();
    void Kill();
    std::string LogText() const;

private:
    std::string mDataDir;
    pid_t mPid = -1;
    int mPort = 0;
};

// Runs the server binary with pArgs to completion; returns its exit code and fills pOutput with its output.
int RunServerCommand(const std::vector<std::string>& pArgs, std::string& pOutput);

struct RawReply {
    int httpStatus = 0; // 0: no reply
    std::string body;
};

class RewardClient {
public:
    explicit RewardClient(int pPort, MMO::MMOCipherKeys pKeys = {});

    RawReply Post(const std::string& pOperation, const std::string& pBody) const;
    RawReply Get(const std::string& pPath) const;

    // Encrypts the request, posts it to /orvik/<operation>, decrypts and decodes the envelope.
    template <class U> MMO::APIRespond<U> Call(const MMO::MMORequestBase& pRequest) const {
        RawReply reply = Post(pRequest.APIName(), MMO::MMOEncrypt::AESEncrypt(pRequest.RequestJson(), mKeys));
        return Open<U>(reply);
    }
    template <class U> MMO::APIRespond<U> Open(const RawReply& pReply) const {
        if (pReply.httpStatus != 200) throw std::runtime_error("HTTP status " + std::to_string(pReply.httpStatus));
        return MMO::APIRespond<U>::Parse(MMO::MMOEncrypt::AESDecrypt(pReply.body, mKeys));
    }

private:
    int mPort;
    MMO::MMOCipherKeys mKeys;
};

// Every regular file under pDir, read whole, as (path, content).
std::vector<std::pair<std::string, std::string>> ReadAllFiles(const std::string& pDir);

} // namespace servertest
