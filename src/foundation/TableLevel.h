// The game's level table (riddle texts by level id), at "Table/TableLevel".
#pragma once

#include <string>
#include <string_view>

#include "foundation/DataLevel.h"
#include "foundation/TableBase.h"

class TableLevel : public TableBase<TableLevel, DataLevel> {
public:
    static constexpr std::string_view kTypeName = "TableLevel";

    // The first row whose LevelID printed in decimal equals pID exactly ("7" finds 7, "07" nothing).
    const DataLevel* GetData(const std::string& pID) const override;
};
