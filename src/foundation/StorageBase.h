// Base of the game's persisted records: one class-wide record per type, loaded on first use, saved on change.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/JsonFields.h"
#include "engine/io/SaveFileStore.h"
#include "foundation/ConfigBase.h"

// The build identifier of the records' "BuildDefault_" flags: the engine's, unless overridden.
class RecordBuild {
public:
    static std::string Identifier();
    // Pretends another build is running (tests of a build update); none restores the engine's.
    static void Override(std::optional<std::string> pIdentifier);
};

namespace detail {
// Reads a stored record strictly through T::Fields(record, visitor): a field that is missing keeps its default; one
// that does not fit (wrong kind, a fraction or a number out of range for an integer) throws std::runtime_error
// naming the field, so the whole record is unreadable.
template <class T> void ReadRecordFields(const nlohmann::json& pValue, T& pRecord) {
    if (!pValue.is_object()) throw std::runtime_error("not a JSON object");
    common::JsonFieldReader reader(pValue, common::JsonFieldReader::Missing::KeepDefault);
    try {
        T::Fields(pRecord, reader);
    } catch (const common::JsonFieldError& e) { throw std::runtime_error(e.field + " " + e.what()); }
}

template <class T> void WriteRecordFields(nlohmann::json& pValue, const T& pRecord) {
    pValue = nlohmann::json::object();
    common::JsonFieldWriter writer(pValue);
    T::Fields(pRecord, writer);
}

// Steps 2 and 3 of a record load: the first-default hook when no stored record was read and the
// settings flag "FirstDefault_" + name is not 1; the build-default hook once per build identifier.
void RunRecordDefaultHooks(const std::string& pName, bool pStored, const std::function<void()>& pFirstDefault,
                           const std::function<void()>& pBuildDefault);

// The loaded record of one class. A reload installs a new object; the old one is kept alive
// (its holders see stale data, never freed memory).
template <class T> struct RecordSlot {
    std::unique_ptr<T> current;
    std::vector<std::unique_ptr<T>> retired;

    T* Install(std::unique_ptr<T> pRecord) {
        if (current) retired.push_back(std::move(current));
        current = std::move(pRecord);
        return current.get();
    }
};
} // namespace detail

template <class T> class StorageBase {
public:
    virtual ~StorageBase() = default;

    static std::string Key() { return std::string(detail::SimpleTypeName(T::kTypeName)); }

    // The loaded record; the first access runs Load.
    static T* Instance() {
        if (!Slot().current) Load();
        return Slot().current.get();
    }

    // (Re)reads the record from the save file, runs the default hooks that are due and saves.
    // A stored record that cannot be read is reported by the save-file store (file copied aside,
    // error logged) and replaced by a fresh record; missing fields take their defaults.
    static void Load() {
        const std::string name = Key();
        auto record = std::make_unique<T>();
        bool stored = engine::SaveFileStore::FileExists() && engine::SaveFileStore::LoadInto(name, *record);
        T* loaded = Slot().Install(std::move(record));
        detail::RunRecordDefaultHooks(
            name, stored, [loaded] { loaded->InitFirstDefault(); }, [loaded] { loaded->InitBuildDefault(); });
        Save();
    }

    // Writes the loaded record under its key (loads it first when nothing is loaded yet).
    static void Save() {
        if (!Slot().current) {
            Load();
            return;
        }
        engine::SaveFileStore::Save(Key(), nlohmann::json(*Slot().current));
    }

    // Forgets the loaded record; the next Instance reads it again (a fresh process, for tests).
    static void ResetInstance() { Slot().Install(nullptr); }

    virtual void InitFirstDefault() {}
    virtual void InitBuildDefault() {}

private:
    static detail::RecordSlot<T>& Slot() {
        static detail::RecordSlot<T> sSlot;
        return sSlot;
    }
};
