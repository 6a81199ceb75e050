/*
 * Pulls the path marked as the answer out of an SVG's text and turns it into a polyline, with
 * helpers to measure and respace such lines. LoadAnswerPath reads the file, AnswerData finds the
 * path's data with regular expressions rather than an XML parser, and FlattenPathData walks the
 * data's tokens with a current command and the last point drawn. A stage that fails returns no
 * value and puts the reason in pError.
 */
#include "quenbrollet-tool/AnswerPath.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

using engine::Vec2;

namespace {
// De Casteljau's construction: neighbouring points are replaced by their blend at t until one is
// left, whatever the degree. Controls (0,0), (10,0), (10,10) at t = 0.5 become (5,0), (10,5) and
// then (7.5,2.5). pControl must not be empty.
Vec2 Bezier(const std::vector<Vec2>& pControl, float t) {
    std::vector<Vec2> points = pControl;
    while (points.size() > 1) {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            points[i] = points[i] + (points[i + 1] - points[i]) * t;
        points.pop_back();
    }
    return points.front();
}

// The attributes of the first element whose id is "answer".
std::optional<std::string> AnswerData(const std::string& pSvg, std::string& pError) {
    static const std::regex element(R"(<([A-Za-z]+)\s([^>]*)>)");
    // The name pattern takes in hyphens and colons, so data-id is read whole and not mistaken for
    // id.
    static const std::regex attribute(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*"([^"]*)")re");
    std::optional<std::string> data;
    int answers = 0;
    for (auto it = std::sregex_iterator(pSvg.begin(), pSvg.end(), element); it != std::sregex_iterator(); ++it) {
        std::string tag = (*it)[1], attributes = (*it)[2];
        std::string id, d;
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
             a != std::sregex_iterator(); ++a) {
            if ((*a)[1] == "id") id = (*a)[2];
            if ((*a)[1] == "d") d = (*a)[2];
        }
        if (id != "answer") continue;
        ++answers;
        if (tag != "path") {
            pError = "the answer is a <" + tag + ">, not a <path>";
            return std::nullopt;
        }
        data = d;
    }
    // None and several are both refused. A path without d passes with empty data, which
    // FlattenPathData then rejects.
    if (answers != 1) {
        pError = "win.svg holds " + std::to_string(answers) + " elements with id \"answer\", expected 1";
        return std::nullopt;
    }
    return data;
}
} // namespace

std::optional<std::vector<Vec2>> FlattenPathData(const std::string& pData, std::string& pError) {
    std::vector<std::string> tokens;
    static const std::regex token(R"([A-Za-z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)");
    // Blank out the tokens; anything left besides spaces and commas is an error. A sign also parts
    // numbers, so 10-5 gives 10 and -5.
    std::string rest = std::regex_replace(pData, token, " ");
    for (char c : rest)
        if (!std::isspace(static_cast<unsigned char>(c)) && c != ',') {
            pError = "the answer path has unexpected characters";
            return std::nullopt;
        }
    for (auto it = std::sregex_iterator(pData.begin(), pData.end(), token); it != std::sregex_iterator(); ++it)
        tokens.push_back(it->str());

    std::vector<Vec2> line;
    char command = 0;
    size_t i = 0;
    auto arguments = [](char c) { return c == 'M' || c == 'L' ? 2 : c == 'Q' ? 4 : 6; };
    while (i < tokens.size()) {
        // A command letter stays in force until the next one, so L 1 2 3 4 draws two lines.
        if (std::isalpha(static_cast<unsigned char>(tokens[i][0]))) {
            command = tokens[i][0];
            if (command != 'M' && command != 'L' && command != 'Q' && command != 'C') {
                pError = std::string("the answer path uses command ") + command + "; only absolute M, L, Q, C";
                return std::nullopt;
            }
            ++i;
            continue;
        }
        if (!command) {
            pError = "the answer path does not start with M";
            return std::nullopt;
        }
        int n = arguments(command);
        if (i + n > tokens.size()) {
            pError = std::string("the answer path's ") + command + " has too few coordinates";
            return std::nullopt;
        }
        std::vector<Vec2> points;
        for (int k = 0; k < n; k += 2) {
            // std::stof throws on a letter, so a command that comes too early is caught here.
            if (std::isalpha(static_cast<unsigned char>(tokens[i + k][0])) ||
                std::isalpha(static_cast<unsigned char>(tokens[i + k + 1][0]))) {
                pError = std::string("the answer path's ") + command + " has too few coordinates";
                return std::nullopt;
            }
            points.push_back({std::stof(tokens[i + k]), std::stof(tokens[i + k + 1])});
        }
        i += n;
        if (command == 'M') {
            if (!line.empty()) {
                pError = "the answer path has more than one subpath";
                return std::nullopt;
            }
            line.push_back(points[0]);
            command = 'L';
            continue;
        }
        if (line.empty()) {
            pError = "the answer path does not start with M";
            return std::nullopt;
        }
        std::vector<Vec2> control{line.back()};
        control.insert(control.end(), points.begin(), points.end());
        // The control polygon is at least as long as the curve, so its length is enough steps for
        // an average spacing of a unit or less: a hull of 20 gives 20 steps, a hull of 3 the
        // minimum of 8. A straight segment adds just its end point, whatever its length.
        float hull = 0;
        for (size_t k = 1; k < control.size(); ++k)
            hull += Vec2::Distance(control[k - 1], control[k]);
        int steps = control.size() == 2 ? 1 : std::max(8, static_cast<int>(std::ceil(hull)));
        for (int k = 1; k <= steps; ++k)
            line.push_back(Bezier(control, static_cast<float>(k) / static_cast<float>(steps)));
    }
    if (line.size() < 2) {
        pError = "the answer path has no drawing segment";
        return std::nullopt;
    }
    return line;
}

std::optional<std::vector<Vec2>> LoadAnswerPath(const std::filesystem::path& pWinSvg, std::string& pError) {
    std::ifstream in(pWinSvg, std::ios::binary);
    if (!in) {
        pError = "missing " + pWinSvg.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::optional<std::string> data = AnswerData(text.str(), pError);
    if (!data) return std::nullopt;
    return FlattenPathData(*data, pError);
}

float PolylineLength(const std::vector<Vec2>& pLine) {
    float length = 0;
    for (size_t i = 1; i < pLine.size(); ++i)
        length += Vec2::Distance(pLine[i - 1], pLine[i]);
    return length;
}

// walked is the length up to the current piece and next the distance of the next point from the
// start, so spacing carries on round corners. With (0,0), (3,0), (3,4) and a step of 2 the result
// is (0,0), (2,0), (3,1), (3,3), (3,4); the last gap may be shorter.
std::vector<Vec2> Resample(const std::vector<Vec2>& pLine, float pStep) {
    std::vector<Vec2> out;
    // A step of zero or less would keep the inner loop from ending.
    if (pLine.empty() || pStep <= 0) return pLine;
    out.push_back(pLine.front());
    float walked = 0, next = pStep;
    for (size_t i = 1; i < pLine.size(); ++i) {
        Vec2 a = pLine[i - 1], b = pLine[i];
        float piece = Vec2::Distance(a, b);
        // Repeated points have no length to divide by.
        if (piece <= 0) continue;
        while (walked + piece >= next) {
            out.push_back(a + (b - a) * ((next - walked) / piece));
            next += pStep;
        }
        walked += piece;
    }
    if (Vec2::Distance(out.back(), pLine.back()) > 1e-4f) out.push_back(pLine.back());
    return out;
}
