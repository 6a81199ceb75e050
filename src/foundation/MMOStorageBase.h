// Base of the reward module's persisted records: a StorageBase whose record counts its saves in DataVersion.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "common/JsonFields.h"
#include "engine/io/SaveFileStore.h"
#include "foundation/StorageBase.h"

namespace MMO {

template <class T> class MMOStorageBase {
public:
    virtual ~MMOStorageBase() = default;

    static std::string Key() { return std::string(detail::SimpleTypeName(T::kTypeName)); }

    static T* Instance() {
        if (!Slot().current) Load();
        return Slot().current.get();
    }

    // As StorageBase::Load; the closing save raises DataVersion by one.
    static void Load() {
        const std::string name = Key();
        auto record = std::make_unique<T>();
        bool stored = engine::SaveFileStore::FileExists() && ReadStored(name, *record);
        T* loaded = Slot().Install(std::move(record));
        ::detail::RunRecordDefaultHooks(
            name, stored, [loaded] { loaded->InitFirstDefault(); }, [loaded] { loaded->InitBuildDefault(); });
        Save();
    }

    // Raises DataVersion by one (it stops at the 64-bit limit), then writes the record under its key.
    static void Save() {
        if (!Slot().current) {
            Load();
            return;
        }
        T& record = *Slot().current;
        if (record.mDataVersion < std::numeric_limits<std::int64_t>::max()) ++record.mDataVersion;
        nlohmann::json value = record;
        value["mDataVersion"] = record.mDataVersion;
        engine::SaveFileStore::Save(Key(), value);
    }

    static void ResetInstance() { Slot().Install(nullptr); }

    virtual void InitFirstDefault() {}
    virtual void InitBuildDefault() {}

    std::int64_t DataVersion() const { return mDataVersion; }
    void SetDataVersion(std::int64_t pValue) { mDataVersion = pValue; }

private:
    // Saves of this record since it was created.
    std::int64_t mDataVersion = 0;

    static bool ReadStored(const std::string& pName, T& pRecord) {
        return engine::SaveFileStore::Read(pName, [&](const nlohmann::json& pValue) {
            T loaded = pValue.get<T>();
            common::JsonFieldReader reader(pValue, common::JsonFieldReader::Missing::KeepDefault);
            try {
                reader("mDataVersion", loaded.mDataVersion);
            } catch (const common::JsonFieldError& e) { throw std::runtime_error(e.field + " " + e.what()); }
            pRecord = std::move(loaded);
        });
    }

    static ::detail::RecordSlot<T>& Slot() {
        static ::detail::RecordSlot<T> sSlot;
        return sSlot;
    }
};

} // namespace MMO
