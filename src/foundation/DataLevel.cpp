/*
 * Fills a level record by column position; columns missing from short rows read as empty.
 */
#include "foundation/DataLevel.h"

void DataLevel::ParseData(const DataRow& pCollection) {
    LevelID = DataCell::ToInt(DataCell::Text(pCollection, 0));
    TipEN = DataCell::Text(pCollection, 1);
    TipCN = DataCell::Text(pCollection, 2);
    TipJA = DataCell::Text(pCollection, 3);
}
