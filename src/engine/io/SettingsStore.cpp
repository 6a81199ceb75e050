/*
 * Keeps integer and text settings in one in-memory Settings value and writes them back as a whole
 * JSON document. Getters read through Current(), which loads the file when the data directory's
 * generation differs from the one last read. Setters go through Commit, which changes a copy,
 * serialises it, swaps it in and then writes it or marks it for later. The shared state is the
 * globals below: the loaded settings, the deferral depth and the one pending write.
 */
#include "engine/io/SettingsStore.h"

#include <limits>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/BackgroundWrites.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/FileAside.h"
#include "engine/io/JsonLimits.h"

namespace engine {

namespace {
struct Settings {
    // Generation of the data directory this content was read for. Reload puts back -1 to force a
    // mismatch in Current().
    int generation = -1;
    // std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, std::string, std::less<>> strings;
    // Top-level members of the file other than "ints" and "strings", written back as they were read.
    nlohmann::json others = nlohmann::json::object();
};

// The unsigned case comes first because the parser stores non-negative integers as unsigned:
// 18446744073709551615 read as long long would turn into -1 and pass. 2147483648 is refused as too
// large, and 3.0 because it is a floating-point number.
bool FitsInt(const nlohmann::json& pValue) {
    if (pValue.is_number_unsigned()) return pValue.get<unsigned long long>() <= std::numeric_limits<int>::max();
    if (!pValue.is_number_integer()) return false;
    long long v = pValue.get<long long>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

Settings gSettings;
int gDeferDepth = 0;
bool gPendingWrite = false;
// The path is fixed when the write is held back, since the data directory may have changed by the
// time it is made.
std::filesystem::path gPendingFile;

// Fills pSettings from the file. It stays empty when there are no bytes to read, which is not
// logged, or when the document as a whole is unusable, which is.
void ReadInto(Settings& pSettings, const std::filesystem::path& pFile) {
    AtomicFile::RemoveLeftovers(pFile);
    nlohmann::json document;
    std::string problem;
    try {
        auto bytes = AtomicFile::ReadRegular(pFile, kMaxDataFileBytes);
        if (!bytes) return;
        document = ParseBoundedJson(*bytes);
        if (!document.is_object()) problem = "not a JSON object";
        // The contains() test must precede document[part], which would insert a null member for a
        // missing key.
        for (const char* part : {"ints", "strings"})
            if (problem.empty() && document.contains(part) && !document[part].is_object())
                problem = std::string("\"") + part + "\" is not an object";
    } catch (const std::exception& e) { problem = e.what(); }
    if (!problem.empty()) {
        std::string kept;
        try {
            kept = "moved aside to " + FileAside::Move(pFile, "corrupt").string();
        } catch (const std::exception& e) { kept = "it cannot be moved aside (" + std::string(e.what()) + ")"; }
        Log::Error("Settings file " + pFile.string() + " cannot be read (" + problem + "); " + kept +
                   "; starting with empty settings");
        return;
    }
    for (auto& [key, value] : document.items())
        if (key != "ints" && key != "strings") pSettings.others[key] = value;

    std::vector<std::string> dropped;
    if (auto ints = document.find("ints"); ints != document.end()) {
        // One bad entry costs only itself: {"a": 1, "b": 2.5} loads a and puts b among the dropped
        // keys.
        for (auto& [key, value] : ints->items()) {
            if (FitsInt(value))
                pSettings.ints[key] = value.get<int>();
            else
                dropped.push_back(key);
        }
    }
    if (auto strings = document.find("strings"); strings != document.end()) {
        for (auto& [key, value] : strings->items()) {
            if (value.is_string())
                pSettings.strings[key] = value.get<std::string>();
            else
                dropped.push_back(key);
        }
    }
    if (!dropped.empty()) {
        // The copy has to be made now, because the next write replaces the file without the
        // dropped entries.
        auto copy = FileAside::Copy(pFile, "bad");
        std::string keys;
        for (auto& key : dropped)
            keys += (keys.empty() ? "" : ", ") + key;
        Log::Error("Settings file " + pFile.string() + " holds unreadable entries (" + keys +
                   "); they are dropped; the file was copied to " + copy.string());
    }
}

void WritePending(bool pInBackground = false);

Settings& Current() {
    if (gSettings.generation != DataDirectory::Generation()) {
        // Must run before gSettings is replaced, since the pending text is serialised from it.
        WritePending(); // held back for the folder read before
        BackgroundWrites::Flush();
        // Loaded aside and swapped in at the end, so an exception on the way leaves the old
        // settings and their generation, and the next call tries again.
        Settings fresh;
        fresh.generation = DataDirectory::Generation();
        ReadInto(fresh, SettingsStore::FilePath());
        gSettings = std::move(fresh);
    }
    return gSettings;
}

// Starts from the unknown members, then adds both sections even when they are empty. Throws
// type_error for text that is not UTF-8, which Commit relies on to refuse a value.
std::string Serialise(const Settings& pSettings) {
    nlohmann::json document = pSettings.others;
    document["ints"] = nlohmann::json::object();
    document["strings"] = nlohmann::json::object();
    for (auto& [key, value] : pSettings.ints)
        document["ints"][key] = value;
    for (auto& [key, value] : pSettings.strings)
        document["strings"][key] = value;
    return document.dump(2) + "\n";
}

void LogWriteFailure(const std::filesystem::path& pFile, const std::string& pReason) {
    Log::Error("Settings file " + pFile.string() + " cannot be written (" + pReason +
               "); the change is kept in memory and written at the next change");
}

void TakeBackgroundFailures(const std::filesystem::path& pFile) {
    for (const auto& failure : BackgroundWrites::TakeFailures(pFile))
        LogWriteFailure(pFile, failure.reason);
}

// Writes the whole store now, after the writes handed to the background (which keep their order); a failure is
// logged, and the next change writes the whole store again.
void Write(const std::filesystem::path& pFile, std::string_view pBytes) {
    // An older document still queued in the background would otherwise land on top of this newer
    // one.
    BackgroundWrites::Flush();
    TakeBackgroundFailures(pFile);
    try {
        AtomicFile::Write(pFile, pBytes);
    } catch (const std::exception& e) { LogWriteFailure(pFile, e.what()); }
}

// While writes are deferred, a change only marks the store for one write when the deferral ends.
bool HoldBack() {
    if (gDeferDepth == 0) return false;
    gPendingWrite = true;
    gPendingFile = SettingsStore::FilePath();
    return true;
}

// At the end of a frame the background writer writes (unless a writer of its own is installed); else now.
void WritePending(bool pInBackground) {
    if (!gPendingWrite) return;
    gPendingWrite = false;
    if (pInBackground && !AtomicFile::HasWriter()) {
        TakeBackgroundFailures(gPendingFile);
        // The text is built here, so later changes to gSettings do not reach this write.
        BackgroundWrites::Write(gPendingFile, Serialise(gSettings));
        return;
    }
    Write(gPendingFile, Serialise(gSettings));
}

// Applies a change to a copy and keeps it once it serialises, then writes it. A value that cannot be
// serialised (text that is not UTF-8) is refused and changes nothing.
template <class Change> void Commit(std::string_view pKey, Change pChange) {
    Settings next = Current();
    // A change that returns false had nothing to do, as when deleting an absent key, and causes no
    // write.
    if (!pChange(next)) return;
    std::string bytes;
    try {
        bytes = Serialise(next);
    } catch (const nlohmann::json::type_error& e) {
        Log::Error("Setting " + std::string(pKey) + " cannot be stored (" + e.what() + "); it keeps its value");
        return;
    }
    // Swapped in before writing, so a failed write still keeps the change in memory. When the
    // write is held back, the bytes have served only as the check.
    gSettings = std::move(next);
    if (!HoldBack()) Write(SettingsStore::FilePath(), bytes);
}
} // namespace

int SettingsStore::GetInt(std::string_view pKey, int pDefault) {
    auto& settings = Current();
    auto it = settings.ints.find(pKey);
    return it == settings.ints.end() ? pDefault : it->second;
}

void SettingsStore::SetInt(std::string_view pKey, int pValue) {
    Commit(pKey, [&](Settings& pNext) {
        pNext.strings.erase(std::string(pKey));
        pNext.ints[std::string(pKey)] = pValue;
        return true;
    });
}

std::string SettingsStore::GetString(std::string_view pKey, std::string_view pDefault) {
    auto& settings = Current();
    auto it = settings.strings.find(pKey);
    return it == settings.strings.end() ? std::string(pDefault) : it->second;
}

void SettingsStore::SetString(std::string_view pKey, std::string_view pValue) {
    Commit(pKey, [&](Settings& pNext) {
        pNext.ints.erase(std::string(pKey));
        pNext.strings[std::string(pKey)] = std::string(pValue);
        return true;
    });
}

bool SettingsStore::HasKey(std::string_view pKey) {
    auto& settings = Current();
    return settings.ints.find(pKey) != settings.ints.end() || settings.strings.find(pKey) != settings.strings.end();
}

void SettingsStore::DeleteKey(std::string_view pKey) {
    Commit(pKey, [&](Settings& pNext) {
        // Added rather than joined with ||, so that both maps are erased from even when the first
        // one held the key.
        return pNext.ints.erase(std::string(pKey)) + pNext.strings.erase(std::string(pKey)) > 0;
    });
}

std::filesystem::path SettingsStore::FilePath() { return DataDirectory::Get() / "settings.json"; }

void SettingsStore::Save() {
    const Settings& settings = Current();
    if (!HoldBack()) Write(FilePath(), Serialise(settings));
}

void SettingsStore::Reload() {
    WritePending();
    BackgroundWrites::Flush();
    TakeBackgroundFailures(FilePath());
    // The old content stays in place until Current() sees the mismatch and replaces it.
    gSettings.generation = -1;
}

void SettingsStore::DeferWrites(bool pDefer) {
    if (pDefer) {
        ++gDeferDepth;
        return;
    }
    // An end without a begin is ignored. With two nested deferrals the first end takes the depth
    // from 2 to 1 and returns; the second reaches 0 and writes.
    if (gDeferDepth == 0 || --gDeferDepth > 0) return;
    TakeBackgroundFailures(FilePath()); // of the frames before
    WritePending(true);
}

bool SettingsStore::HasDeferredWrite() { return gPendingWrite; }

} // namespace engine
