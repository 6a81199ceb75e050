/*
 * Stateless helpers, apart from one random generator shared by all picks. Bad arguments are
 * answered in different ways: an exception from the date, random and show/hide helpers, an empty
 * list from the point generator, and a logged error with false from the directory helper. The
 * delayed show and hide calls hand their work to TimerManager and return.
 */
#include "foundation/Tools.h"

#include <cmath>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "engine/core/Log.h"
#include "foundation/TimerManager.h"

std::vector<engine::Vec3> Tools::GenerateSmoothPoints(engine::Vec3 pStartP, engine::Vec3 pEndP, float pDelta) {
    std::vector<engine::Vec3> points;
    // A step of 0 (or less) would never get closer to the end.
    if (!(pDelta > 0)) return points;
    // From x = 0 to x = 10 with step 3 this yields 3, 6 and 9; the 1 left over is not above the
    // step, so the walk ends.
    engine::Vec3 direction = (pEndP - pStartP).Normalized();
    engine::Vec3 point = pStartP;
    // Distances are measured afresh from each point, so steps do not add up rounding errors.
    while (engine::Vec3::Distance(point, pEndP) > pDelta) {
        point = point + direction * pDelta;
        points.push_back(point);
    }
    return points;
}

int64_t Tools::GetTimestamp(DateTime pDate) {
    // The cast truncates towards zero: 1500 microseconds give 1, and -1500 give -1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(pDate.time_since_epoch()).count();
}

Tools::DateTime Tools::GetDate(int64_t tTimestamp) {
    // DateTime counts microseconds, so the value is multiplied by 1000 below; past this limit the
    // product would overflow 64 bits.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 1000;
    if (tTimestamp > kLimit || tTimestamp < -kLimit)
        throw std::out_of_range("GetDate: time stamp out of range: " + std::to_string(tTimestamp));
    return DateTime(std::chrono::milliseconds(tTimestamp));
}

int Tools::GetRandomIndex(int pTotalCount, std::vector<int>& pMaskList) {
    std::vector<int> free;
    // With a count of 3 and a mask of {1}, free becomes {0, 2}. A count of 0 or less leaves it
    // empty and ends in the throw.
    for (int i = 0; i < pTotalCount; ++i)
        if (std::find(pMaskList.begin(), pMaskList.end(), i) == pMaskList.end()) free.push_back(i);
    if (free.empty())
        throw std::runtime_error("GetRandomIndex: every index of " + std::to_string(pTotalCount) + " is masked");
    static std::mt19937 sRandom{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
    int index = free[pick(sRandom)];
    // Passing the same list again therefore draws without repeats until the indexes run out.
    pMaskList.push_back(index);
    return index;
}

bool Tools::CheckDirectory(const std::string& tRootPath, const std::string& tSubPath) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = tSubPath.find('/', start);
        parts.push_back(tSubPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    bool escapes = !tSubPath.empty() && tSubPath.front() == '/';
    // Whole components are compared, so "a/../b" is refused while "a..b" passes.
    for (const std::string& part : parts)
        escapes |= part == "..";
    if (escapes) {
        engine::Log::Error("CheckDirectory: refused sub-path that leaves the root: " + tSubPath);
        return false;
    }
    std::filesystem::path path = tRootPath;
    // The last component is left out as the file name. After a trailing slash it is empty, so
    // "a/b/" creates both a and a/b.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        path /= parts[i];
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) continue;
        // create_directories also returns false when the directory already exists, so only a set
        // error code counts as failure.
        if (!std::filesystem::create_directories(path, error) && error) {
            engine::Log::Error("CheckDirectory: cannot create " + path.string() + ": " + error.message());
            return false;
        }
    }
    return true;
}

void Tools::DelayShowObject(engine::SceneObject* pGob, float pDelay) {
    if (!pGob) throw std::invalid_argument("DelayShowObject: no object");
    pGob->SetActive(false);
    // Passing pGob as the owner as well keeps the captured raw pointer from being used once the
    // object is destroyed. A delay of 0 or less shows the object again before this returns.
    TimerManager::Instance()->Schedule([pGob] { pGob->SetActive(true); }, pDelay, 1, false, pGob);
}

void Tools::DelayHideObject(engine::SceneObject* pGob, float pDelay) {
    if (!pGob) throw std::invalid_argument("DelayHideObject: no object");
    TimerManager::Instance()->Schedule([pGob] { pGob->SetActive(false); }, pDelay, 1, false, pGob);
}

int Tools::SaturatingScale(int pValue, float pFactor) {
    const float product = static_cast<float>(pValue) * pFactor;
    // NaN fails both comparisons below, and casting it to int would be undefined. Otherwise 3 *
    // 1.5 gives 4, and 2000000000 * 2 stops at INT_MAX.
    if (std::isnan(product)) return 0;
    // 2^31 is exact in float; every float below it fits an int.
    if (product >= 2147483648.0f) return INT_MAX;
    if (product <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(product);
}
