/*
 * Builds resource paths from ids and looks up the hit-point layer. Ids are written in plain
 * decimal without padding, so level 7 gives "LevelDraw/LevelDraw_7".
 */
#include "foundation/Const.h"

#include "engine/core/Layers.h"

std::string Const::Path::GetLevelPic(int pLevelID, const std::string& pPicName) {
    return "Image/Level/" + std::to_string(pLevelID) + "/" + pPicName;
}

std::string Const::Path::GetDrawLevel(int pLevelID) { return "LevelDraw/LevelDraw_" + std::to_string(pLevelID); }

std::string Const::Path::GetEraseLevel(int pLevelID) { return "LevelErase/LevelErase_" + std::to_string(pLevelID); }

std::string Const::Path::GetSpecialIconPath(int pSpecialID) {
    return "Image/SpecialIcons/Special" + std::to_string(pSpecialID);
}

int Const::Layer::CorrectPoint() {
    // The result is kept for the whole run, so the layer name must be known before the first call.
    static const int sLayer = engine::Layers::NameToLayer("CorrectPoint");
    return sLayer;
}
