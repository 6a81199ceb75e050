// quenbrollet-tool plist and properties: a configuration file as the readers produce it, printed as JSON.
#pragma once

#include <filesystem>
#include <ostream>

#include <nlohmann/json.hpp>

#include "sdk/config/ORVPlist.h"

// Dictionaries as objects in file order, absent values as null, data as Base64 text, dates as ISO 8601 UTC text.
nlohmann::ordered_json PlistToJson(const PlistValue& pValue);

// Both print the JSON on pOut and return 0, or write the error on pErr and return 1.
int DumpPlist(const std::filesystem::path& pFile, std::ostream& pOut, std::ostream& pErr);
int DumpProperties(const std::filesystem::path& pFile, std::ostream& pOut, std::ostream& pErr);
