// Writes the seeds of the protocol targets with the production encoders: cipher texts, reply envelopes and
// request sequences for the reward server. Run from the repository: qb_fuzz_make_seeds tests/fuzz/corpus
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "common/MMOEncrypt.h"
#include "common/MMORequests.h"
#include "common/MMOResponds.h"

using namespace MMO;

namespace {
// Builds a starting corpus, with one folder for each fuzz target it serves. Requests and replies
// are made by the production classes and encrypted where the target expects cipher text, so the
// seeds get past the first checks of the parsers. Each seed goes through WriteSeed, which creates
// the folder when needed and replaces a file of the same name, so the program can be run again
// over an existing corpus.
void WriteSeed(const std::filesystem::path& pFolder, const std::string& pName, const std::string& pBytes) {
    std::filesystem::create_directories(pFolder);
    std::ofstream(pFolder / pName, std::ios::binary) << pBytes;
}

// One line of a reward-server seed: the operation's index as a digit, then the request's JSON.
std::string Line(char pOperation, const MMORequestBase& pRequest) { return pOperation + pRequest.RequestJson() + "\n"; }
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qb_fuzz_make_seeds CORPUS_DIR\n";
        return 64;
    }
    const std::filesystem::path corpus = argv[1];
    // Comes before the first request is built, because the identity is shared by the request
    // classes and not passed to each one.
    MMORequestBase::SetIdentity("device-7f3a_quenbrollet", "quenbrollet");
    const std::string save = R"({"PlayerData":{"mDiamond":5,"mCurrentLevel":3},"MMOUserData":{"mDataVersion":4}})";

    WriteSeed(corpus / "aes_decrypt", "login.txt", MMOEncrypt::AESEncrypt(MMORequestLogin().RequestJson()));
    // Two ciphers are nested here: the save text is encrypted with DES, placed in the request's
    // JSON, and the whole is encrypted with AES.
    WriteSeed(corpus / "aes_decrypt", "set-data.txt",
              MMOEncrypt::AESEncrypt(MMORequestSetUserData(MMOEncrypt::MD5Encrypt(save), 4).RequestJson()));
    WriteSeed(corpus / "aes_decrypt", "text.txt", MMOEncrypt::AESEncrypt("Grüße, 世界"));
    // The shortest text AES can seed, since its encryption refuses empty text. The DES folder
    // below does get an empty one.
    WriteSeed(corpus / "aes_decrypt", "one-byte.txt", MMOEncrypt::AESEncrypt("1"));

    WriteSeed(corpus / "md5_decrypt", "save.txt", MMOEncrypt::MD5Encrypt(save));
    WriteSeed(corpus / "md5_decrypt", "text.txt", MMOEncrypt::MD5Encrypt("Grüße, 世界"));
    WriteSeed(corpus / "md5_decrypt", "empty.txt", MMOEncrypt::MD5Encrypt(""));

    APIRespond<MMORespondLogin> login{1, "", {}};
    login.data.index_id = "12";
    login.data.user_id = login.data.orvik_id = "a1b2c3d4e5f60718";
    login.data.invite_code = "K7PQRM";
    login.data.who_invite = "ZX3N8W";
    login.data.data = MMOEncrypt::MD5Encrypt(save);
    login.data.level = 9;
    login.data.version = 4;
    WriteSeed(corpus / "reply_envelope", "login.json", login.ToJson());
    APIRespond<MMORespondInviteProgress> progress{1, "", {}};
    progress.data.allUser = {{{}, "0f1e2d3c4b5a6978", 3}, {{}, "8796a5b4c3d2e1f0", 0}};
    WriteSeed(corpus / "reply_envelope", "invite-progress.json", progress.ToJson());
    WriteSeed(corpus / "reply_envelope", "query-rank.json", APIRespond<MMORespondQueryRank>{1, "", {{}, 42}}.ToJson());
    WriteSeed(corpus / "reply_envelope", "done.json", APIRespond<std::string>{1, "", ""}.ToJson());
    WriteSeed(corpus / "reply_envelope", "malformed.json",
              APIRespond<std::string>{2, "malformed request: field code must be a text", ""}.ToJson());

    // These seeds stay plain text: the fuzz target encrypts a line itself when its selector is a
    // digit from 0 to 7.
    const std::filesystem::path server = corpus / "reward_server";
    WriteSeed(server, "login.txt", Line('0', MMORequestLogin()));
    // Starts with a login, as the sequences below do, because every input runs against an empty
    // store.
    WriteSeed(server, "progress.txt",
              Line('0', MMORequestLogin()) + Line('4', MMORequestSetLevel(7)) + Line('2', MMORequestQueryRank()) +
                  Line('1', MMORequestInviteProgress("K7PQRM")));
    // Sends version 4 of the data, then an older version 3, and logs in again afterwards, so one
    // input covers both orders of versions and a later login.
    WriteSeed(server, "save-data.txt",
              Line('0', MMORequestLogin()) + Line('6', MMORequestSetUserData(MMOEncrypt::MD5Encrypt(save), 4)) +
                  Line('6', MMORequestSetUserData("older", 3)) + Line('0', MMORequestLogin()));
    // The invite code is in lower case with spaces around it, unlike the upper-case codes in the
    // reply seeds.
    WriteSeed(server, "invite-and-remove.txt",
              Line('0', MMORequestLogin()) + Line('3', MMORequestSetInvite(" zx3n8w ")) +
                  Line('5', MMORequestSetRobloxID("roblox-55")) + Line('7', MMORequestDeleteUser("a1b2c3d4e5f60718")));
    std::cout << "seeds written to " << corpus.string() << "\n";
    return 0;
}
