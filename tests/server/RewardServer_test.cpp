// The reward server's rules, driven through HTTP with the shared messages against a server on a free port.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include <sys/stat.h>

#include "ServerStatus.h"
#include "support/ServerProcess.h"

using namespace MMO;
using namespace rewardserver;
using namespace servertest;

namespace {
// Sent as the gameID of each request made through Call, and used as the ending of each uid from
// NewUid.
constexpr const char* kGame = "com.example.quenbrollet";

// Gives each test its own data directory and server process. The directory is declared first, so
// it is destroyed last, after the client and the server that use it.
class RewardServerTest : public ::testing::Test {
protected:
    void SetUp() override { StartServer(); }

    // Starts a server over the same directory, so a restart sees the data the earlier one left.
    // The new process is constructed before the old object is released, so a test that restarts
    // has to stop the running server first. The client is rebuilt because the port may differ.
    void StartServer(std::vector<std::string> pExtra = {}) {
        mServer = std::make_unique<ServerProcess>(mDir.Path(), pExtra);
        ASSERT_TRUE(mServer->Started()) << mServer->LogText();
        mClient = std::make_unique<RewardClient>(mServer->Port());
    }

    // After every test: a clean stop, and no uid or save text in the database files or the log.
    void TearDown() override {
        // Stops the server before the files are read, so the scan sees what it leaves behind,
        // including anything written during shutdown.
        if (mServer) { EXPECT_EQ(mServer->Terminate(), 0) << mServer->LogText(); }
        for (const auto& [path, content] : ReadAllFiles(mDir.Path()))
            for (const std::string& secret : mSecrets)
                EXPECT_EQ(content.find(secret), std::string::npos) << path << " holds " << secret;
    }

    // The static counter runs across all tests in the process, so no uid repeats even for the same
    // name. With the counter at 0, "login" gives "device-login-1_com.example.quenbrollet". Each
    // uid is also registered for the scan in TearDown.
    std::string NewUid(const std::string& pName) {
        static int counter = 0;
        std::string uid = "device-" + pName + "-" + std::to_string(++counter) + "_" + kGame;
        mSecrets.push_back(uid);
        return uid;
    }
    // Registers the plain text but returns the encoded form, so the scan looks for readable save
    // text. Despite its name the encoding is reversible: tests get the text back with MD5Decrypt.
    std::string SaveData(const std::string& pText) {
        mSecrets.push_back(pText);
        return MMOEncrypt::MD5Encrypt(pText);
    }

    // U is the type of the reply's data. The request is taken by value so that its uid and gameID
    // can be filled in here, which overwrites whatever the caller had set.
    template <class U = std::string, class R> APIRespond<U> Call(const std::string& pUid, R pRequest) {
        pRequest.uid = pUid;
        pRequest.gameID = kGame;
        return mClient->Call<U>(pRequest);
    }
    // Also serves as the way to read a player's stored state. It creates a record for an unknown
    // uid, so using it to check a deleted or absent player brings a new one into being.
    MMORespondLogin Login(const std::string& pUid) {
        auto reply = Call<MMORespondLogin>(pUid, MMORequestLogin());
        EXPECT_EQ(reply.status, STATUS_DONE);
        return reply.data;
    }

    TempDir mDir;
    std::unique_ptr<ServerProcess> mServer;
    std::unique_ptr<RewardClient> mClient;
    std::vector<std::string> mSecrets;
};

// Accepts six to eight characters from an upper-case alphabet without I, L, O, 0 and 1.
bool IsInviteCode(const std::string& pCode) {
    if (pCode.size() < 6 || pCode.size() > 8) return false;
    return pCode.find_first_not_of("ABCDEFGHJKMNPQRSTUVWXYZ23456789") == std::string::npos;
}
} // namespace

TEST_F(RewardServerTest, LoginCreatesARecordOnceAndReturnsItUnchanged) {
    std::string uid = NewUid("login");
    MMORespondLogin first = Login(uid);
    EXPECT_FALSE(first.orvik_id.empty());
    EXPECT_TRUE(IsInviteCode(first.invite_code)) << first.invite_code;
    EXPECT_EQ(first.data, "");
    EXPECT_EQ(first.version, 0);
    EXPECT_EQ(first.level, 0);
    MMORespondLogin again = Login(uid);
    EXPECT_EQ(again.orvik_id, first.orvik_id);
    EXPECT_EQ(again.invite_code, first.invite_code);

    MMORespondLogin other = Login(NewUid("other"));
    EXPECT_NE(other.orvik_id, first.orvik_id);
    EXPECT_NE(other.invite_code, first.invite_code);
    // The same device under another game is another player.
    MMORequestLogin otherGame;
    // Filled in by hand, since Call would replace the gameID with kGame.
    otherGame.uid = uid;
    otherGame.gameID = "com.example.other";
    EXPECT_NE(mClient->Call<MMORespondLogin>(otherGame).data.orvik_id, first.orvik_id);
}

