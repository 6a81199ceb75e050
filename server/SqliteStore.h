// The embedded RewardStore: one SQLite file in WAL mode, schema created and migrated on open.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "RewardStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rewardserver {

class SqliteStore final : public RewardStore {
public:
    // The schema version this build creates and migrates to.
    static constexpr int kSchemaVersion = 1;

    // Opens (creating when missing) and migrates; throws StoreError, also for a schema newer than this build.
    explicit SqliteStore(const std::string& pPath);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    PlayerRecord Login(const std::string& pUidHash, const NewPlayerIds& pIds) override;
    StoreResult AcceptInvite(const std::string& pUidHash, const std::string& pCode) override;
    StoreResult InvitedBy(const std::string& pUidHash, const std::string& pCode,
                          std::vector<InvitedPlayer>& pInvited) override;
    StoreResult QueueRank(const std::string& pUidHash, int& pRank) override;
    StoreResult SetLevel(const std::string& pUidHash, int pLevel) override;
    StoreResult SetRoblox(const std::string& pUidHash, const std::string& pRobloxId) override;
    StoreResult SetData(const std::string& pUidHash, const std::string& pData, int64_t pVersion) override;
    StoreResult RemovePlayer(const std::string& pUidHash, const std::string& pOrvikId) override;
    int ServeQueue(int pCount) override;

    int SchemaVersion();

private:
    class Statement;
    class Transaction;

    void Execute(const char* pSql);
    void Migrate();
    std::optional<PlayerRecord> FindPlayer(const std::string& pUidHash);

    sqlite3* mDb = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> mStatements; // by SQL text (literals), prepared once
    std::mutex mMutex;                                          // one connection, one operation at a time
};

} // namespace rewardserver
