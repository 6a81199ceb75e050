// Fuzzes the input-script parser on the text of a script file.
#include "FuzzSupport.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    InitFuzzProcess();
    engine::InputScript::ParseText(AsText(pData, pSize), "fuzz.json");
    return 0;
}
