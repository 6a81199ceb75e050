// Data tables: a list of rows per class, loaded on first use from "Table/" + the class's simple name.
#pragma once

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/JsonFields.h"
#include "engine/core/Log.h"
#include "foundation/ConfigBase.h"
#include "foundation/DataBase.h"

namespace detail {

using common::JsonFieldError;
using common::JsonFieldReader;
using common::JsonFieldWriter;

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
            JsonFieldReader reader(cells);
            row.VisitFields(reader);
        } catch (const JsonFieldError& e) {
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
        JsonFieldWriter writer(cells);
        row.VisitFields(writer);
        list.push_back(std::move(cells));
    }
    return nlohmann::json{{"mDataList", std::move(list)}};
}

// What both table families share: the rows, their count, the clamping indexer, copies, JSON form.
// Rows declare their JSON fields with `template <class V> void VisitFields(V& v) { v("Name", Name); ... }`; a field
// that older tables lack is declared with v.Optional("Name", Name).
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
