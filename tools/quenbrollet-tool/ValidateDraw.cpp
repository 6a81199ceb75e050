#include "quenbrollet-tool/Validate.h"

int ValidateDrawLevels(const ValidateOptions&, std::ostream& pOut) {
    pOut << "draw: the draw puzzle is not part of this build yet\n";
    return 0;
}
