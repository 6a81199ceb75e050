// The answer line of a draw level's solved picture: the path with id "answer" in win.svg, as a dense polyline.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

// Points about one unit apart along the path, in the picture's own units (origin top-left, y down), from its
// first point in drawing order to its last. The path must use absolute M, L, Q and C commands with one subpath.
// None, with the reason in pError, when the file or the path is unusable.
std::optional<std::vector<engine::Vec2>> LoadAnswerPath(const std::filesystem::path& pWinSvg, std::string& pError);
// The same from a path's "d" text.
std::optional<std::vector<engine::Vec2>> FlattenPathData(const std::string& pData, std::string& pError);

// Points every pStep along the polyline, from its first point, ending with its last.
std::vector<engine::Vec2> Resample(const std::vector<engine::Vec2>& pLine, float pStep);
float PolylineLength(const std::vector<engine::Vec2>& pLine);
