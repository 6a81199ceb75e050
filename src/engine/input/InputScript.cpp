/*
 * Turns a JSON script into events sorted by frame and replays them through InjectedInput. Loading
 * runs from LoadFile through ParseText to Parse; a failure in one of them is logged and gives an
 * empty optional, so callers get a complete script or none. Object paths are kept as text while
 * parsing and resolved when InjectFrame reaches their frame, since the object may not exist or may
 * stand elsewhere before then.
 */
#include "engine/input/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/InjectedInput.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonLimits.h"
#include "engine/ui/ObjectPoint.h"

namespace engine {

namespace {
std::optional<InputScript::Kind> KindOf(const std::string& pType) {
    if (pType == "down") return InputScript::Kind::Down;
    if (pType == "move") return InputScript::Kind::Move;
    if (pType == "up") return InputScript::Kind::Up;
    if (pType == "focus") return InputScript::Kind::Focus;
    if (pType == "text") return InputScript::Kind::Text;
    if (pType == "endedit") return InputScript::Kind::EndEdit;
    if (pType == "key") return InputScript::Kind::Key;
    return std::nullopt;
}

// The type test must come first, because get<double> throws on a string or an object. The limit is
// inclusive: 1000000 and -1000000 pass, 1000001 does not.
bool IsCoordinate(const nlohmann::json& pValue) { return pValue.is_number() && std::fabs(pValue.get<double>()) <= 1e6; }
} // namespace

// A pointer event by object path is pressed at the centre of the object's rectangle as it is at that frame.
std::optional<Vec2> InputScript::TargetPoint(const Event& pEvent) {
    SceneObject* object = FindObjectByPath(pEvent.target);
    // An unknown path and an object for which ReferenceCentreOf gives no point end the same way,
    // with an empty centre and one log line.
    std::optional<Vec2> centre = object ? ReferenceCentreOf(*object) : std::nullopt;
    if (!centre)
        Log::Error("Input script, frame " + std::to_string(pEvent.frame) + ": no object on a canvas at \"" +
                   pEvent.target + "\"; the event is skipped");
    return centre;
}

std::optional<InputScript> InputScript::LoadFile(const std::filesystem::path& pFile) {
    std::optional<std::string> text;
    try {
        text = AtomicFile::ReadRegular(pFile, kMaxDataFileBytes);
        // A missing file comes back as an empty optional rather than an exception; throwing here
        // sends it through the same log line as an unreadable one.
        if (!text) throw std::runtime_error("no such file");
    } catch (const std::exception& e) {
        Log::Error("Input script cannot be read: " + pFile.string() + " (" + e.what() + ")");
        return std::nullopt;
    }
    return ParseText(*text, pFile.string());
}

std::optional<InputScript> InputScript::ParseText(std::string_view pText, std::string_view pSource) {
    nlohmann::json json;
    try {
        json = ParseBoundedJson(pText);
    } catch (const std::exception& e) {
        Log::Error("Input script " + std::string(pSource) + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
    return Parse(json, pSource);
}

std::optional<InputScript> InputScript::Parse(const nlohmann::json& pJson, std::string_view pSource) {
    std::string source(pSource);
    // The order of the tests matters: the const operator[] must not be used with an absent key, so
    // contains comes first, here and for the fields below.
    if (!pJson.is_object() || !pJson.contains("events") || !pJson["events"].is_array()) {
        Log::Error("Input script " + source + " needs an \"events\" array");
        return std::nullopt;
    }
    InputScript script;
    const auto& events = pJson["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        const auto& item = events[i];
        // Returning its nullopt leaves Parse at once and drops the events gathered so far.
        auto fail = [&](const std::string& pWhy) {
            Log::Error("Input script " + source + ", event " + std::to_string(i) + ": " + pWhy);
            return std::nullopt;
        };
        if (!item.is_object()) return fail("not an object");
        // A value such as 10.0 is refused too, as the parser stores it as a floating-point number.
        if (!item.contains("frame") || !item["frame"].is_number_integer() || item["frame"].get<long>() < 1)
            return fail("\"frame\" must be a whole number from 1");
        if (!item.contains("type") || !item["type"].is_string()) return fail("\"type\" is missing");
        auto kind = KindOf(item["type"].get<std::string>());
        if (!kind) return fail("unknown type \"" + item["type"].get<std::string>() + "\"");
        Event event;
        event.frame = item["frame"].get<long>();
        event.kind = *kind;
        switch (*kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
            // A target wins over coordinates: the break leaves the switch before x and y are
            // looked at, so position keeps its default.
            if (item.contains("target")) {
                if (!item["target"].is_string() || item["target"].get<std::string>().empty())
                    return fail("\"target\" must be an object path");
                event.target = item["target"].get<std::string>();
                break;
            }
            if (!item.contains("x") || !IsCoordinate(item["x"]) || !item.contains("y") || !IsCoordinate(item["y"]))
                return fail("\"x\" and \"y\" must be numbers within +-1000000 (or \"target\" an object path)");
            event.position = {item["x"].get<float>(), item["y"].get<float>()};
            break;
        case Kind::Focus:
            if (!item.contains("value") || !item["value"].is_boolean()) return fail("\"value\" must be true or false");
            event.focused = item["value"].get<bool>();
            break;
        case Kind::Text:
            if (!item.contains("value") || !item["value"].is_string()) return fail("\"value\" must be a text");
            event.text = item["value"].get<std::string>();
            break;
        case Kind::EndEdit:
            break;
        case Kind::Key: {
            if (!item.contains("key") || !item["key"].is_string()) return fail("\"key\" must be a key name");
            std::string name = item["key"].get<std::string>();
            // An empty name becomes unknown without asking SDL, which answers with the same value
            // for a name it does not know, so one test covers both.
            SDL_Scancode scancode = name.empty() ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(name.c_str());
            if (scancode == SDL_SCANCODE_UNKNOWN) return fail("unknown key \"" + name + "\"");
            event.scancode = scancode;
            break;
        }
        }
        script.mEvents.push_back(std::move(event));
    }
    // InjectFrame's binary search and LastFrame need frame order. Stability keeps the file order
    // within a frame, such as a down before its up: frames 14, 10, 14 become 10, first 14, second
    // 14.
    std::stable_sort(script.mEvents.begin(), script.mEvents.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return script;
}

// Keeps no cursor, so frames can be asked for in any order. With events at frames 10, 12, 12 and
// 20, a call for 12 starts at the second event and stops at 20; a call for 13 starts at 20, finds
// a different frame and returns 0.
int InputScript::InjectFrame(long pFrame) const {
    auto first =
        std::lower_bound(mEvents.begin(), mEvents.end(), pFrame, [](const Event& e, long f) { return e.frame < f; });
    int count = 0;
    for (auto it = first; it != mEvents.end() && it->frame == pFrame; ++it, ++count) {
        Vec2 position = it->position;
        if (!it->target.empty()) {
            std::optional<Vec2> point = TargetPoint(*it);
            if (!point) continue;
            position = *point;
        }
        switch (it->kind) {
        case Kind::Down:
            InjectedInput::PointerDown(position);
            break;
        case Kind::Move:
            InjectedInput::PointerMove(position);
            break;
        case Kind::Up:
            InjectedInput::PointerUp(position);
            break;
        case Kind::Focus:
            InjectedInput::Focus(it->focused);
            break;
        case Kind::Text:
            InjectedInput::Text(it->text);
            break;
        case Kind::EndEdit:
            InjectedInput::EndEdit();
            break;
        case Kind::Key:
            InjectedInput::Key(it->scancode);
            break;
        }
    }
    return count;
}

} // namespace engine