TEST_F(RewardServerTest, InvitationRules) {
    std::map<std::string, std::string> uid = {{"A", NewUid("a")},
                                              {"B", NewUid("b")},
                                              {"C", NewUid("c")},
                                              {"D", NewUid("d")},
                                              {"stranger", NewUid("stranger")}};
    std::map<std::string, MMORespondLogin> login;
    // The stranger is left out on purpose: a uid without a record is what the last step needs.
    for (const char* name : {"A", "B", "C", "D"})
        login[name] = Login(uid[name]);
    std::string lowerA = login["A"].invite_code;
    for (char& c : lowerA)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    struct Step {
        const char* who;
        std::string code;
        int status;
    } steps[] = {
        {"B", login["A"].invite_code, STATUS_DONE},
        {"B", login["A"].invite_code, STATUS_DONE},            // the same code again changes nothing
        {"B", login["C"].invite_code, STATUS_ALREADY_INVITED}, // one code per player
        {"A", login["A"].invite_code, STATUS_OWN_CODE},
        {"C", "ZZZZZZ", STATUS_UNKNOWN_CODE},
        {"C", "", STATUS_UNKNOWN_CODE},
        {"C", " " + lowerA + " ", STATUS_DONE}, // codes are read without case and surrounding spaces
        {"stranger", login["A"].invite_code, STATUS_UNKNOWN_PLAYER},
    };
    // The steps share one server and run in order, so each builds on the state before it. C's two
    // failed attempts must not use up its single code, or its later entry of A's code would be
    // refused. "ZZZZZZ" has a valid shape, so it is refused as unknown rather than as badly
    // formed.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.who) + " enters " + step.code);
        EXPECT_EQ(Call(uid[step.who], MMORequestSetInvite(step.code)).status, step.status);
    }
    // The inviter is kept as an invite code, not as a player id, and B's refused attempt with C's
    // code has not replaced it.
    EXPECT_EQ(Login(uid["B"]).who_invite, login["A"].invite_code);

    EXPECT_EQ(Call(uid["B"], MMORequestSetLevel(5)).status, STATUS_DONE);
    EXPECT_EQ(Call(uid["B"], MMORequestSetLevel(3)).status, STATUS_DONE); // the highest level stays
    auto progress = Call<MMORespondInviteProgress>(uid["A"], MMORequestInviteProgress(login["A"].invite_code));
    ASSERT_EQ(progress.status, STATUS_DONE);
    // Only B and C count: A's attempt on its own code and the stranger's entry left no trace. B
    // comes first both by login and by entry, so the expected order fits either rule.
    ASSERT_EQ(progress.data.UserList().size(), 2u);
    EXPECT_EQ(progress.data.UserList()[0].PlayerID(), login["B"].orvik_id);
    EXPECT_EQ(progress.data.UserList()[0].Level(), 5);
    EXPECT_EQ(progress.data.UserList()[1].PlayerID(), login["C"].orvik_id);
    EXPECT_EQ(progress.data.UserList()[1].Level(), 0);
    EXPECT_EQ(
        Call<MMORespondInviteProgress>(uid["D"], MMORequestInviteProgress(login["D"].invite_code)).data.allUser.size(),
        0u);

    // Only the caller's own code answers.
    EXPECT_EQ(Call<MMORespondInviteProgress>(uid["B"], MMORequestInviteProgress(login["A"].invite_code)).status,
              STATUS_NOT_PERMITTED);
    EXPECT_EQ(Call<MMORespondInviteProgress>(uid["B"], MMORequestInviteProgress("")).status, STATUS_NOT_PERMITTED);
}

