#include "foundation/ResourceManager.h"

#include <stdexcept>

void ResourceManager::LoadResource(const std::string& pPath) {
    throw std::logic_error("ResourceManager::LoadResource is not implemented (" + pPath + ")");
}
