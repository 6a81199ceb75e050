// Small shared utilities: smooth stroke points, time stamps, random picks, directories, child lookup,
// delayed showing and hiding of scene objects.
#pragma once

#include <chrono>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

class Tools {
public:
    // pA + pB held to the 32-bit range: diamond and level sums stop at INT_MAX / INT_MIN instead of wrapping.
    static constexpr int SaturatingAdd(int pA, int pB) {
        const long long sum = static_cast<long long>(pA) + pB;
        return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
    }
    // pValue times pFactor in float (as payouts are multiplied), truncated and held to the 32-bit range; NaN is 0.
    static int SaturatingScale(int pValue, float pFactor);

    // A calendar date and time with no time zone attached.
    using DateTime = std::chrono::local_time<std::chrono::microseconds>;

    // Points from start towards end, one step apart, while more than one step remains; the end
    // itself is not included. A step that is not above 0 yields no points.
    static std::vector<engine::Vec3> GenerateSmoothPoints(engine::Vec3 pStartP, engine::Vec3 pEndP, float pDelta);

    // Milliseconds from 1970-01-01 00:00:00 to the date (sub-millisecond parts are dropped).
    static int64_t GetTimestamp(DateTime pDate);
    // The date that many milliseconds after 1970-01-01 00:00:00; std::out_of_range beyond the representable range.
    static DateTime GetDate(int64_t tTimestamp);

    // A uniformly random index in [0, pTotalCount) not in the mask; it is then added to the mask.
    // Throws std::runtime_error when every index is masked.
    static int GetRandomIndex(int pTotalCount, std::vector<int>& pMaskList);

    // Creates, under the root, the directories of every component of the '/'-separated sub-path but
    // the last ("a/b/c" creates a and a/b). A sub-path that is absolute or contains ".." is refused
    // with an error and creates nothing. False when something was refused or could not be created.
    static bool CheckDirectory(const std::string& tRootPath, const std::string& tSubPath);

    // The T components of the parent's direct children that have one, in child order.
    template <class T> static std::vector<T*> GetChildList(const engine::SceneObject* pParent) {
        if (!pParent) throw std::invalid_argument("GetChildList: no parent");
        std::vector<T*> list;
        for (size_t i = 0; i < pParent->ChildCount(); ++i) {
            engine::SceneObject* child = pParent->Child(i);
            if (!child->IsAlive()) continue;
            if (T* component = child->template GetComponent<T>()) list.push_back(component);
        }
        return list;
    }

    // Deactivates the object now and activates it after the delay (scaled time). Nothing happens
    // later if the object is destroyed first.
    static void DelayShowObject(engine::SceneObject* pGob, float pDelay);
    // Deactivates the object after the delay (scaled time), unless it is destroyed first.
    static void DelayHideObject(engine::SceneObject* pGob, float pDelay);
};
