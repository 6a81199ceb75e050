// Settings of the desktop SDK: built-in defaults, overridden by sdk.json in the data directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/DesktopStore.h"

// One ad placement's simulation: how long a load takes and how often it fills.
struct DesktopAdFill {
    float loadSeconds = 1;
    float fillRate = 1; // 0..1: the share of loads that get an ad
};

struct DesktopSdkSettings {
    std::string sdk = "desktop";        // which bridge runs (the --sdk option wins)
    std::string channel = "GooglePlay"; // the store channel GetChannel answers
    std::string userSource = "organic"; // "organic" or "acquired"
    float userSourceSeconds = 1;
    DesktopAdFill interstitial;
    DesktopAdFill rewarded;
    DesktopAdFill native;
    float interstitialCloseSeconds = 3; // an interstitial can be closed after this
    float rewardedSeconds = 5;          // a rewarded ad pays after this
    unsigned seed = 1;                  // the fill simulation's random sequence
    std::string privacyUrl = "https://quenbrollet.example.org/privacy";
    std::string termsUrl = "https://quenbrollet.example.org/terms";
    std::string reviewUrl = "https://quenbrollet.example.org/review";
    std::string moreGamesUrl = "https://quenbrollet.example.org/games";
    engine::DesktopStoreOutcome storeOutcome = engine::DesktopStoreOutcome::Completed;
    std::string storePrice = "$2.99";

    static constexpr const char* kFileName = "sdk.json";

    // The defaults with every valid key of the JSON object applied; a key that is unknown or of the wrong type is
    // logged as a warning and keeps its default. A value that is not an object is logged and gives the defaults.
    static DesktopSdkSettings FromJson(const nlohmann::json& pJson, const std::string& pSource);
    // sdk.json in the directory; the defaults when there is none (an unreadable or malformed file is logged).
    static DesktopSdkSettings Load(const std::filesystem::path& pDataDir);
};