TEST_F(RewardServerTest, SetDataKeepsTheHighestVersion) {
    std::string uid = NewUid("save");
    Login(uid);
    // Two different texts share version three, so the stored text shows which of the two writes
    // won.
    std::string v3 = SaveData("save file at version three"), v3b = SaveData("another save at version three");
    std::string v10 = SaveData("save file at version ten");
    // The members are references, so the save strings above have to outlive the table.
    struct Step {
        const std::string& data;
        int64_t version;
        int status;
        const std::string& stored;
        int64_t storedVersion;
    } steps[] = {
        {v3, 3, STATUS_DONE, v3, 3},
        {v3b, 3, STATUS_DONE, v3b, 3}, // an equal version replaces (a save that was not re-versioned)
        {v10, 2, STATUS_STALE_VERSION, v3b, 3},
        {v10, 10, STATUS_DONE, v10, 10},
        {v3, -1, STATUS_MALFORMED, v10, 10},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.version);
        EXPECT_EQ(Call(uid, MMORequestSetUserData(step.data, step.version)).status, step.status);
        // Reads the record back after each step, refused ones included. Version 2 arriving after 3
        // must leave v3b at 3, and -1 must leave v10 at 10.
        MMORespondLogin login = Login(uid);
        EXPECT_EQ(login.data, step.stored);
        EXPECT_EQ(login.version, step.storedVersion);
    }
    EXPECT_EQ(MMOEncrypt::MD5Decrypt(Login(uid).data), "save file at version ten");
    // A version of 1099511627776 does not fit in 32 bits, so it shows that the message, the server
    // and the database all carry the full width. The int64_t operand is needed because shifting a
    // plain int by 40 is undefined.
    int64_t big = int64_t{1} << 40;
    EXPECT_EQ(Call(uid, MMORequestSetUserData(v10, big)).status, STATUS_DONE);
    EXPECT_EQ(Login(uid).version, big);
    // A save for a uid that never logged in is refused; only a login creates the record.
    EXPECT_EQ(Call(NewUid("nobody"), MMORequestSetUserData(v10, 1)).status, STATUS_UNKNOWN_PLAYER);
}

TEST_F(RewardServerTest, QueueRanksAdvanceWhenServed) {
    std::vector<std::string> uids = {NewUid("q1"), NewUid("q2"), NewUid("q3")};
    // Ranks start at 1 and follow the order in which the players are asked for here, so the order
    // of the first three calls matters.
    auto rank = [&](const std::string& pUid) {
        auto reply = Call<MMORespondQueryRank>(pUid, MMORequestQueryRank());
        EXPECT_EQ(reply.status, STATUS_DONE);
        return reply.data.MyRank();
    };
    for (const std::string& uid : uids)
        Login(uid);
    EXPECT_EQ(rank(uids[0]), 1);
    EXPECT_EQ(rank(uids[1]), 2);
    EXPECT_EQ(rank(uids[2]), 3);
    EXPECT_EQ(rank(uids[0]), 1); // asking again does not enqueue again

    std::string output;
    // The command runs as a separate process on the directory of the live server, which has to
    // show the change without a restart. Serving one player moves ranks 1, 2, 3 to 0, 1, 2, where
    // 0 means no longer waiting.
    ASSERT_EQ(RunServerCommand({"serve-queue", "--count", "1", "--data-dir", mDir.Path()}, output), 0) << output;
    EXPECT_EQ(rank(uids[0]), 0);
    EXPECT_EQ(rank(uids[1]), 1);
    EXPECT_EQ(rank(uids[2]), 2);

    // The login only fetches the id that the delete request has to carry. Removing the second
    // player closes the gap, so the third moves from rank 2 to 1.
    MMORespondLogin second = Login(uids[1]);
    EXPECT_EQ(Call(uids[1], MMORequestDeleteUser(second.orvik_id)).status, STATUS_DONE);
    EXPECT_EQ(rank(uids[2]), 1);
    // Without a count the command has to fail.
    EXPECT_NE(RunServerCommand({"serve-queue", "--data-dir", mDir.Path()}, output), 0);
}

