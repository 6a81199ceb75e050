// libFuzzer's entry into one target; the build names the target's function in QB_FUZZ_FUNCTION.
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    QB_FUZZ_FUNCTION(pData, pSize);
    return 0;
}
