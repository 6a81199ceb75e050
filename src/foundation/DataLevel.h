// One level's row of the level table: its id and its riddle in English, Chinese and Japanese.
#pragma once

#include <string>

#include "foundation/DataBase.h"

class DataLevel : public DataBase<DataLevel> {
public:
    int LevelID = 0;
    std::string TipEN;
    std::string TipCN;
    // Empty in tables made before the column existed; the English riddle stands in for it.
    std::string TipJA;

    // Columns: 0 level id (0 when it does not parse), 1 English, 2 Chinese, 3 Japanese riddle.
    void ParseData(const DataRow& pCollection) override;

    template <class V> void VisitFields(V& pVisitor) {
        pVisitor("LevelID", LevelID);
        pVisitor("TipEN", TipEN);
        pVisitor("TipCN", TipCN);
        pVisitor.Optional("TipJA", TipJA);
    }
};
