// The save file: one JSON object in save.json of the data directory, one member per record key.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Read on first use and again after the data directory changes; every write replaces the file
// crash-safely. A file that cannot be parsed (not JSON, a number out of range, nested deeper than 256, larger
// than 16 MB, not a regular file: a FIFO or device is never opened for reading) is moved aside
// ("save.json.corrupt-<UTC time>", kept), logged as an error, and the store starts empty. A record that parses but
// cannot be read is reported with ReportUnreadable (or read through LoadInto, which does it): the whole file is copied
// aside ("save.json.bad-<UTC time>") before that record is written again. A write that fails (full disk, read-only
// folder) is logged as an error; the change stays in memory, the file on disk stays as it was, and the next save writes
// the whole document again.
class SaveFileStore {
public:
    // The default file holds a readable save (false after a damaged file was moved aside).
    static bool FileExists();
    static bool KeyExists(std::string_view pKey);
    // The member under the key; null when there is none.
    static nlohmann::json Load(std::string_view pKey);
    // Sets the member, keeping the other keys, and writes the file. False when the file could not be
    // written (the change is kept and written at the next save) or the value cannot be serialised
    // (refused, logged as an error, nothing changes).
    static bool Save(std::string_view pKey, const nlohmann::json& pValue);

    // The whole file as stored; empty when there is none. With a write pending, the file is written
    // first, and when that still fails the bytes it would hold are returned.
    static std::string LoadRaw();
    // Replaces the whole file with the bytes. Bytes that are not a JSON object are refused
    // (false, logged as an error) and the stored file stays as it was; so is a failed write.
    static bool SaveRaw(std::string_view pBytes);

    // The record under the key could not be read: keeps a copy of the file aside (once per file
    // read) and logs an error; the caller goes on with that record's defaults.
    static void ReportUnreadable(std::string_view pKey, std::string_view pReason);

    // Hands the member under the key to the reader. False when there is none or the reader throws
    // (the record cannot be read: reported as by ReportUnreadable).
    static bool Read(std::string_view pKey, const std::function<void(const nlohmann::json&)>& pReader);

    // Reads the record under the key into pRecord through its from_json; false when there is none
    // or it cannot be read, and pRecord is then left untouched.
    template <class T> static bool LoadInto(std::string_view pKey, T& pRecord) {
        return Read(pKey, [&](const nlohmann::json& pValue) {
            T loaded = pValue.get<T>();
            pRecord = std::move(loaded);
        });
    }

    // Forgets what was read; the next call reads the file again (writes held back are written first).
    static void Reload();

    // While deferred (the engine does so for each frame), Save changes the member at once but the file is
    // written once, when the outermost deferral ends: the saves of one frame cost one write, which the background
    // writer makes (BackgroundWrites; its failure is logged at the next deferral's end and kept for the next save).
    // Reading the raw file, replacing it, reloading and a change of data directory write what is held back and
    // wait for the background first.
    static void DeferWrites(bool pDefer);
    static bool HasDeferredWrite();
    static std::filesystem::path FilePath();
};

} // namespace engine
