// Animation state machine of an object: named states entered by trigger, each starting a tween on the object.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class SceneObject;

// A trigger enters the state of that name at once: the running state's tween stops where it is, and the new state's
// tween starts from there (entering the current state again restarts its tween). When the animator is enabled, and
// when it starts in no state (its states were added after it was enabled), it shows its default state at once (the
// first state added unless set), so an object switched off halfway through an animation comes back in its resting
// pose. Triggers are ignored while the animator is not active and enabled.
// States made by AddScaleState are data (cloned and written to level files); states with code actions are cloned
// with their action.
class Animator : public Component {
    QB_COMPONENT(Animator, "Animator")
public:
    // Starts the state's animation on the object; returns its tween (nullptr when it starts none).
    using StateAction = std::function<TweenPtr(SceneObject& pObject)>;

    Animator() = default;
    // A copy has the states and settings, not the running animation.
    Animator(const Animator& pOther);

    // Adds a state, or replaces the action of the state with that name.
    void AddState(const std::string& pName, StateAction pAction);
    // A state that scales the object uniformly to pScale in pDuration seconds.
    void AddScaleState(const std::string& pName, float pScale, float pDuration, Ease pEase = Ease::OutBack);
    bool HasState(std::string_view pName) const;

    // Enters the state named pTrigger; an unknown name is logged as a warning and changes nothing.
    void SetTrigger(std::string_view pTrigger);
    // The state last entered; empty before the animator was first enabled or when it has no states.
    const std::string& CurrentState() const { return mCurrent; }
    const std::string& DefaultState() const;
    void SetDefaultState(const std::string& pName) { mDefaultState = pName; }
    // The current state's tween is still playing.
    bool IsInTransition() const;

    // State tweens play on unscaled time (they keep going while the game's time is paused).
    bool UpdatesUnscaled() const { return mUnscaledTime; }
    void SetUpdatesUnscaled(bool pUnscaled) { mUnscaledTime = pUnscaled; }

    void Reflect(FieldVisitor& pVisitor) override;

protected:
    void OnEnable() override { EnterDefault(); }
    void Start() override {
        if (mCurrent.empty()) EnterDefault();
    }
    void OnDisable() override { StopRunning(); }
    void OnDestroy() override { StopRunning(); }

private:
    struct State {
        std::string name;
        StateAction action;
        // Data of a scale state (action is then built from it).
        bool isScale = false;
        float scale = 1;
        float duration = 0;
        Ease ease = Ease::OutBack;
    };

    State* Find(std::string_view pName);
    const State* Find(std::string_view pName) const;
    void Enter(State& pState, bool pAtOnce);
    void EnterDefault();
    void StopRunning();

    std::vector<State> mStates;
    std::string mDefaultState;
    bool mUnscaledTime = false;
    std::string mCurrent;
    TweenPtr mRunning;
};

} // namespace engine
