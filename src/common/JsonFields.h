// Strict reading and writing of a JSON object's fields by name, for records, tables and messages.
#pragma once

#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace common {

// A field of a JSON object that is missing or of the wrong kind.
struct JsonFieldError : std::runtime_error {
    JsonFieldError(std::string pField, const std::string& pProblem)
        : std::runtime_error(pProblem), field(std::move(pField)) {}
    std::string field;
};

template <class V> struct IsVector : std::false_type {};
template <class V, class A> struct IsVector<std::vector<V, A>> : std::true_type {};

// Reads an object's fields strictly: no silent number truncation or text-to-number conversion.
class JsonFieldReader {
public:
    // Required: a missing field is an error (messages, table rows). KeepDefault: a missing field keeps the value
    // it has (records, whose fields start at their defaults).
    enum class Missing { Required, KeepDefault };
    explicit JsonFieldReader(const nlohmann::json& pObject, Missing pMissing = Missing::Required)
        : mObject(pObject), mMissing(pMissing) {}

    template <class V> void operator()(const char* pName, V& pValue) {
        auto it = mObject.find(pName);
        if (it == mObject.end()) {
            if (mMissing == Missing::KeepDefault) return;
            throw JsonFieldError(pName, "is missing");
        }
        Read(*it, pName, pValue);
    }
    // A field that newer data has and older data may lack: missing keeps the value; present, it is read strictly.
    template <class V> void Optional(const char* pName, V& pValue) {
        auto it = mObject.find(pName);
        if (it != mObject.end()) Read(*it, pName, pValue);
    }

private:
    template <class V> static void Read(const nlohmann::json& pCell, const char* pName, V& pValue) {
        if constexpr (std::is_same_v<V, bool>) {
            if (!pCell.is_boolean()) throw JsonFieldError(pName, "must be true or false");
            pValue = pCell.get<bool>();
        } else if constexpr (std::is_integral_v<V>) {
            bool fits = false;
            if (pCell.is_number_unsigned()) {
                fits =
                    pCell.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<V>::max());
            } else if (pCell.is_number_integer()) {
                long long v = pCell.get<long long>();
                fits = v >= static_cast<long long>(std::numeric_limits<V>::min()) &&
                       (v < 0 || static_cast<unsigned long long>(v) <=
                                     static_cast<unsigned long long>(std::numeric_limits<V>::max()));
            } else {
                throw JsonFieldError(pName, "must be a whole number");
            }
            if (!fits) throw JsonFieldError(pName, "is out of range");
            pValue = pCell.get<V>();
        } else if constexpr (std::is_floating_point_v<V>) {
            if (!pCell.is_number()) throw JsonFieldError(pName, "must be a number");
            pValue = pCell.get<V>();
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (!pCell.is_string()) throw JsonFieldError(pName, "must be a text");
            pValue = pCell.get<std::string>();
        } else if constexpr (IsVector<V>::value) {
            if (!pCell.is_array()) throw JsonFieldError(pName, "must be a list");
            V list(pCell.size());
            for (size_t i = 0; i < pCell.size(); ++i)
                Read(pCell[i], pName, list[i]);
            pValue = std::move(list);
        } else {
            try {
                pValue = pCell.get<V>();
            } catch (const nlohmann::json::exception& e) { throw JsonFieldError(pName, e.what()); }
        }
    }

    const nlohmann::json& mObject;
    Missing mMissing;
};

class JsonFieldWriter {
public:
    explicit JsonFieldWriter(nlohmann::json& pObject) : mObject(pObject) {}
    template <class V> void operator()(const char* pName, const V& pValue) { mObject[pName] = pValue; }
    template <class V> void Optional(const char* pName, const V& pValue) { mObject[pName] = pValue; }

private:
    nlohmann::json& mObject;
};

} // namespace common
