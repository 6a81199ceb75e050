/*
 * Finds a level by comparing ids as decimal text, row by row.
 */
#include "foundation/TableLevel.h"

const DataLevel* TableLevel::GetData(const std::string& pID) const {
    for (const DataLevel& row : mDataList)
        if (std::to_string(row.LevelID) == pID) return &row;
    return nullptr;
}
