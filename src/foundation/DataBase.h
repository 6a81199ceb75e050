// Row bases of the data tables, filled from one spreadsheet row of cell texts.
#pragma once

#include <string>
#include <vector>

// One spreadsheet row: the cell texts by column.
using DataRow = std::vector<std::string>;

// Reading cells by column: a missing column reads as empty text, a number that does not parse as 0.
namespace DataCell {
const std::string& Text(const DataRow& pRow, size_t pColumn);
// Decimal integer with optional sign and surrounding blanks; 0 when the text is not one.
int ToInt(const std::string& pText);
// Decimal number with optional sign and surrounding blanks; 0 when the text is not one.
float ToFloat(const std::string& pText);
} // namespace DataCell

template <class U> class DataBase {
public:
    virtual ~DataBase() = default;
    virtual void ParseData(const DataRow& pCollection) = 0;
};

namespace MMO {
class MMODataBase {
public:
    virtual ~MMODataBase() = default;
    virtual void ParseData(const DataRow& pCollection) = 0;
};
} // namespace MMO