TEST_F(RewardServerTest, RemoveUserDeletesOnlyTheCallersOwnRecord) {
    std::string inviter = NewUid("inviter"), invitee = NewUid("invitee");
    MMORespondLogin a = Login(inviter), b = Login(invitee);
    ASSERT_EQ(Call(invitee, MMORequestSetInvite(a.invite_code)).status, STATUS_DONE);
    ASSERT_EQ(Call(invitee, MMORequestSetUserData(SaveData("invitee save"), 4)).status, STATUS_DONE);

    // The inviter's id is a real one, so the refusal rests on ownership and not on an unknown id.
    EXPECT_EQ(Call(invitee, MMORequestDeleteUser(a.orvik_id)).status, STATUS_NOT_PERMITTED);
    EXPECT_EQ(Call(invitee, MMORequestDeleteUser("")).status, STATUS_NOT_PERMITTED);
    // Version 4 proves that the record survived both refusals, because a login after a deletion
    // would have created a fresh one at version 0.
    EXPECT_EQ(Login(invitee).version, 4);

    EXPECT_EQ(Call(invitee, MMORequestDeleteUser(b.orvik_id)).status, STATUS_DONE);
    EXPECT_EQ(Call(invitee, MMORequestDeleteUser(b.orvik_id)).status, STATUS_UNKNOWN_PLAYER); // already gone
    // The invitee's deletion also takes it off the inviter's list.
    auto progress = Call<MMORespondInviteProgress>(inviter, MMORequestInviteProgress(a.invite_code));
    EXPECT_TRUE(progress.data.UserList().empty());
    // The login creates a new record for the same uid. The new id, the zero version and the empty
    // fields show that nothing of the old one was carried over.
    MMORespondLogin fresh = Login(invitee);
    EXPECT_NE(fresh.orvik_id, b.orvik_id);
    EXPECT_EQ(fresh.version, 0);
    EXPECT_EQ(fresh.data, "");
    EXPECT_EQ(fresh.who_invite, "");
}

TEST_F(RewardServerTest, InjectionTextsAreStoredVerbatim) {
    // Each text goes through every field that can hold one: uid, Roblox id, save data, invite code
    // and player id. They mix quotes, comment marks, wildcards, a backslash, non-ASCII letters and
    // control characters.
    const std::vector<std::string> texts = {"'; DROP TABLE players; --", "Robert'); DELETE FROM players WHERE ('1'='1",
                                            "\" OR 1=1 --", "%_\\' UNION SELECT uid_hash FROM players --",
                                            "名前'); --\n\t"};
    std::string witness = NewUid("witness");
    MMORespondLogin witnessLogin = Login(witness);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // The index makes the uid differ from the bare text. That matters for the scan in
        // TearDown: the bare text is stored readable as save data and Roblox id, while the uid
        // must not appear.
        std::string uid = texts[i] + std::to_string(i);
        mSecrets.push_back(uid);
        MMORespondLogin login = Login(uid);
        EXPECT_EQ(Login(uid).orvik_id, login.orvik_id);
        EXPECT_EQ(Call(uid, MMORequestSetRobloxID(texts[i])).status, STATUS_DONE);
        EXPECT_EQ(Call(uid, MMORequestSetUserData(texts[i], 1)).status, STATUS_DONE);
        // A condition that matched every row would find a player here or pass the ownership checks
        // below, so these exact refusals show that the text was compared as a value.
        EXPECT_EQ(Call(uid, MMORequestSetInvite(texts[i])).status, STATUS_UNKNOWN_CODE);
        EXPECT_EQ(Call<MMORespondInviteProgress>(uid, MMORequestInviteProgress(texts[i])).status, STATUS_NOT_PERMITTED);
        EXPECT_EQ(Call(uid, MMORequestDeleteUser(texts[i])).status, STATUS_NOT_PERMITTED);
        EXPECT_EQ(Call(uid, MMORequestSetLevel(0)).status, STATUS_DONE);
        MMORespondLogin after = Login(uid);
        EXPECT_EQ(after.roblox_id, texts[i]);
        EXPECT_EQ(after.data, texts[i]);
    }
    // The witness takes no part in the loop, so a statement that reached beyond the caller's row
    // would show up in its record.
    MMORespondLogin still = Login(witness);
    EXPECT_EQ(still.orvik_id, witnessLogin.orvik_id);
    EXPECT_EQ(still.roblox_id, "");
}

