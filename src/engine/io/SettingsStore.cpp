#include "engine/io/SettingsStore.h"

#include <limits>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/FileAside.h"

namespace engine {

namespace {
struct Settings {
    int generation = -1;
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, std::string, std::less<>> strings;
};

Settings gSettings;

void ReadInto(Settings& pSettings, const std::filesystem::path& pFile) {
    AtomicFile::RemoveLeftovers(pFile);
    auto bytes = AtomicFile::Read(pFile);
    if (!bytes) return;

    nlohmann::json document;
    std::string problem;
    try {
        document = nlohmann::json::parse(*bytes);
        if (!document.is_object()) problem = "not a JSON object";
        for (const char* part : {"ints", "strings"})
            if (problem.empty() && document.contains(part) && !document[part].is_object())
                problem = std::string("\"") + part + "\" is not an object";
    } catch (const nlohmann::json::parse_error& e) { problem = e.what(); }
    if (!problem.empty()) {
        auto aside = FileAside::Move(pFile, "corrupt");
        Log::Error("Settings file " + pFile.string() + " cannot be read (" + problem + "); moved aside to " +
                   aside.string() + "; starting with empty settings");
        return;
    }

    std::vector<std::string> dropped;
    if (auto ints = document.find("ints"); ints != document.end()) {
        for (auto& [key, value] : ints->items()) {
            if (value.is_number_integer() && value.get<long long>() >= std::numeric_limits<int>::min() &&
                value.get<long long>() <= std::numeric_limits<int>::max())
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
        auto copy = FileAside::Copy(pFile, "bad");
        std::string keys;
        for (auto& key : dropped)
            keys += (keys.empty() ? "" : ", ") + key;
        Log::Error("Settings file " + pFile.string() + " holds unreadable entries (" + keys +
                   "); they are dropped; the file was copied to " + copy.string());
    }
}

Settings& Current() {
    if (gSettings.generation != DataDirectory::Generation()) {
        Settings fresh;
        fresh.generation = DataDirectory::Generation();
        ReadInto(fresh, SettingsStore::FilePath());
        gSettings = std::move(fresh);
    }
    return gSettings;
}

std::string Serialise(const Settings& pSettings) {
    nlohmann::json document = {{"ints", nlohmann::json::object()}, {"strings", nlohmann::json::object()}};
    for (auto& [key, value] : pSettings.ints)
        document["ints"][key] = value;
    for (auto& [key, value] : pSettings.strings)
        document["strings"][key] = value;
    return document.dump(2) + "\n";
}

// Writes the whole store; a failure is logged, and the next change writes the whole store again.
void Write(std::string_view pBytes) {
    try {
        AtomicFile::Write(SettingsStore::FilePath(), pBytes);
    } catch (const std::exception& e) {
        Log::Error("Settings file " + SettingsStore::FilePath().string() + " cannot be written (" + e.what() +
                   "); the change is kept in memory and written at the next change");
    }
}

// Applies a change to a copy and keeps it once it serialises, then writes it. A value that cannot be
// serialised (text that is not UTF-8) is refused and changes nothing.
template <class Change> void Commit(std::string_view pKey, Change pChange) {
    Settings next = Current();
    if (!pChange(next)) return;
    std::string bytes;
    try {
        bytes = Serialise(next);
    } catch (const nlohmann::json::type_error& e) {
        Log::Error("Setting " + std::string(pKey) + " cannot be stored (" + e.what() + "); it keeps its value");
        return;
    }
    gSettings = std::move(next);
    Write(bytes);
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
        return pNext.ints.erase(std::string(pKey)) + pNext.strings.erase(std::string(pKey)) > 0;
    });
}

std::filesystem::path SettingsStore::FilePath() { return DataDirectory::Get() / "settings.json"; }

void SettingsStore::Save() { Write(Serialise(Current())); }

void SettingsStore::Reload() { gSettings.generation = -1; }

} // namespace engine
