// Replay of recorded input: pointer, focus and text events at absolute frame numbers, read from a JSON file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

// File format (see docs/input-script.md):
//   {"events": [
//     {"frame": 10, "type": "down", "x": 540, "y": 960},
//     {"frame": 12, "type": "move", "x": 600, "y": 960},
//     {"frame": 14, "type": "up",   "x": 600, "y": 960},
//     {"frame": 16, "type": "down", "target": "UIRoot/PanelGame/BtnSettings"},
//     {"frame": 20, "type": "focus", "value": false},
//     {"frame": 30, "type": "text", "value": "Hello"},
//     {"frame": 31, "type": "endedit"},
//     {"frame": 40, "type": "key", "key": "F12"}
//   ]}
// "frame" is the engine's frame count (the first frame stepped is 1): the events of frame N are injected at the
// start of frame N and handled in it. x and y are reference points: canvas units from the top-left corner of the
// screen, y down (Screen: 0..1080 by 0..1920 on a 9:16 screen, taller on a narrower one). A pointer event may name an
// object path ("target": root object, then the path below it) instead: it is pressed at the centre of that object's
// rectangle at its frame (an unknown path is logged and the event skipped). Events of one frame keep their order in the
// file. A file with an unknown type or a missing or mistyped field, or with anything after its JSON document, is
// rejected whole, with the event's index in the error.
class InputScript {
public:
    enum class Kind { Down, Move, Up, Focus, Text, EndEdit, Key };
    struct Event {
        long frame = 0;
        Kind kind = Kind::Move;
        Vec2 position;
        std::string target; // object path of a pointer event pressed by path (position unused)
        bool focused = true;
        std::string text;
        int scancode = 0; // of a key event
    };

    static std::optional<InputScript> LoadFile(const std::filesystem::path& pFile);
    static std::optional<InputScript> Parse(const nlohmann::json& pJson, std::string_view pSource);
    // The text of a script file: one JSON document (nothing after it), nested at most 256 deep.
    static std::optional<InputScript> ParseText(std::string_view pText, std::string_view pSource);

    const std::vector<Event>& Events() const { return mEvents; }
    long LastFrame() const { return mEvents.empty() ? 0 : mEvents.back().frame; }

    // Injects the events of frame pFrame (InjectedInput); returns how many were injected.
    int InjectFrame(long pFrame) const;

private:
    static std::optional<Vec2> TargetPoint(const Event& pEvent);

    std::vector<Event> mEvents;
};

} // namespace engine
