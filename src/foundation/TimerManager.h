// The one timer service: owns every TimerUnit and counts them down in its per-frame step.
#pragma once

#include <memory>
#include <vector>

#include "foundation/D_MonoSingleton.h"
#include "foundation/TimerUnit.h"

class TimerManager : public D_MonoSingleton<TimerManager> {
    QB_COMPONENT(TimerManager, "TimerManager")
public:
    // Fire-and-forget timer that removes itself after its last run. Seconds <= 0 run the callback
    // inside the call. With an owner, the timer never fires once that object is destroyed;
    // without one it outlives scene loads.
    void Schedule(TimerUnit::Callback pDelDone, float pSeconds, int pCount = 1, bool pIgnoreTimeScale = false,
                  const engine::Object* pOwner = nullptr);
    // A new idle unit, registered for updates, for callers that manage it themselves.
    std::shared_ptr<TimerUnit> CreateTimerUnit();
    // Stops the unit; it is removed at the next frame step.
    void DestroyTimerUnit(const std::shared_ptr<TimerUnit>& pUnit);
    // Stops and marks every unit; they are removed at the next frame step.
    void ClearAll();

    size_t UnitCount() const { return mTimerList.size(); }

    // Number of units at the start of the last frame step.
    int _TimerCount = 0;

protected:
    void Update() override;

private:
    std::vector<std::shared_ptr<TimerUnit>> mTimerList;
    std::vector<std::shared_ptr<TimerUnit>> mDestroyList;
};
