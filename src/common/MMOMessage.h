// Shared pieces of the reward protocol's messages: the size cap, the decode error and JSON mapping by field list.
#pragma once

#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/JsonFields.h"

namespace MMO {

// Largest JSON text of one message, request or reply (a save file is a few kilobytes; its hex form is 3x).
inline constexpr size_t MAX_MESSAGE_BYTES = size_t{1} << 20;

// A message that could not be read. The text names the problem and at most a field, never a value.
struct MMOMessageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses a JSON object within the size cap; throws MMOMessageError.
nlohmann::json ParseMessageObject(std::string_view pText);

// Message types list their fields once, as a static Fields(self, visitor) over (name, member) pairs.
template <class T>
concept HasMessageFields = requires(T& pValue, common::JsonFieldReader& pReader) {
    T::Fields(pValue, pReader);
};

template <HasMessageFields T> void to_json(nlohmann::json& pJson, const T& pValue) {
    pJson = nlohmann::json::object();
    common::JsonFieldWriter writer(pJson);
    T::Fields(pValue, writer);
}

template <HasMessageFields T> void from_json(const nlohmann::json& pJson, T& pValue) {
    if (!pJson.is_object()) throw common::JsonFieldError("data", "must be an object");
    common::JsonFieldReader reader(pJson);
    T::Fields(pValue, reader);
}

// Reads a whole message object strictly; a field error becomes an MMOMessageError naming the field.
template <HasMessageFields T> T ReadMessageFields(const nlohmann::json& pObject) {
    T value{};
    try {
        from_json(pObject, value);
    } catch (const common::JsonFieldError& e) { throw MMOMessageError("field " + e.field + " " + e.what()); }
    return value;
}

} // namespace MMO
