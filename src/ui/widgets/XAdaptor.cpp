/*
 * Lowers the top edge of its rectangle on iPhones with a notch. The device model is asked first;
 * when it gives no answer, the screen's proportions decide. The check runs once, in Awake.
 */
#include "ui/widgets/XAdaptor.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/io/DeviceServices.h"
#include "engine/render/Screen.h"

namespace {

constexpr std::string_view kIphone = "iPhone";
// Height over width of a 19.5:9 screen, and how close a screen must come to it.
constexpr float kNotchRatio = 2.1653333f;
// Accepts ratios from about 2.155 to 2.175.
constexpr float kNotchRatioTolerance = 0.01f;

std::optional<int> WholeNumber(std::string_view pText) {
    while (!pText.empty() && pText.front() == ' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() == ' ')
        pText.remove_suffix(1);
    int value = 0;
    auto [end, error] = std::from_chars(pText.data(), pText.data() + pText.size(), value);
    // The whole text has to be a number: std::from_chars stops at the first foreign character, so
    // "12a" is caught by comparing the end.
    if (error != std::errc() || end != pText.data() + pText.size() || pText.empty()) return std::nullopt;
    return value;
}

// True or false when the model decides; none when the screen must.
std::optional<bool> ByModel(std::string_view pModel) {
    if (pModel.find(kIphone) == std::string_view::npos) return std::nullopt;
    // The model without any "iPhone" in it: "iPhone12,3" leaves "12,3".
    std::string rest;
    for (size_t at = 0; at < pModel.size();) {
        if (pModel.substr(at, kIphone.size()) == kIphone) {
            at += kIphone.size();
        } else {
            rest += pModel[at];
            ++at;
        }
    }
    size_t comma = rest.find(',');
    // Exactly one comma is needed to split the model into two numbers.
    if (comma == std::string::npos || rest.find(',', comma + 1) != std::string::npos) return std::nullopt;
    std::optional<int> major = WholeNumber(std::string_view(rest).substr(0, comma));
    std::optional<int> minor = WholeNumber(std::string_view(rest).substr(comma + 1));
    if (!major || !minor) return std::nullopt;
    // "iPhone12,3" is accepted here, while "iPhone12,8" gets no answer and is left to the screen.
    if (*major == 12) {
        if (*minor != 8) return true;
    } else if (*major == 10) {
        // Of the models starting with 10, only 10,3 and 10,6 are accepted by name.
        if (*minor == 3 || *minor == 6) return true;
    } else if (*major > 10) {
        return true;
    }
    return std::nullopt;
}

} // namespace

bool XAdaptor::IsIphoneX(std::string_view pDeviceModel, int pScreenWidth, int pScreenHeight) {
    if (std::optional<bool> decided = ByModel(pDeviceModel)) return *decided;
    // Keeps the division below from dividing by zero.
    if (pScreenWidth <= 0) return false;
    // Height over width, so portrait is expected: 1125x2436 gives 2.1653 and matches, but the same
    // screen turned sideways gives 0.46.
    float ratio = static_cast<float>(pScreenHeight) / static_cast<float>(pScreenWidth);
    return std::fabs(ratio - kNotchRatio) <= kNotchRatioTolerance;
}

bool XAdaptor::IsIphoneX() {
    return IsIphoneX(engine::DeviceServices::DeviceModel(), engine::Screen::Width(), engine::Screen::Height());
}

void XAdaptor::Awake() {
    mRect = Owner()->GetComponent<engine::RectTransform>();
    auto* rect = mRect.Get();
    if (!rect || !IsIphoneX()) return;
    engine::Vec2 offset = rect->OffsetMax();
    // Only the vertical offset is replaced; the horizontal one keeps its authored value.
    rect->SetOffsetMax({offset.x, -OffsetY});
}
