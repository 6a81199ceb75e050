/*
 * Turns a parsed plist or a properties table into indented JSON text for the command line. A plist
 * tree goes through one recursive conversion that picks the JSON form from the type held at each
 * node, while a properties table is already flat and is copied key by key. The JSON is complete
 * before anything is written, so a file that cannot be read leaves pOut untouched.
 */
#include "quenbrollet-tool/ConfigDump.h"

#include <optional>
#include <string_view>

#include "common/MMOEncrypt.h"
#include "sdk/config/ORVProperties.h"

nlohmann::ordered_json PlistToJson(const PlistValue& pValue) {
    return std::visit(
        [](const auto& value) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, PlistDate>) {
                return value.ToIso8601();
            } else if constexpr (std::is_same_v<T, PlistData>) {
                return MMO::MMOEncrypt::Base64Encode(
                    std::string_view(reinterpret_cast<const char*>(value.data()), value.size()));
            } else if constexpr (std::is_same_v<T, PlistArray>) {
                nlohmann::ordered_json array = nlohmann::ordered_json::array();
                for (const PlistValue& item : value)
                    array.push_back(PlistToJson(item));
                return array;
            } else if constexpr (std::is_same_v<T, PlistDict>) {
                // ordered_json keeps insertion order, so keys print in the order the dictionary
                // yields them; plain nlohmann::json would sort them.
                nlohmann::ordered_json object = nlohmann::ordered_json::object();
                for (const auto& [key, item] : value)
                    object[key] = PlistToJson(item);
                return object;
            } else {
                // The alternatives not named above go to the JSON library as they are, so a type
                // it cannot convert needs a branch of its own.
                return value;
            }
        },
        pValue.value);
}

int DumpPlist(const std::filesystem::path& pFile, std::ostream& pOut, std::ostream& pErr) {
    try {
        // The replace handler prints U+FFFD for bytes that are not valid UTF-8. The default
        // handler would throw a JSON type_error, which the PlistError catch does not take.
        pOut << PlistToJson(ORVPlist::readPlist(pFile)).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
             << "\n";
        return 0;
    } catch (const PlistError& e) {
        pErr << "quenbrollet-tool: plist " << pFile.string() << ": " << e.what() << "\n";
        return 1;
    }
}

int DumpProperties(const std::filesystem::path& pFile, std::ostream& pOut, std::ostream& pErr) {
    std::optional<ORVProperties::Table> table = ORVProperties::Load(pFile);
    if (!table) {
        pErr << "quenbrollet-tool: properties " << pFile.string() << ": cannot be read\n";
        return 1;
    }
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : *table)
        object[key] = value;
    pOut << object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}
