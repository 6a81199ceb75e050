// Shared set-up of the fuzz targets: a private data directory, quiet logs, writes kept off the disk.
#pragma once

#include <filesystem>
#include <string_view>

#include "FuzzTarget.h"

// The data directory of this fuzz process, emptied by ResetDataDir.
const std::filesystem::path& FuzzDataDir();
// Empties the data directory (files moved aside by the last run included) and points the stores at it again.
void ResetDataDir();
// Writes the bytes to a file of the data directory, plainly (no flush to disk).
void WriteDataFile(const char* pName, std::string_view pBytes);
// Once per process: quiet logs, record and settings writes kept in memory.
void InitFuzzProcess();
