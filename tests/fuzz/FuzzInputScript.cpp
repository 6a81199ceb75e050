// Fuzzes the input-script parser on the text of a script file.
#include "FuzzSupport.h"
#include "engine/input/InputScript.h"

FuzzVerdict FuzzInputScript(const uint8_t* pData, size_t pSize) {
    InitFuzzProcess();
    bool parsed = engine::InputScript::ParseText(AsText(pData, pSize), "fuzz.json").has_value();
    return parsed ? FuzzVerdict::Accepted : FuzzVerdict::Rejected;
}
