// SQLite storage: parameterised statements only, one immediate transaction per operation.
#include "SqliteStore.h"

#include <sqlite3.h>

#include "ServerLog.h"

namespace rewardserver {

namespace {
// Each entry migrates from the version before it; the list only ever grows. Portable SQL: no SQLite-only types.
const char* const kMigrations[] = {
    // 1: players, invitations, redemption queue.
    "CREATE TABLE players ("
    " id INTEGER PRIMARY KEY,"
    " uid_hash VARCHAR(64) NOT NULL UNIQUE,"
    " orvik_id VARCHAR(32) NOT NULL UNIQUE,"
    " invite_code VARCHAR(8) NOT NULL UNIQUE,"
    " who_invite VARCHAR(8) NOT NULL DEFAULT '',"
    " level INTEGER NOT NULL DEFAULT 0,"
    " roblox_id TEXT NOT NULL DEFAULT '',"
    " data TEXT NOT NULL DEFAULT '',"
    " version BIGINT NOT NULL DEFAULT 0);"
    "CREATE TABLE invitations ("
    " seq INTEGER PRIMARY KEY,"
    " invitee_id INTEGER NOT NULL UNIQUE REFERENCES players(id) ON DELETE CASCADE,"
    " inviter_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE);"
    "CREATE INDEX invitations_by_inviter ON invitations(inviter_id, seq);"
    "CREATE TABLE redemption_queue ("
    " position INTEGER PRIMARY KEY,"
    " player_id INTEGER NOT NULL UNIQUE REFERENCES players(id) ON DELETE CASCADE,"
    " served INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX redemption_queue_unserved ON redemption_queue(served, position);",
};
// Ties the list to the version number at compile time: an entry added without raising
// kSchemaVersion, or the reverse, does not build. Entry n takes a database from version n to n +
// 1.
static_assert(std::size(kMigrations) == SqliteStore::kSchemaVersion);
} // namespace

// A short-lived handle on a cached prepared statement. The cache key is the address of pSql, not
// its characters, so callers must pass string literals that stay in place. Two live handles made
// from the same literal would share one sqlite3_stmt and disturb each other's row and bindings, so
// one must be gone before the next is made.
class SqliteStore::Statement {
public:
    // Prepared once per text and kept by the store; reset for the next use at destruction.
    Statement(SqliteStore& pStore, const char* pSql) : mDb(pStore.mDb) {
        // Looking up a new key inserts a null entry, which prepare then fills through the
        // reference. After a failed prepare the entry stays null, so the next use tries again, and
        // finalizing a null statement does nothing.
        sqlite3_stmt*& cached = pStore.mStatements[pSql];
        if (!cached && sqlite3_prepare_v2(mDb, pSql, -1, &cached, nullptr) != SQLITE_OK) Fail("prepare");
        mStmt = cached;
    }
    ~Statement() {
        // SQLite refuses to bind to a statement that has been stepped and not reset. Clearing the
        // bindings as well frees the copied text and keeps old values out of the next use.
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
    }
    Statement& Bind(int pIndex, const std::string& pText) {
        // Parameters count from 1, while the columns read by Int and Text count from 0.
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so pText may be a temporary that dies
        // before Step.
        if (sqlite3_bind_text(mStmt, pIndex, pText.data(), static_cast<int>(pText.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            Fail("bind");
        return *this;
    }
    Statement& Bind(int pIndex, int64_t pValue) {
        if (sqlite3_bind_int64(mStmt, pIndex, pValue) != SQLITE_OK) Fail("bind");
        return *this;
    }
    // True while a row is ready.
    bool Step() {
        // An INSERT, UPDATE or DELETE here runs to its end in one Step and returns false; a SELECT
        // returns true once per row. Anything else, such as a lock still held after the busy
        // timeout or a broken UNIQUE rule, throws.
        int rc = sqlite3_step(mStmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail("step");
        return false;
    }
    int64_t Int(int pColumn) { return sqlite3_column_int64(mStmt, pColumn); }
    std::string Text(int pColumn) {
        // SQL NULL comes back as a null pointer and is turned into an empty string. The byte count
        // is asked for after the text, so it measures the UTF-8 form that was just fetched.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, pColumn));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(mStmt, pColumn))) : std::string();
    }

private:
    [[noreturn]] void Fail(const char* pWhat) {
        // sqlite3_errmsg describes the latest call on the connection, so it has to be read before
        // any other SQLite call is made.
        throw StoreError(std::string("sqlite ") + pWhat + ": " + sqlite3_errmsg(mDb));
    }
    sqlite3* mDb;
    sqlite3_stmt* mStmt = nullptr;
};

// BEGIN IMMEDIATE takes the write lock up front, so a transaction never fails half-way on a lock upgrade.
class SqliteStore::Transaction {
public:
    explicit Transaction(SqliteStore& pStore) : mStore(pStore) { mStore.Execute("BEGIN IMMEDIATE"); }
    // Rolls back on every way out that did not reach Commit, both exceptions and the early returns
    // with an error result. The result is ignored because a destructor must not throw. Statements
    // declared after the transaction are destroyed first, so they are already reset by then.
    ~Transaction() {
        if (!mDone) sqlite3_exec(mStore.mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        // mDone is set only after COMMIT succeeds; if it throws, the destructor still rolls back.
        mStore.Execute("COMMIT");
        mDone = true;
    }

private:
    SqliteStore& mStore;
    bool mDone = false;
};

SqliteStore::SqliteStore(const std::string& pPath) {
    if (sqlite3_open_v2(pPath.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // The message is copied first, because closing frees it.
        std::string problem = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        sqlite3_close(mDb);
        throw StoreError("cannot open the database: " + problem);
    }
    try {
        // Waits up to 5000 ms for a lock held by another connection, such as the serve-queue
        // command working on the same file as a running server.
        sqlite3_busy_timeout(mDb, 5000);
        Execute("PRAGMA journal_mode=WAL");
        // In WAL mode NORMAL keeps every committed transaction across a crash of the process.
        Execute("PRAGMA synchronous=NORMAL");
        Execute("PRAGMA foreign_keys=ON");
        Migrate();
    } catch (...) {
        // The destructor does not run when a constructor throws, so its cleanup is repeated here.
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        for (auto& [sql, statement] : mStatements)
            sqlite3_finalize(statement);
        sqlite3_close(mDb);
        throw;
    }
}

SqliteStore::~SqliteStore() {
    for (auto& [sql, statement] : mStatements)
        sqlite3_finalize(statement);
    if (sqlite3_close(mDb) != SQLITE_OK) ServerLog::Error("the database did not close cleanly");
}

// Runs SQL that needs no parameters and returns no rows. The text may hold several statements
// separated by semicolons, as the migrations do; the first failure stops the rest.
void SqliteStore::Execute(const char* pSql) {
    char* error = nullptr;
    if (sqlite3_exec(mDb, pSql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string problem = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("sqlite: " + problem);
    }
}

int SqliteStore::SchemaVersion() {
    // mMutex is not recursive. The public operations take it once, and the helpers Execute,
    // Migrate and FindPlayer leave locking to their callers.
    std::lock_guard lock(mMutex);
    Statement query(*this, "SELECT version FROM schema_version");
    return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

// Runs from the constructor, before another thread can reach the store, so it takes no lock.
// Schema changes are transactional in SQLite: if any step fails, the file keeps its former
// version. When two processes open a new file together, the second waits at BEGIN IMMEDIATE, then
// reads version 1 and has nothing to migrate.
void SqliteStore::Migrate() {
    Transaction transaction(*this);
    Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int version = 0;
    {
        // A new table has no row, so one with version 0 is inserted for the UPDATE below to
        // change. The block resets this query before the migrations alter the schema.
        Statement query(*this, "SELECT version FROM schema_version");
        if (query.Step())
            version = static_cast<int>(query.Int(0));
        else
            Statement(*this, "INSERT INTO schema_version (version) VALUES (0)").Step();
    }
    if (version > kSchemaVersion)
        throw StoreError("the database schema (version " + std::to_string(version) + ") is newer than this server (" +
                         std::to_string(kSchemaVersion) + ")");
    // A new file starts at 0, runs kMigrations[0] and ends at version 1; a file already at 1 skips
    // the loop.
    for (int next = version; next < kSchemaVersion; ++next) {
        Execute(kMigrations[next]);
        ServerLog::Info("database schema migrated to version " + std::to_string(next + 1));
    }
    Statement(*this, "UPDATE schema_version SET version = ?").Bind(1, int64_t{kSchemaVersion}).Step();
    transaction.Commit();
}

// Callers hold mMutex and an open transaction, so the record stays true until they write. uid_hash
// is unique, so one Step is enough.
std::optional<PlayerRecord> SqliteStore::FindPlayer(const std::string& pUidHash) {
    Statement query(*this, "SELECT id, orvik_id, invite_code, who_invite, level, roblox_id, data, version "
                           "FROM players WHERE uid_hash = ?");
    query.Bind(1, pUidHash);
    if (!query.Step()) return std::nullopt;
    PlayerRecord record;
    record.id = query.Int(0);
    record.orvik_id = query.Text(1);
    record.invite_code = query.Text(2);
    record.who_invite = query.Text(3);
    record.level = static_cast<int>(query.Int(4));
    record.roblox_id = query.Text(5);
    record.data = query.Text(6);
    record.version = query.Int(7);
    return record;
}

// Finds or creates: a second login with the same hash returns the stored record and draws no new
// ids.
PlayerRecord SqliteStore::Login(const std::string& pUidHash, const NewPlayerIds& pIds) {
    std::lock_guard lock(mMutex);
    Transaction transaction(*this);
    if (auto found = FindPlayer(pUidHash)) {
        transaction.Commit();
        return *found;
    }
    // The transaction already holds the write lock, so an id found free here cannot be taken by
    // another connection before the INSERT.
    auto isTaken = [&](const char* pSql, const std::string& pValue) {
        Statement query(*this, pSql);
        query.Bind(1, pValue);
        return query.Step();
    };
    std::string orvikId;
    do {
        orvikId = pIds.orvikId();
    } while (isTaken("SELECT 1 FROM players WHERE orvik_id = ?", orvikId));
    std::string code;
    int attempt = 0;
    do {
        // The generator is told how many codes were tried before: 0 on the first call, 1 after one
        // collision, and so on.
        code = pIds.inviteCode(attempt++);
    } while (isTaken("SELECT 1 FROM players WHERE invite_code = ?", code));
    Statement insert(*this, "INSERT INTO players (uid_hash, orvik_id, invite_code) VALUES (?, ?, ?)");
    insert.Bind(1, pUidHash).Bind(2, orvikId).Bind(3, code).Step();
    // Reading the row back picks up the column defaults, such as level 0 and version 0. The insert
    // is visible inside its own transaction, so the lookup has a value.
    PlayerRecord record = *FindPlayer(pUidHash);
    transaction.Commit();
    return record;
}

StoreResult SqliteStore::AcceptInvite(const std::string& pUidHash, const std::string& pCode) {
    std::lock_guard lock(mMutex);
    Transaction transaction(*this);
    auto player = FindPlayer(pUidHash);
    if (!player) return StoreResult::UnknownPlayer;
    if (player->invite_code == pCode) return StoreResult::OwnCode;
    // A player accepts one code for good, but repeating it succeeds, so a client can resend after
    // a lost reply. With "AAAA" stored, "AAAA" gives Done and "BBBB" gives AlreadyInvited, with
    // nothing written in either case.
    if (!player->who_invite.empty())
        return player->who_invite == pCode ? StoreResult::Done : StoreResult::AlreadyInvited;
    Statement inviter(*this, "SELECT id FROM players WHERE invite_code = ?");
    inviter.Bind(1, pCode);
    if (!inviter.Step()) return StoreResult::UnknownCode;
    int64_t inviterId = inviter.Int(0);
    // who_invite answers the check above, and the invitations row feeds InvitedBy. Both writes
    // share the transaction so that the two cannot disagree.
    Statement(*this, "UPDATE players SET who_invite = ? WHERE id = ?").Bind(1, pCode).Bind(2, player->id).Step();
    Statement(*this, "INSERT INTO invitations (invitee_id, inviter_id) VALUES (?, ?)")
        .Bind(1, player->id)
        .Bind(2, inviterId)
        .Step();
    transaction.Commit();
    return StoreResult::Done;
}

StoreResult SqliteStore::InvitedBy(const std::string& pUidHash, const std::string& pCode,
                                   std::vector<InvitedPlayer>& pInvited) {
    std::lock_guard lock(mMutex);
    Transaction transaction(*this);
    auto player = FindPlayer(pUidHash);
    if (!player) return StoreResult::UnknownPlayer;
    if (player->invite_code != pCode) return StoreResult::NotPermitted;
    Statement query(*this, "SELECT p.orvik_id, p.level FROM invitations i JOIN players p ON p.id = i.invitee_id "
                           "WHERE i.inviter_id = ? ORDER BY i.seq");
    query.Bind(1, player->id);
    // Cleared only after the checks pass, so a refused call leaves the caller's vector as it was.
    pInvited.clear();
    while (query.Step())
        pInvited.push_back({query.Text(0), static_cast<int>(query.Int(1))});
    transaction.Commit();
    return StoreResult::Done;
}

// Asking for the rank also joins the queue on the first call; later calls find the same entry. A
// served player gets 0, and waiting players count from 1.
StoreResult SqliteStore::QueueRank(const std::string& pUidHash, int& pRank) {
    std::lock_guard lock(mMutex);
    Transaction transaction(*this);
    auto player = FindPlayer(pUidHash);
    if (!player) return StoreResult::UnknownPlayer;
    Statement entry(*this, "SELECT position, served FROM redemption_queue WHERE player_id = ?");
    entry.Bind(1, player->id);
    int64_t position = 0;
    bool served = false;
    if (entry.Step()) {
        position = entry.Int(0);
        served = entry.Int(1) != 0;
    } else {
        Statement(*this, "INSERT INTO redemption_queue (player_id) VALUES (?)").Bind(1, player->id).Step();
        // position is the table's rowid, and SQLite picks one above the highest present, so
        // newcomers go last. It must be read before another insert on this connection.
        position = sqlite3_last_insert_rowid(mDb);
    }
    if (served) {
        pRank = 0;
    } else {
        // The rank is counted, not stored. With position 3 served and 4 and 5 waiting, the player
        // at 5 has one earlier entry and gets rank 2. COUNT yields a row even for an empty table,
        // so the result of Step needs no check.
        Statement earlier(*this, "SELECT COUNT(*) FROM redemption_queue WHERE served = 0 AND position < ?");
        earlier.Bind(1, position).Step();
        pRank = 1 + static_cast<int>(earlier.Int(0));
    }
    transaction.Commit();
    return StoreResult::Done;
}

StoreResult SqliteStore::SetLevel(const std::string& pUidHash, int pLevel) {
    std::lock_guard lock(mMutex);
    Transaction transaction(*this);
    auto player = FindPlayer(pUidHash);
    if (!player) return StoreResult::UnknownPlayer;
    // The level only rises. With 12 stored, a call with 9 changes nothing and still returns Done.
    if (pLevel > player->level)
        Statement(*this, "UPDATE players SET level = ? WHERE id = ?")
            .Bind(1, int64_t{pLevel})
            .Bind(2, player->id)
            .Step();
    transaction.Commit();
    return StoreResult::Done;
}

StoreResult SqliteStore::SetRoblox(const std::string& pUidHash, const std::string& pRobloxId) {
    std::lock_guard lock(mMutex);
    Transaction transaction(*this);
    auto player = FindPlayer(pUidHash);
    if (!player) return StoreResult::UnknownPlayer;
    Statement(*this, "UPDATE players SET roblox_id = ? WHERE id = ?").Bind(1, pRobloxId).Bind(2, player->id).Step();
    transaction.Commit();
    return StoreResult::Done;
}

StoreResult SqliteStore::SetData(const std::string& pUidHash, const std::string& pData, int64_t pVersion) {
    std::lock_guard lock(mMutex);
    Transaction transaction(*this);
    auto player = FindPlayer(pUidHash);
    if (!player) return StoreResult::UnknownPlayer;
    // An equal version is accepted, so the same save can be sent twice. With 5 stored, 4 is stale,
    // while 5 and 6 replace the data.
    if (pVersion < player->version) return StoreResult::StaleVersion;
    Statement(*this, "UPDATE players SET data = ?, version = ? WHERE id = ?")
        .Bind(1, pData)
        .Bind(2, pVersion)
        .Bind(3, player->id)
        .Step();
    transaction.Commit();
    return StoreResult::Done;
}

// The caller must also name the player's own orvik_id. Rows that refer to the player go before the
// player row, to satisfy the foreign keys. Waiting players behind the removed entry move up by
// one, since QueueRank counts rows.
StoreResult SqliteStore::RemovePlayer(const std::string& pUidHash, const std::string& pOrvikId) {
    std::lock_guard lock(mMutex);
    Transaction transaction(*this);
    auto player = FindPlayer(pUidHash);
    if (!player) return StoreResult::UnknownPlayer;
    if (player->orvik_id != pOrvikId) return StoreResult::NotPermitted;
    // Explicit deletes rather than relying on cascades alone, so the rule holds on any database.
    Statement(*this, "DELETE FROM invitations WHERE invitee_id = ? OR inviter_id = ?")
        .Bind(1, player->id)
        .Bind(2, player->id)
        .Step();
    Statement(*this, "DELETE FROM redemption_queue WHERE player_id = ?").Bind(1, player->id).Step();
    Statement(*this, "DELETE FROM players WHERE id = ?").Bind(1, player->id).Step();
    transaction.Commit();
    return StoreResult::Done;
}

// Marks the first pCount waiting entries in queue order: with 4, 5 and 7 waiting, a count of 2
// serves 4 and 5. The result is smaller than pCount when fewer are waiting. Served rows stay in
// the table, which is how QueueRank knows to answer 0 instead of queueing the player again.
int SqliteStore::ServeQueue(int pCount) {
    std::lock_guard lock(mMutex);
    Transaction transaction(*this);
    Statement update(*this, "UPDATE redemption_queue SET served = 1 WHERE position IN "
                            "(SELECT position FROM redemption_queue WHERE served = 0 ORDER BY position LIMIT ?)");
    update.Bind(1, int64_t{pCount}).Step();
    int changed = sqlite3_changes(mDb);
    transaction.Commit();
    return changed;
}

} // namespace rewardserver
