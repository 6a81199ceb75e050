/*
 * Runs the tween that a named state's action returns and holds on to at most one of them. Triggers
 * and the default state both go through Enter, which stops the held tween before it calls the next
 * action. A trigger's tween is kept in mRunning until it is replaced or stopped, while the default
 * state's tween is completed on the spot and not kept. Reflect carries the scale states as four
 * parallel lists and rebuilds them through AddScaleState when the visitor changed them.
 */
#include "engine/ui/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"

namespace engine {

// mCurrent and mRunning are left out, so the copy cannot kill the source's tween. Scale actions
// get their object as an argument, so a copied one moves the copy's owner.
Animator::Animator(const Animator& pOther)
    : Component(pOther), mStates(pOther.mStates), mDefaultState(pOther.mDefaultState),
      mUnscaledTime(pOther.mUnscaledTime) {}

Animator::State* Animator::Find(std::string_view pName) {
    auto it = std::find_if(mStates.begin(), mStates.end(), [&](const State& s) { return s.name == pName; });
    return it == mStates.end() ? nullptr : &*it;
}

const Animator::State* Animator::Find(std::string_view pName) const { return const_cast<Animator*>(this)->Find(pName); }

void Animator::AddState(const std::string& pName, StateAction pAction) {
    // The whole entry is replaced in place: it keeps its position, but its scale data is reset, so
    // a scale state given a code action is no longer written by Reflect.
    if (State* existing = Find(pName)) {
        *existing = State{pName, std::move(pAction)};
        return;
    }
    mStates.push_back(State{pName, std::move(pAction)});
}

void Animator::AddScaleState(const std::string& pName, float pScale, float pDuration, Ease pEase) {
    AddState(pName, [pScale, pDuration, pEase](SceneObject& pObject) {
        return std::static_pointer_cast<Tween>(TweenScale(&pObject, pScale, pDuration)->SetEase(pEase));
    });
    // Looked up by name because AddState may have replaced an entry or appended one; it was just
    // stored, so the result is not null.
    State* state = Find(pName);
    state->isScale = true;
    state->scale = pScale;
    state->duration = pDuration;
    state->ease = pEase;
}

bool Animator::HasState(std::string_view pName) const { return Find(pName) != nullptr; }

const std::string& Animator::DefaultState() const {
    static const std::string kNone;
    // A name that was set is returned even if no state has it; EnterDefault then enters nothing.
    if (!mDefaultState.empty()) return mDefaultState;
    return mStates.empty() ? kNone : mStates.front().name;
}

bool Animator::IsInTransition() const { return mRunning && mRunning->IsPlaying(); }

void Animator::SetTrigger(std::string_view pTrigger) {
    State* state = Find(pTrigger);
    if (!state) {
        Log::Warning("Animator on " + (Owner() ? Owner()->Name() : std::string("?")) + " has no state " +
                     std::string(pTrigger));
        return;
    }
    if (!IsActiveAndEnabled()) return;
    Enter(*state, false);
}

void Animator::EnterDefault() {
    if (State* state = Find(DefaultState())) Enter(*state, true);
}

void Animator::Enter(State& pState, bool pAtOnce) {
    // Stopped before the action runs, so the old tween no longer drives the object when the new
    // one is made.
    StopRunning();
    // Set before the early returns: a state without an action or a tween still becomes the current
    // one.
    mCurrent = pState.name;
    if (!pState.action || !Owner()) return;
    TweenPtr tween = pState.action(*Owner());
    if (!tween) return;
    if (pAtOnce) {
        tween->Complete();
        return;
    }
    if (auto* tweener = dynamic_cast<Tweener*>(tween.get()))
        tweener->SetIgnoreTimeScale(mUnscaledTime);
    else if (auto* sequence = dynamic_cast<Sequence*>(tween.get()))
        sequence->SetIgnoreTimeScale(mUnscaledTime);
    mRunning = std::move(tween);
}

void Animator::StopRunning() {
    if (mRunning) mRunning->Kill();
    mRunning.reset();
}

void Animator::Reflect(FieldVisitor& pVisitor) {
    std::vector<std::string> names;
    std::vector<float> scales, durations;
    std::vector<int> eases;
    for (const State& s : mStates) {
        if (!s.isScale) continue;
        names.push_back(s.name);
        scales.push_back(s.scale);
        durations.push_back(s.duration);
        eases.push_back(static_cast<int>(s.ease));
    }
    // The same calls serve reading and writing, so these copies show whether the visitor changed
    // the lists; if not, the states stay untouched.
    const auto oldNames = names;
    const auto oldScales = scales;
    const auto oldDurations = durations;
    const auto oldEases = eases;
    pVisitor.Field("scaleStates", names);
    pVisitor.Field("scaleValues", scales);
    pVisitor.Field("scaleDurations", durations);
    pVisitor.Field("scaleEases", eases);
    pVisitor.Field("defaultState", mDefaultState);
    pVisitor.Field("unscaledTime", mUnscaledTime);
    if (names == oldNames && scales == oldScales && durations == oldDurations && eases == oldEases) return;

    // Read from a file: the scale states are replaced by the ones read.
    std::erase_if(mStates, [](const State& s) { return s.isScale; });
    // The names decide how many states there are; a shorter list is filled with defaults. With
    // three names and two scales, the third state gets scale 1.
    for (size_t i = 0; i < names.size(); ++i) {
        float scale = i < scales.size() ? scales[i] : 1.0f;
        float duration = i < durations.size() ? durations[i] : 0.0f;
        int ease = i < eases.size() ? eases[i] : static_cast<int>(Ease::OutBack);
        // Keeps a number read from data within the Ease values before the cast.
        ease = std::clamp(ease, 0, static_cast<int>(Ease::InOutBounce));
        AddScaleState(names[i], scale, duration, static_cast<Ease>(ease));
    }
}

} // namespace engine