TEST_F(RewardServerTest, BadBodiesGetAnErrorStatusAndChangeNothing) {
    std::string uid = NewUid("bad");
    Login(uid);
    std::string saved = SaveData("the save before the bad requests");
    ASSERT_EQ(Call(uid, MMORequestSetUserData(saved, 5)).status, STATUS_DONE);
    // Encrypts any JSON under the default keys, so a bad body gets past decryption and is judged
    // by the parser and the field checks.
    auto seal = [](const std::string& pJson) { return MMOEncrypt::AESEncrypt(pJson); };
    // Dumping the uid through the JSON library adds the quotes and escapes it needs inside the
    // hand-built bodies.
    std::string uidJson = nlohmann::json(uid).dump();
    struct Case {
        const char* what;
        std::string body;
        int status;
    } cases[] = {
        {"oversized", std::string((size_t{2} << 20) + 4, 'A'), STATUS_TOO_LARGE},
        {"not Base64", "this is not base64", STATUS_MALFORMED},
        {"empty", "", STATUS_MALFORMED},
        {"another key", MMOEncrypt::AESEncrypt("{}", MMOCipherKeys{"abcdefghijklmnop", "1234567890123456", "x"}),
         STATUS_MALFORMED},
        {"not JSON", seal("{\"uid\": " + uidJson + ", data"), STATUS_MALFORMED},
        {"version as text", seal(R"({"uid":)" + uidJson + R"(,"gameID":")" + kGame + R"(","data":"x","version":"9"})"),
         STATUS_MALFORMED},
        {"data missing", seal(R"({"uid":)" + uidJson + R"(,"gameID":")" + kGame + R"(","version":9})"),
         STATUS_MALFORMED},
        {"empty uid", seal(R"({"uid":"","gameID":")" + std::string(kGame) + R"(","data":"x","version":9})"),
         STATUS_MALFORMED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawReply reply = mClient->Post("SetData", c.body);
        // Refusals of a known operation travel as HTTP 200 with the status inside the encrypted
        // reply, so the client has to open it to see the error. An unknown operation gets a plain
        // 404 instead.
        ASSERT_EQ(reply.httpStatus, 200);
        EXPECT_EQ(mClient->Open<std::string>(reply).status, c.status);
    }
    // The level is sent as text, a type the field does not take. Only the HTTP status is checked
    // here; the level still being 0 at the end shows that the request had no effect.
    EXPECT_EQ(mClient->Post("SetLevel", seal(R"({"uid":)" + uidJson + R"(,"gameID":")" + kGame + R"(","level":12})"))
                  .httpStatus,
              200);
    EXPECT_EQ(mClient->Post("NoSuchOperation", seal("{}")).httpStatus, 404);
    MMORespondLogin login = Login(uid);
    EXPECT_EQ(login.data, saved);
    EXPECT_EQ(login.version, 5);
    EXPECT_EQ(login.level, 0);
    EXPECT_EQ(mServer->LogText().find("the save before"), std::string::npos);
}

TEST_F(RewardServerTest, HealthAndMetrics) {
    Login(NewUid("metrics"));
    EXPECT_EQ(mClient->Get("/health").body, "ok\n");
    std::string metrics = mClient->Get("/metrics").body;
    // The exact count of 1 relies on the fixture starting a new server for each test.
    EXPECT_NE(metrics.find("quenbrollet_requests_total{operation=\"Login\",result=\"done\"} 1"), std::string::npos)
        << metrics;
    EXPECT_NE(metrics.find("quenbrollet_request_duration_seconds_count{operation=\"Login\"} 1"), std::string::npos);
    // SetData was never called, yet its series must already be present with the value 0.
    EXPECT_NE(metrics.find("quenbrollet_request_duration_seconds_bucket{operation=\"SetData\",le=\"+Inf\"} 0"),
              std::string::npos);
}

TEST_F(RewardServerTest, RateLimitIsPerUid) {
    // The fixture has already started a server with default options, so it is stopped before one
    // with other limits takes over the directory.
    ASSERT_EQ(mServer->Terminate(), 0);
    StartServer({"--rate-limit", "1", "--rate-burst", "3"});
    std::string busy = NewUid("busy"), calm = NewUid("calm");
    std::vector<int> statuses;
    for (int i = 0; i < 6; ++i)
        statuses.push_back(Call<MMORespondLogin>(busy, MMORequestLogin()).status);
    // Six calls run back to back against a burst of 3, so the first three pass and the rest are
    // refused. This needs the loop to finish before the allowance refills. The second uid then
    // still gets through, which shows that the count is kept per uid.
    EXPECT_EQ(statuses, (std::vector<int>{1, 1, 1, STATUS_RATE_LIMITED, STATUS_RATE_LIMITED, STATUS_RATE_LIMITED}));
    EXPECT_EQ(Call<MMORespondLogin>(calm, MMORequestLogin()).status, STATUS_DONE);
}

TEST_F(RewardServerTest, SigkillDuringWritesLosesNoAcknowledgedWrite) {
    ASSERT_EQ(mServer->Terminate(), 0);
    StartServer({"--rate-limit", "0"}); // a stream as fast as loopback allows
    std::vector<std::string> uids;
    for (int i = 0; i < 4; ++i) {
        uids.push_back(NewUid("crash" + std::to_string(i)));
        Login(uids.back());
    }
    auto saveText = [](size_t pPlayer, int64_t pVersion) {
        return "crash save of player " + std::to_string(pPlayer) + " at " + std::to_string(pVersion);
    };
    // Every save text begins with this phrase, so one entry covers all the versions the writers
    // send.
    mSecrets.push_back("crash save of player");
    // Each writer stores into its own element, and the vector gets its full size up front so that
    // the elements do not move.
    std::vector<int64_t> acknowledged(uids.size(), 0);
    std::atomic<bool> stop = false;
    std::vector<std::thread> writers;
    for (size_t p = 0; p < uids.size(); ++p) {
        // The index is copied because the loop variable changes while the thread runs. Each thread
        // also opens its own client instead of sharing the fixture's.
        writers.emplace_back([&, p] {
            RewardClient client(mServer->Port());
            // A writer sends version v + 1 only after the reply to v, so at most one write per
            // player is unanswered when the server dies. The bounds checked after the restart
            // depend on this.
            for (int64_t v = 1; !stop; ++v) {
                MMORequestSetUserData request(MMOEncrypt::MD5Encrypt(saveText(p, v)), v);
                request.uid = uids[p];
                request.gameID = kGame;
                // The killed server makes the pending call throw, which is the usual way out of
                // this loop.
                try {
                    if (client.Call<std::string>(request).status == STATUS_DONE) acknowledged[p] = v;
                } catch (const std::exception&) { return; }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Ends the process in the middle of the stream, with no chance to shut down cleanly.
    mServer->Kill();
    int64_t total = 0;
    for (int64_t count : acknowledged)
        total += count;
    // A non-fatal check is needed here, because returning before the joins would destroy running
    // threads and terminate the whole test program.
    EXPECT_GT(total, 40) << "the stream was too slow to test anything";
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    // Reopens the directory the killed process left behind. TearDown also needs this running
    // server for its clean stop.
    StartServer();
    for (size_t p = 0; p < uids.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_GT(acknowledged[p], 0);
        MMORespondLogin login = Login(uids[p]);
        // A write may have landed without its reply getting out, never the other way round.
        EXPECT_GE(login.version, acknowledged[p]);
        // With 57 as the last acknowledged version, the record may hold 57 or 58: the extra one is
        // the write whose reply was lost.
        EXPECT_LE(login.version, acknowledged[p] + 1);
        // The text has to belong to the stored version, so a record that mixes two writes fails
        // even when its number is in range.
        EXPECT_EQ(MMOEncrypt::MD5Decrypt(login.data), saveText(p, login.version));
    }
}

// A plain test without the fixture, since it needs to prepare the keys file before any server
// starts.
TEST(RewardServerKeys, AKeysFileMustBePrivateAndSetsTheCipher) {
    TempDir dir;
    std::string keys = dir.Path() + "/keys.json";
    std::ofstream(keys) << R"({"aes_key":"abcdefghijklmnop","aes_iv":"1234567890123456","des_key":"otherkey"})";
    // This mode lets group and others read the file, which has to keep the server from starting.
    chmod(keys.c_str(), 0644);
    {
        // The inner scope destroys the refused process before the next one uses the same
        // directory.
        ServerProcess refused(dir.Path(), {"--keys", keys});
        EXPECT_FALSE(refused.Started());
        EXPECT_NE(refused.LogText().find("readable by its owner only"), std::string::npos) << refused.LogText();
    }
    chmod(keys.c_str(), 0600);
    ServerProcess server(dir.Path(), {"--keys", keys});
    ASSERT_TRUE(server.Started()) << server.LogText();
    MMORequestLogin login;
    login.uid = "keys-test-device";
    login.gameID = kGame;
    EXPECT_EQ(RewardClient(server.Port(), MMOCipherKeys{"abcdefghijklmnop", "1234567890123456", "otherkey"})
                  .Call<MMORespondLogin>(login)
                  .status,
              STATUS_DONE);
    // A client on the default keys can read neither its request nor the server's reply.
    EXPECT_THROW(RewardClient(server.Port()).Call<MMORespondLogin>(login), MMOEncryptError);
    // The server is stopped before its log is read, so the closing line is there and the search
    // for the key covers the whole run.
    EXPECT_EQ(server.Terminate(), 0);
    EXPECT_NE(server.LogText().find("stopped"), std::string::npos);
    EXPECT_EQ(server.LogText().find("abcdefghijklmnop"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat((dir.Path() + "/uid-secret").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions: read and
    // write for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
