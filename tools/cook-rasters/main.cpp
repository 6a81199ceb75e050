// Build step: rasterises one SVG at its own size and at the extra sizes given, as the game would, into a rasters
// file the game decodes instead of rasterising.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/CookedRasters.h"
#include "engine/render/SvgDocument.h"

namespace {
int Side(float pUnits) { return std::clamp(static_cast<int>(std::lround(pUnits)), 1, 8192); }
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "Usage: qb_cook_rasters SVG OUTPUT [WIDTHxHEIGHT]...\n";
        return 2;
    }
    const std::string svgFile = argv[1], output = argv[2];
    std::ifstream in(svgFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << "cannot read " << svgFile << "\n";
        return 1;
    }
    std::string error;
    auto document = engine::SvgDocument::Parse(text.str(), error);
    double width = 0, height = 0;
    if (!document || !document->IntrinsicSize(width, height)) {
        std::cerr << svgFile << ": " << (error.empty() ? "no size" : error) << "\n";
        return 1;
    }
    // The picture's own size, as the game's sprite computes it at one pixel per unit.
    std::vector<std::pair<int, int>> sizes{{Side(static_cast<float>(width)), Side(static_cast<float>(height))}};
    for (int i = 3; i < argc; ++i) {
        int w = 0, h = 0;
        if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 8192 || h > 8192) {
            std::cerr << "not a size: " << argv[i] << "\n";
            return 2;
        }
        if (std::find(sizes.begin(), sizes.end(), std::pair{w, h}) == sizes.end()) sizes.emplace_back(w, h);
    }
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<engine::CookedRasters::Image> images;
    for (auto [w, h] : sizes) {
        pixels.emplace_back(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
        if (!document->Render(pixels.back().data(), w, h, svgFile, error) || !error.empty()) {
            std::cerr << error << "\n";
            return 1;
        }
        images.push_back({w, h, pixels.back().data()});
    }
    if (!engine::CookedRasters::Write(output, engine::CookedRasters::HashSource(text.str()), width, height, images,
                                      error)) {
        std::cerr << output << ": " << error << "\n";
        return 1;
    }
    return 0;
}
