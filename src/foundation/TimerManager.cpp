/*
 * Keeps shared units in one list and steps them once per frame. Stopping a unit only marks it; the
 * next Update collects marked units during its walk and erases them after it, so callbacks may
 * create or stop units while the list is being walked.
 */
#include "foundation/TimerManager.h"

#include <algorithm>

#include "engine/core/Time.h"

void TimerManager::Schedule(TimerUnit::Callback pDelDone, float pSeconds, int pCount, bool pIgnoreTimeScale,
                            const engine::Object* pOwner) {
    std::shared_ptr<TimerUnit> unit = CreateTimerUnit();
    unit->StartTimer(std::move(pDelDone), pSeconds, pCount, pIgnoreTimeScale, true, pOwner);
}

std::shared_ptr<TimerUnit> TimerManager::CreateTimerUnit() {
    auto unit = std::make_shared<TimerUnit>();
    mTimerList.push_back(unit);
    return unit;
}

void TimerManager::DestroyTimerUnit(const std::shared_ptr<TimerUnit>& pUnit) {
    if (pUnit) pUnit->Destroy();
}

void TimerManager::ClearAll() {
    for (auto& unit : mTimerList)
        unit->Destroy();
}

void TimerManager::Update() {
    float delta = engine::Time::DeltaTime();
    float unscaled = engine::Time::UnscaledDeltaTime();
    _TimerCount = static_cast<int>(mTimerList.size());
    // The length is re-read every step: units created by callbacks run in this same frame.
    for (size_t i = 0; i < mTimerList.size(); ++i) {
        // A shared copy, not a reference: a callback may add a unit and reallocate the list while
        // this one is still running.
        std::shared_ptr<TimerUnit> unit = mTimerList[i];
        if (!unit->IsAvailable())
            mDestroyList.push_back(std::move(unit));
        else
            unit->Update(delta, unscaled);
    }
    if (mDestroyList.empty()) return;
    // Sorted by pointer, as the binary search below requires.
    std::sort(mDestroyList.begin(), mDestroyList.end());
    std::erase_if(mTimerList, [this](const std::shared_ptr<TimerUnit>& pUnit) {
        return std::binary_search(mDestroyList.begin(), mDestroyList.end(), pUnit);
    });
    mDestroyList.clear();
}
