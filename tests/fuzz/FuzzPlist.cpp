// Fuzzes the property-list readers, binary and XML, and the configuration pairs made of their root dictionary.
#include <vector>

#include "FuzzTarget.h"
#include "engine/core/Log.h"
#include "sdk/config/ORVLoadConfig.h"
#include "sdk/config/ORVLoadPlistConfig.h"
#include "sdk/config/ORVPlist.h"

namespace {
FuzzVerdict ReadConfig(const std::vector<uint8_t>& pBytes) {
    engine::Log::SetQuiet(true);
    PlistValue root;
    try {
        root = ORVPlist::readPlist(pBytes);
    } catch (const PlistError&) { return FuzzVerdict::Rejected; }
    // A root dictionary is published as the SDK configuration, as the loader does.
    if (root.Get<PlistDict>()) ORVLoadConfig::ParseConfigsInner(ORVLoadPlistConfig::ToPairs(root));
    return FuzzVerdict::Accepted;
}
} // namespace

FuzzVerdict FuzzPlistBinary(const uint8_t* pData, size_t pSize) {
    // Every input is read as the binary form: the header is the reader's choice, not the fuzzer's.
    std::vector<uint8_t> bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    if (pSize >= 8 && AsText(pData, 8) == "bplist00") bytes.clear();
    bytes.insert(bytes.end(), pData, pData + pSize);
    return ReadConfig(bytes);
}

FuzzVerdict FuzzPlistXml(const uint8_t* pData, size_t pSize) {
    return ReadConfig(std::vector<uint8_t>(pData, pData + pSize));
}
