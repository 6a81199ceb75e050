// The reward server's request messages: one class per operation, written as one JSON object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/MMOMessage.h"

namespace MMO {

class MMORequestBase {
public:
    // The identity every new request carries: the device id, "_" and the application id; and the application id.
    static void SetIdentity(std::string pUid, std::string pGameID);

    MMORequestBase();
    virtual ~MMORequestBase() = default;

    virtual std::string APIName() const = 0;
    // The server base URL immediately followed by the operation name.
    std::string RequestURL(std::string_view pServerUrl) const { return std::string(pServerUrl) + APIName(); }
    // All serialised fields, the base fields first.
    std::string RequestJson() const;
    // Replaces every serialised field from a request's JSON text (the server's side); throws MMOMessageError.
    void ReadJson(std::string_view pText);
    void ReadObject(const nlohmann::json& pObject);

    std::string uid;
    std::string gameID;

protected:
    virtual void WriteOwnFields(nlohmann::json& pObject) const = 0;
    virtual void ReadOwnFields(const nlohmann::json& pObject) = 0;
};

// Binds a request class's field list to the base's virtual readers and writers.
template <class Derived> class MMORequest : public MMORequestBase {
public:
    std::string APIName() const override { return Derived::kApiName; }

protected:
    void WriteOwnFields(nlohmann::json& pObject) const override {
        common::JsonFieldWriter writer(pObject);
        Derived::Fields(static_cast<const Derived&>(*this), writer);
    }
    void ReadOwnFields(const nlohmann::json& pObject) override {
        Derived fields = ReadMessageFields<Derived>(pObject);
        fields.uid = uid;
        fields.gameID = gameID;
        static_cast<Derived&>(*this) = std::move(fields);
    }
};

class MMORequestLogin final : public MMORequest<MMORequestLogin> {
public:
    static constexpr const char* kApiName = "Login";
    template <class Self, class F> static void Fields(Self&, F&) {}
};

class MMORequestInviteProgress final : public MMORequest<MMORequestInviteProgress> {
public:
    static constexpr const char* kApiName = "InviteSuccess";
    explicit MMORequestInviteProgress(std::string pCode = {}) : code(std::move(pCode)) {}
    std::string code;
    template <class Self, class F> static void Fields(Self& pSelf, F& pField) { pField("code", pSelf.code); }
};

class MMORequestQueryRank final : public MMORequest<MMORequestQueryRank> {
public:
    static constexpr const char* kApiName = "GetQueueIndex";
    template <class Self, class F> static void Fields(Self&, F&) {}
};

class MMORequestSetInvite final : public MMORequest<MMORequestSetInvite> {
public:
    static constexpr const char* kApiName = "SetMyInvite";
    explicit MMORequestSetInvite(std::string pCode = {}) : code(std::move(pCode)) {}
    std::string code;
    template <class Self, class F> static void Fields(Self& pSelf, F& pField) { pField("code", pSelf.code); }
};

class MMORequestSetLevel final : public MMORequest<MMORequestSetLevel> {
public:
    static constexpr const char* kApiName = "SetLevel";
    explicit MMORequestSetLevel(int pLevel = 0) : level(std::to_string(pLevel)) {}
    std::string level; // decimal text, sent as a JSON string
    template <class Self, class F> static void Fields(Self& pSelf, F& pField) { pField("level", pSelf.level); }
};

class MMORequestSetRobloxID final : public MMORequest<MMORequestSetRobloxID> {
public:
    static constexpr const char* kApiName = "SetRoblox";
    explicit MMORequestSetRobloxID(std::string pRobloxId = {}) : robloxId(std::move(pRobloxId)) {}
    std::string robloxId;
    template <class Self, class F> static void Fields(Self& pSelf, F& pField) { pField("robloxId", pSelf.robloxId); }
};

class MMORequestSetUserData final : public MMORequest<MMORequestSetUserData> {
public:
    static constexpr const char* kApiName = "SetData";
    explicit MMORequestSetUserData(std::string pData = {}, int64_t pVersion = 0)
        : data(std::move(pData)), version(pVersion) {}
    std::string data; // the save file, DES-encrypted by the client
    int64_t version = 0;
    template <class Self, class F> static void Fields(Self& pSelf, F& pField) {
        pField("data", pSelf.data);
        pField("version", pSelf.version);
    }
};

class MMORequestDeleteUser final : public MMORequest<MMORequestDeleteUser> {
public:
    static constexpr const char* kApiName = "RemoveUser";
    explicit MMORequestDeleteUser(std::string pOrvikId = {}) : orvik_id(std::move(pOrvikId)) {}
    std::string orvik_id;
    template <class Self, class F> static void Fields(Self& pSelf, F& pField) { pField("orvik_id", pSelf.orvik_id); }
};

} // namespace MMO
