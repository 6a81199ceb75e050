// One level's row of the level table: its id and its riddle in English and Chinese.
#pragma once

#include <string>

#include "foundation/DataBase.h"

class DataLevel : public DataBase<DataLevel> {
public:
    int LevelID = 0;
    std::string TipEN;
    std::string TipCN;

    // Columns: 0 level id (0 when it does not parse), 1 English riddle, 2 Chinese riddle.
    void ParseData(const DataRow& pCollection) override;

    template <class V> void VisitFields(V& pVisitor) {
        pVisitor("LevelID", LevelID);
        pVisitor("TipEN", TipEN);
        pVisitor("TipCN", TipCN);
    }
};
