#include "engine/io/SaveFileStore.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/FileAside.h"

namespace engine {

namespace {
struct SaveFile {
    int generation = -1;
    bool exists = false;
    bool copiedAside = false;
    nlohmann::json document = nlohmann::json::object();
};

SaveFile gSave;
int gDeferDepth = 0;
bool gPendingWrite = false;
std::filesystem::path gPendingFile;

void WritePending() {
    if (!gPendingWrite) return;
    gPendingWrite = false;
    AtomicFile::Write(gPendingFile, gSave.document.dump(2) + "\n");
}

// The parsed object, or none with the reason it cannot be used.
std::optional<nlohmann::json> ParseObject(std::string_view pBytes, std::string& pProblem) {
    try {
        auto document = nlohmann::json::parse(pBytes);
        if (document.is_object()) return document;
        pProblem = "not a JSON object";
    } catch (const nlohmann::json::parse_error& e) { pProblem = e.what(); }
    return std::nullopt;
}

SaveFile ReadSaveFile(const std::filesystem::path& pFile) {
    SaveFile save;
    save.generation = DataDirectory::Generation();
    AtomicFile::RemoveLeftovers(pFile);
    auto bytes = AtomicFile::Read(pFile);
    if (!bytes) return save;
    std::string problem;
    if (auto document = ParseObject(*bytes, problem)) {
        save.exists = true;
        save.document = std::move(*document);
        return save;
    }
    auto aside = FileAside::Move(pFile, "corrupt");
    Log::Error("Save file " + pFile.string() + " cannot be parsed (" + problem + "); moved aside to " + aside.string() +
               "; starting with fresh records");
    return save;
}

SaveFile& Current() {
    if (gSave.generation != DataDirectory::Generation()) {
        WritePending(); // held back for the folder read before
        gSave = ReadSaveFile(SaveFileStore::FilePath());
    }
    return gSave;
}
} // namespace

std::filesystem::path SaveFileStore::FilePath() { return DataDirectory::Get() / "save.json"; }

bool SaveFileStore::FileExists() { return Current().exists; }

bool SaveFileStore::KeyExists(std::string_view pKey) { return Current().document.contains(pKey); }

nlohmann::json SaveFileStore::Load(std::string_view pKey) {
    auto& document = Current().document;
    auto it = document.find(pKey);
    return it == document.end() ? nlohmann::json() : *it;
}

void SaveFileStore::Save(std::string_view pKey, const nlohmann::json& pValue) {
    auto& save = Current();
    if (gDeferDepth > 0) {
        save.document[std::string(pKey)] = pValue;
        save.exists = true;
        gPendingWrite = true;
        gPendingFile = FilePath();
        return;
    }
    nlohmann::json next = save.document;
    next[std::string(pKey)] = pValue;
    AtomicFile::Write(FilePath(), next.dump(2) + "\n");
    save.document = std::move(next);
    save.exists = true;
}

std::string SaveFileStore::LoadRaw() {
    Current();
    WritePending();
    return AtomicFile::Read(FilePath()).value_or(std::string());
}

bool SaveFileStore::SaveRaw(std::string_view pBytes) {
    auto& save = Current();
    std::string problem;
    auto document = ParseObject(pBytes, problem);
    if (!document) {
        Log::Error("Save data refused (" + problem + "); the stored save file is kept");
        return false;
    }
    AtomicFile::Write(FilePath(), pBytes);
    gPendingWrite = false; // the whole file was replaced
    save.document = std::move(*document);
    save.exists = true;
    save.copiedAside = false;
    return true;
}

void SaveFileStore::ReportUnreadable(std::string_view pKey, std::string_view pReason) {
    auto& save = Current();
    std::string kept;
    if (!save.copiedAside) {
        auto copy = FileAside::Copy(FilePath(), "bad");
        save.copiedAside = true;
        kept = "; the file was copied to " + copy.string();
    }
    Log::Error("Record " + std::string(pKey) + " in " + FilePath().string() + " cannot be read (" +
               std::string(pReason) + "); it starts from its defaults" + kept);
}

bool SaveFileStore::Read(std::string_view pKey, const std::function<void(const nlohmann::json&)>& pReader) {
    auto& document = Current().document;
    auto it = document.find(pKey);
    if (it == document.end()) return false;
    try {
        pReader(*it);
        return true;
    } catch (const std::exception& e) {
        ReportUnreadable(pKey, e.what());
        return false;
    }
}

void SaveFileStore::Reload() {
    WritePending();
    gSave.generation = -1;
}

void SaveFileStore::DeferWrites(bool pDefer) {
    if (pDefer) {
        ++gDeferDepth;
        return;
    }
    if (gDeferDepth > 0 && --gDeferDepth == 0) WritePending();
}

bool SaveFileStore::HasDeferredWrite() { return gPendingWrite; }

} // namespace engine
