// The protocol's JSON: request fields and types as the server reads them, strict reply decoding.
#include <gtest/gtest.h>

#include "common/MMORequests.h"
#include "common/MMOResponds.h"

using namespace MMO;

// Checks the JSON that requests write and read, and the decoding of replies into typed data. A
// request goes out through RequestJson and comes back through ReadJson; a reply goes through
// ToJson and the static Parse. Input that breaks the expected shape ends in MMOMessageError and is
// not converted or filled in. The identity set with SetIdentity is shared by the whole process, so
// the test that sets it also clears it.
TEST(MMOMessages, RequestsCarryTheBaseFieldsAndTheirOwn) {
    MMORequestBase::SetIdentity("device42_com.example.game", "com.example.game");
    MMORequestSetLevel level(12);
    nlohmann::json json = nlohmann::json::parse(level.RequestJson());
    EXPECT_EQ(json["uid"], "device42_com.example.game");
    EXPECT_EQ(json["gameID"], "com.example.game");
    // The level is given as a number but travels as text. The ASSERT stops the test here if the
    // type is wrong.
    ASSERT_TRUE(json["level"].is_string());
    EXPECT_EQ(json["level"], "12");

    // 2^40 does not fit in 32 bits, so a version narrowed on the way would come out changed.
    MMORequestSetUserData data("AB-CD", int64_t{1} << 40);
    json = nlohmann::json::parse(data.RequestJson());
    EXPECT_EQ(json["version"].get<int64_t>(), int64_t{1} << 40);
    EXPECT_EQ(json["data"], "AB-CD");
    // The address is the base, which already ends in a slash, with the request's name put after
    // it.
    EXPECT_EQ(MMORequestLogin().RequestURL("http://127.0.0.1:5588/orvik/"), "http://127.0.0.1:5588/orvik/Login");
    EXPECT_EQ(nlohmann::json::parse(MMORequestDeleteUser("abc").RequestJson())["orvik_id"], "abc");
    EXPECT_EQ(nlohmann::json::parse(MMORequestSetRobloxID("name").RequestJson())["robloxId"], "name");
    // Clears the shared identity so that later tests do not inherit it.
    MMORequestBase::SetIdentity("", "");
}

TEST(MMOMessages, ARequestReadsBackOnlyWithTheRightTypes) {
    MMORequestSetUserData sent("AB-CD", 7);
    // Set on the request itself, so the test does not depend on the shared identity.
    sent.uid = "u";
    sent.gameID = "g";
    MMORequestSetUserData read;
    read.ReadJson(sent.RequestJson());
    EXPECT_EQ(read.uid, "u");
    EXPECT_EQ(read.data, "AB-CD");
    EXPECT_EQ(read.version, 7);

    // Each entry breaks one rule: numbers are not read from text or cut from 1.5 to 1, data and
    // uid must be there, uid must be text, and the whole must be a JSON object.
    const char* bad[] = {
        R"({"uid":"u","gameID":"g","data":"x","version":"7"})", // version as text
        R"({"uid":"u","gameID":"g","data":"x","version":1.5})",
        R"({"uid":"u","gameID":"g","version":1})", // data missing
        R"({"uid":5,"gameID":"g","data":"x","version":1})",
        R"({"gameID":"g","data":"x","version":1})",
        R"(["uid"])",
        "not json",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        MMORequestSetUserData target("kept", 3);
        EXPECT_THROW(target.ReadJson(text), MMOMessageError);
        // A failed read must not leave the request half filled: in the first case data itself is
        // fine and only version is wrong, yet the old "kept" has to stay.
        EXPECT_EQ(target.data, "kept");
    }
    MMORequestSetLevel level;
    // The same level as a bare number is refused, since on the wire it is text.
    EXPECT_THROW(level.ReadJson(R"({"uid":"u","gameID":"g","level":12})"), MMOMessageError);
    // The JSON is well formed and its types are right. The value alone is already
    // MAX_MESSAGE_BYTES long, so with the field names around it the message is over the limit.
    std::string huge = R"({"uid":"u","gameID":"g","robloxId":")" + std::string(MAX_MESSAGE_BYTES, 'a') + "\"}";
    MMORequestSetRobloxID roblox;
    EXPECT_THROW(roblox.ReadJson(huge), MMOMessageError);
}

TEST(MMOMessages, ParseErrorsNeverQuoteTheMessage) {
    try {
        MMORequestLogin login;
        // A JSON parser's own error text may quote what it last read. The uid stands before the
        // broken token, so it would show up if that text were passed on.
        login.ReadJson(R"({"uid":"secret-uid-123","gameID": oops})");
        FAIL();
    } catch (const MMOMessageError& e) { EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos); }
}

TEST(MMOMessages, RepliesDecodeStrictly) {
    APIRespond<MMORespondLogin> login;
    login.status = 1;
    login.data.invite_code = "ABC234";
    // 2^35 again needs more than 32 bits.
    login.data.version = int64_t{1} << 35;
    auto back = APIRespond<MMORespondLogin>::Parse(login.ToJson());
    EXPECT_TRUE(back.Succeeded());
    EXPECT_EQ(back.data.MyInviteCode(), "ABC234");
    EXPECT_EQ(back.data.DataVersion(), int64_t{1} << 35);

    auto progress = APIRespond<MMORespondInviteProgress>::Parse(
        R"({"status":1,"error_msg":"","data":{"allUser":[{"orvikID":"a","level":0},{"orvikID":"b","level":9}]}})");
    // The size is asserted first because the next line reads the second entry; its level also
    // shows that the order is kept.
    ASSERT_EQ(progress.data.UserList().size(), 2u);
    EXPECT_EQ(progress.data.UserList()[1].Level(), 9);

    // Data is decoded just for status 1, so a reply with status 0 or 2 parses even when its data
    // is text or absent. A missing status reads as 0, while a status given as text is an error.
    struct Case {
        const char* text;
        int status; // -1: a decode failure
    } cases[] = {
        {R"({"status":0,"error_msg":"x","data":""})", 0},
        {R"({"status":2})", 2},
        {R"({"error_msg":"no status"})", 0},
        {R"({"status":1,"error_msg":""})", -1},      // data missing
        {R"({"status":1,"data":"text"})", -1},       // data of the wrong type
        {R"({"status":1,"data":{"rank":"3"}})", -1}, // a field of the wrong type
        {R"({"status":"1","data":{"rank":3}})", -1},
        {R"({"status":1,"data":{"rank":3}})", 1},
        {"[1]", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.status < 0) {
            EXPECT_THROW(APIRespond<MMORespondQueryRank>::Parse(c.text), MMOMessageError);
        } else {
            EXPECT_EQ(APIRespond<MMORespondQueryRank>::Parse(c.text).status, c.status);
        }
    }
    // For a plain string reply the data must be a JSON string; an object is not turned into text.
    EXPECT_THROW(APIRespond<std::string>::Parse(R"({"status":1,"data":{}})"), MMOMessageError);
    EXPECT_EQ(APIRespond<std::string>::Parse(R"({"status":1,"data":"ok"})").data, "ok");
}
