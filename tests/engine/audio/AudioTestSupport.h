// Audio test helpers: the dummy audio driver, tone clips, a temporary assets folder, a scoped variable.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/io/Resources.h"

namespace audiotest {

// Tests never reach a real sound card: the dummy driver opens a device that plays into nothing.
inline void UseDummyAudioDriver() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

inline std::vector<std::uint8_t> ToneWav(double pSeconds, int pRate = 22050) {
    std::vector<std::int16_t> samples(static_cast<size_t>(pSeconds * pRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * 440.0 * i / pRate));
    return engine::MakeWav(samples, pRate);
}

inline engine::AudioClipPtr Tone(double pSeconds, std::string pName = "tone") {
    return engine::AudioClip::FromMemory(std::move(pName), ToneWav(pSeconds));
}

// Sets an environment variable for the scope, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* pName, const char* pValue) : mName(pName) {
        if (const char* old = std::getenv(pName)) mOld = old;
        setenv(pName, pValue, 1);
    }
    ~ScopedEnv() {
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// A fresh assets root for the scope; the previous root comes back afterwards.
class TempAssets {
public:
    TempAssets() : mOld(engine::Resources::Root()) {
        mRoot = std::filesystem::temp_directory_path() /
                ("qb-audio-" + std::to_string(::getpid()) + "-" + std::to_string(sCounter++));
        std::filesystem::create_directories(mRoot);
        engine::Resources::SetRoot(mRoot);
    }
    ~TempAssets() {
        engine::Resources::SetRoot(mOld);
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }
    const std::filesystem::path& Root() const { return mRoot; }
    void Write(const std::string& pRelative, const std::vector<std::uint8_t>& pBytes) const {
        auto file = mRoot / pRelative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pBytes.data()), pBytes.size());
    }
    void Write(const std::string& pRelative, const std::string& pText) const {
        Write(pRelative, std::vector<std::uint8_t>(pText.begin(), pText.end()));
    }
    // Copies a file of the repository's assets into the temporary root.
    void CopyFrom(const std::filesystem::path& pSourceRoot, const std::string& pRelative) const {
        auto file = mRoot / pRelative;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::copy_file(pSourceRoot / pRelative, file, std::filesystem::copy_options::overwrite_existing);
    }

private:
    inline static int sCounter = 0;
    std::filesystem::path mOld;
    std::filesystem::path mRoot;
};

} // namespace audiotest
