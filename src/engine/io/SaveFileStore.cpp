#include "engine/io/SaveFileStore.h"

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/BackgroundWrites.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/FileAside.h"
#include "engine/io/JsonLimits.h"

namespace engine {

namespace {
struct SaveFile {
    int generation = -1;
    bool exists = false;
    bool copiedAside = false;
    // The document holds changes the file on disk does not.
    bool pending = false;
    nlohmann::json document = nlohmann::json::object();
};

SaveFile gSave;
int gDeferDepth = 0;
bool gPendingWrite = false;
std::filesystem::path gPendingFile;

void LogWriteFailure(const std::filesystem::path& pFile, const std::string& pReason) {
    Log::Error("Save file " + pFile.string() + " cannot be written (" + pReason +
               "); the change is kept in memory and written at the next save");
}

// A write made in the background that failed leaves the document pending, as a failed write here does.
void TakeBackgroundFailures(SaveFile& pSave, const std::filesystem::path& pFile) {
    for (const auto& failure : BackgroundWrites::TakeFailures(pFile)) {
        pSave.pending = true;
        LogWriteFailure(pFile, failure.reason);
    }
}

// Writes the bytes of the whole document to the file now, after the writes handed to the background (which keep
// their order); a failure is logged and leaves the write pending.
bool WriteDocument(SaveFile& pSave, const std::filesystem::path& pFile, std::string_view pBytes) {
    BackgroundWrites::Flush();
    TakeBackgroundFailures(pSave, pFile);
    try {
        AtomicFile::Write(pFile, pBytes);
        pSave.pending = false;
        return true;
    } catch (const std::exception& e) {
        pSave.pending = true;
        LogWriteFailure(pFile, e.what());
        return false;
    }
}

// The saves held back during a frame, written once: at the end of a frame by the background writer (unless a
// writer of its own is installed), else now.
void WritePending(bool pInBackground = false) {
    if (!gPendingWrite) return;
    gPendingWrite = false;
    std::string bytes = gSave.document.dump(2) + "\n";
    if (pInBackground && !AtomicFile::HasWriter()) {
        TakeBackgroundFailures(gSave, gPendingFile);
        BackgroundWrites::Write(gPendingFile, std::move(bytes));
        gSave.pending = false;
        return;
    }
    WriteDocument(gSave, gPendingFile, bytes);
}

// The parsed object, or none with the reason it cannot be used (not JSON, a number out of range, nested too
// deep, too large, not an object).
std::optional<nlohmann::json> ParseObject(std::string_view pBytes, std::string& pProblem) {
    if (pBytes.size() > kMaxDataFileBytes) {
        pProblem = "larger than " + std::to_string(kMaxDataFileBytes) + " bytes";
        return std::nullopt;
    }
    try {
        auto document = ParseBoundedJson(pBytes);
        if (document.is_object()) return document;
        pProblem = "not a JSON object";
    } catch (const std::exception& e) { pProblem = e.what(); }
    return std::nullopt;
}

SaveFile ReadSaveFile(const std::filesystem::path& pFile) {
    SaveFile save;
    save.generation = DataDirectory::Generation();
    AtomicFile::RemoveLeftovers(pFile);
    std::string problem;
    try {
        auto bytes = AtomicFile::ReadRegular(pFile, kMaxDataFileBytes);
        if (!bytes) return save;
        if (auto document = ParseObject(*bytes, problem)) {
            save.exists = true;
            save.document = std::move(*document);
            return save;
        }
    } catch (const std::exception& e) { problem = e.what(); }
    std::string kept;
    try {
        kept = "moved aside to " + FileAside::Move(pFile, "corrupt").string();
    } catch (const std::exception& e) { kept = "it cannot be moved aside (" + std::string(e.what()) + ")"; }
    Log::Error("Save file " + pFile.string() + " cannot be parsed (" + problem + "); " + kept +
               "; starting with fresh records");
    return save;
}

SaveFile& Current() {
    if (gSave.generation != DataDirectory::Generation()) {
        WritePending(); // held back for the folder read before
        BackgroundWrites::Flush();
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

bool SaveFileStore::Save(std::string_view pKey, const nlohmann::json& pValue) {
    auto& save = Current();
    std::string bytes;
    try {
        // Held back, only the value is checked now (the rest of the document was when it came in): the document is
        // serialised once, when it is written.
        if (gDeferDepth > 0) {
            (void)pValue.dump();
        } else {
            nlohmann::json next = save.document;
            next[std::string(pKey)] = pValue;
            bytes = next.dump(2) + "\n";
        }
    } catch (const nlohmann::json::type_error& e) {
        Log::Error("Record " + std::string(pKey) + " cannot be stored (" + e.what() +
                   "); the save file keeps its value");
        return false;
    }
    save.document[std::string(pKey)] = pValue;
    save.exists = true;
    if (gDeferDepth > 0) {
        gPendingWrite = true;
        gPendingFile = FilePath();
        return true;
    }
    return WriteDocument(save, FilePath(), bytes);
}

std::string SaveFileStore::LoadRaw() {
    auto& save = Current();
    WritePending();
    BackgroundWrites::Flush();
    TakeBackgroundFailures(save, FilePath());
    if (save.pending) {
        std::string bytes = save.document.dump(2) + "\n";
        if (!WriteDocument(save, FilePath(), bytes)) return bytes;
    }
    try {
        return AtomicFile::ReadRegular(FilePath(), kMaxDataFileBytes).value_or(std::string());
    } catch (const std::exception& e) {
        Log::Error("Save file " + FilePath().string() + " cannot be read (" + e.what() + ")");
        return std::string();
    }
}

bool SaveFileStore::SaveRaw(std::string_view pBytes) {
    auto& save = Current();
    std::string problem;
    auto document = ParseObject(pBytes, problem);
    if (!document) {
        Log::Error("Save data refused (" + problem + "); the stored save file is kept");
        return false;
    }
    try {
        BackgroundWrites::Flush(); // the writes handed over before land first
        TakeBackgroundFailures(save, FilePath());
        AtomicFile::Write(FilePath(), pBytes);
    } catch (const std::exception& e) {
        Log::Error("Save data cannot be written to " + FilePath().string() + " (" + e.what() +
                   "); the stored save file is kept");
        return false;
    }
    gPendingWrite = false; // the whole file was replaced
    save.document = std::move(*document);
    save.exists = true;
    save.copiedAside = false;
    save.pending = false;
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
    BackgroundWrites::Flush();
    TakeBackgroundFailures(gSave, FilePath());
    gSave.generation = -1;
}

void SaveFileStore::DeferWrites(bool pDefer) {
    if (pDefer) {
        ++gDeferDepth;
        return;
    }
    if (gDeferDepth == 0 || --gDeferDepth > 0) return;
    TakeBackgroundFailures(gSave, FilePath()); // of the frames before
    WritePending(true);
}

bool SaveFileStore::HasDeferredWrite() { return gPendingWrite; }

} // namespace engine
