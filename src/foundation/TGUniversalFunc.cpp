#include "foundation/TGUniversalFunc.h"
