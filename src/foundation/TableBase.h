// Data tables: a list of rows per class, loaded on first use from "Table/" + the class's simple name.
#pragma once

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "foundation/ConfigBase.h"
#include "foundation/DataBase.h"

namespace detail {

// A cell of a JSON row that is missing or of the wrong kind.
struct TableFieldError : std::runtime_error {
    TableFieldError(std::string pField, const std::string& pProblem)
        : std::runtime_error(pProblem), field(std::move(pField)) {}
    std::string field;
};

template <class V> struct IsVector : std::false_type {};
template <class V, class A> struct IsVector<std::vector<V, A>> : std::true_type {};

// Reads a row's fields strictly: no silent number truncation or text-to-number conversion.
class JsonRowReader {
public:
    explicit JsonRowReader(const nlohmann::json& pRow) : mRow(pRow) {}

    template <class V> void operator()(const char* pName, V& pValue) {
        auto it = mRow.find(pName);
        if (it == mRow.end()) throw TableFieldError(pName, "is missing");
        Read(*it, pName, pValue);
    }

private:
    template <class V> static void Read(const nlohmann::json& pCell, const char* pName, V& pValue) {
        if constexpr (std::is_same_v<V, bool>) {
            if (!pCell.is_boolean()) throw TableFieldError(pName, "must be true or false");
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
                throw TableFieldError(pName, "must be a whole number");
            }
            if (!fits) throw TableFieldError(pName, "is out of range");
            pValue = pCell.get<V>();
        } else if constexpr (std::is_floating_point_v<V>) {
            if (!pCell.is_number()) throw TableFieldError(pName, "must be a number");
            pValue = pCell.get<V>();
        } else if constexpr (std::is_same_v<V, std::string>) {
            if (!pCell.is_string()) throw TableFieldError(pName, "must be a text");
            pValue = pCell.get<std::string>();
        } else if constexpr (IsVector<V>::value) {
            if (!pCell.is_array()) throw TableFieldError(pName, "must be a list");
            V list(pCell.size());
            for (size_t i = 0; i < pCell.size(); ++i)
                Read(pCell[i], pName, list[i]);
            pValue = std::move(list);
        } else {
            try {
                pValue = pCell.get<V>();
            } catch (const nlohmann::json::exception& e) { throw TableFieldError(pName, e.what()); }
        }
    }

    const nlohmann::json& mRow;
};

class JsonRowWriter {
public:
    explicit JsonRowWriter(nlohmann::json& pRow) : mRow(pRow) {}
    template <class V> void operator()(const char* pName, const V& pValue) { mRow[pName] = pValue; }

private:
    nlohmann::json& mRow;
};

// Fills pRows from {"mDataList":[...]}. A bad row is logged (table, row index, field) and skipped.
template <class U> void ReadTableRows(const nlohmann::json& pJson, std::string_view pTableName, std::vector<U>& pRows) {
    if (!pJson.is_object()) throw std::runtime_error("a table is an object with a list \"mDataList\"");
    auto list = pJson.find("mDataList");
    if (list == pJson.end() || !list->is_array()) throw std::runtime_error("the list \"mDataList\" is missing");
    std::vector<U> rows;
    rows.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& cells = (*list)[i];
        std::string where = "Table " + std::string(pTableName) + ": row " + std::to_string(i) + " skipped: ";
        if (!cells.is_object()) {
            engine::Log::Error(where + "not an object");
            continue;
        }
        U row;
        try {
            JsonRowReader reader(cells);
            row.VisitFields(reader);
        } catch (const TableFieldError& e) {
            engine::Log::Error(where + "field " + e.field + " " + e.what());
            continue;
        }
        rows.push_back(std::move(row));
    }
    pRows = std::move(rows);
}

template <class U> nlohmann::json WriteTableRows(const std::vector<U>& pRows) {
    nlohmann::json list = nlohmann::json::array();
    for (U row : pRows) {
        nlohmann::json cells = nlohmann::json::object();
        JsonRowWriter writer(cells);
        row.VisitFields(writer);
        list.push_back(std::move(cells));
    }
    return nlohmann::json{{"mDataList", std::move(list)}};
}

// What both table families share: the rows, their count, the clamping indexer, copies, JSON form.
// Rows declare their JSON fields with `template <class V> void VisitFields(V& v) { v("Name", Name); ... }`.
template <class T, class U> class TableRows {
public:
    virtual ~TableRows() = default;

    int Count() const { return static_cast<int>(mDataList.size()); }
    // The row at the index clamped into [0, Count - 1]; an empty table throws std::out_of_range.
    const U& Item(int pIndex) const {
        if (mDataList.empty())
            throw std::out_of_range("Table " + std::string(SimpleTypeName(T::kTypeName)) +
                                    " is empty: no row for index " + std::to_string(pIndex));
        return mDataList[static_cast<size_t>(std::clamp(pIndex, 0, Count() - 1))];
    }
    const U& operator[](int pIndex) const { return Item(pIndex); }
    // A new list of the rows in order; changing it leaves the table as it is.
    std::vector<U> GetAll() const { return mDataList; }

    // The rows in sheet order (filled by loading or by the spreadsheet import).
    std::vector<U> mDataList;

    friend void from_json(const nlohmann::json& pJson, T& pTable) {
        ReadTableRows(pJson, SimpleTypeName(T::kTypeName), pTable.mDataList);
    }
    friend void to_json(nlohmann::json& pJson, const T& pTable) { pJson = WriteTableRows(pTable.mDataList); }
};

} // namespace detail

template <class T, class U> class TableBase : public detail::TableRows<T, U> {
public:
    static std::string ResourcePath() { return "Table/" + std::string(detail::SimpleTypeName(T::kTypeName)); }
    // The loaded table, or nullptr when it is missing (the next access tries again).
    static T* Instance() { return Slot().Get(ResourcePath()); }

    // The row with that id, or nullptr.
    virtual const U* GetData(const std::string& pID) const = 0;

private:
    static detail::AssetSlot<T>& Slot() {
        static detail::AssetSlot<T> sSlot;
        return sSlot;
    }
};
