/*
 * Measures how deeply JSON text nests before it is parsed, so a document over the limit is refused
 * before the parser builds anything.
 */
#include "engine/io/JsonLimits.h"

#include <string>

namespace engine {

int JsonNestingDepth(std::string_view pText, int pLimit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < pText.size(); ++i) {
        char c = pText[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With a limit of 2, "[[[[" returns 3 at the third bracket.
            if (deepest > pLimit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json ParseBoundedJson(std::string_view pText, int pMaxDepth) {
    if (JsonNestingDepth(pText, pMaxDepth) > pMaxDepth)
        throw JsonTooDeep("nested deeper than " + std::to_string(pMaxDepth) + " levels");
    return nlohmann::json::parse(pText);
}

} // namespace engine
