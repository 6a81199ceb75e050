#include "quenbrollet-tool/Validate.h"

int ValidateEraseLevels(const ValidateOptions&, std::ostream& pOut) {
    pOut << "erase: the erase puzzle is not part of this build yet\n";
    return 0;
}
