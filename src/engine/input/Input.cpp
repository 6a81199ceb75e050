/*
 * Folds pointer actions into one shared state that the getters read. BeginFrame must come before a
 * frame's Apply calls, as it clears the edge flags and samples they fill. The held state and
 * position carry over between frames.
 */
#include "engine/input/Input.h"

namespace engine {

namespace {
struct State {
    bool held = false;
    bool down = false;
    bool up = false;
    bool touch = false;
    int pointerId = -1;
    Vec2 position;
    std::vector<PointerSample> samples;
};
State gState;
} // namespace

bool Input::GetPointer() { return gState.held; }
bool Input::GetPointerDown() { return gState.down; }
bool Input::GetPointerUp() { return gState.up; }
Vec2 Input::PointerPosition() { return gState.position; }
int Input::TouchCount() { return gState.held && gState.touch ? 1 : 0; }
const std::vector<PointerSample>& Input::FrameSamples() { return gState.samples; }

void Input::BeginFrame() {
    gState.down = false;
    gState.up = false;
    gState.samples.clear();
}

void Input::Apply(const PointerAction& pAction) {
    if (pAction.kind == PointerAction::Kind::Scroll) return;
    // While one pointer holds, steps of another id are dropped, so its lift cannot end the hold.
    if (gState.held && pAction.pointerId != gState.pointerId) return;
    gState.position = pAction.position;
    // A repeated Down while held, or an Up with nothing held, stays this Move sample and changes
    // no flag.
    PointerSample sample{PointerAction::Kind::Move, pAction.position, gState.held};
    if (pAction.kind == PointerAction::Kind::Down && !gState.held) {
        gState.held = true;
        gState.down = true;
        gState.touch = pAction.touch;
        gState.pointerId = pAction.pointerId;
        sample = {PointerAction::Kind::Down, pAction.position, true};
    } else if (pAction.kind == PointerAction::Kind::Up && gState.held) {
        gState.held = false;
        gState.up = true;
        sample = {PointerAction::Kind::Up, pAction.position, true};
    }
    gState.samples.push_back(sample);
}

void Input::Reset() { gState = State{}; }

} // namespace engine
