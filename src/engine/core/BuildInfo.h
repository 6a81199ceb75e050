// The build identifier stamped at build time ("<version>-<commit>").
#pragma once

namespace engine {
const char* BuildIdentifier();
}
