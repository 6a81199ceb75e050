// A small particle effect drawn as a UI element: round particles emitted at the object, moving, fading, shrinking.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Particles live in world space (under a camera canvas: the camera's world): each is emitted at the object's
// world position and keeps its own position when the object moves on, so a moving emitter leaves a trail.
// While playing it emits EmissionRate particles a second (and Burst at once when it starts); Stop ends the
// emission and lets the living particles run out. Each particle starts with the start colour and size, flies in a
// random direction at StartSpeed (spread by SpeedSpread, 0..1), falls with Gravity, and over its lifetime fades to
// alpha 0 and shrinks to EndSizeFactor of its size. Time is the scaled frame time. Sizes, speeds and gravity are
// in world units. The same seed gives the same particles.
class ParticleSystem : public Graphic {
    QB_COMPONENT(ParticleSystem, "ParticleSystem")
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
    };

    ParticleSystem() { SetRaycastTarget(false); }
    ParticleSystem(const ParticleSystem& pOther);

    void Play();
    // Stops emitting; with pClear the living particles go too.
    void Stop(bool pClear = false);
    bool IsPlaying() const { return mPlaying; }
    // Emits pCount particles now, playing or not.
    void Emit(int pCount);
    void Clear() { mParticles.clear(); }
    // Advances the particles by pSeconds (the per-frame step does this with the frame time).
    void Simulate(float pSeconds);

    Color StartColor() const { return mStartColor; }
    void SetStartColor(Color pColor) { mStartColor = pColor; }
    float StartLifetime() const { return mStartLifetime; }
    void SetStartLifetime(float pSeconds) { mStartLifetime = pSeconds > 0.01f ? pSeconds : 0.01f; }
    float StartSpeed() const { return mStartSpeed; }
    void SetStartSpeed(float pSpeed) { mStartSpeed = pSpeed; }
    float SpeedSpread() const { return mSpeedSpread; }
    void SetSpeedSpread(float pSpread) { mSpeedSpread = Clamp01(pSpread); }
    float StartSize() const { return mStartSize; }
    void SetStartSize(float pSize) { mStartSize = pSize > 0 ? pSize : 0; }
    float EndSizeFactor() const { return mEndSizeFactor; }
    void SetEndSizeFactor(float pFactor) { mEndSizeFactor = pFactor > 0 ? pFactor : 0; }
    float EmissionRate() const { return mEmissionRate; }
    void SetEmissionRate(float pPerSecond) { mEmissionRate = pPerSecond > 0 ? pPerSecond : 0; }
    int Burst() const { return mBurst; }
    void SetBurst(int pCount) { mBurst = pCount > 0 ? pCount : 0; }
    Vec3 Gravity() const { return mGravity; }
    void SetGravity(Vec3 pGravity) { mGravity = pGravity; }
    int MaxParticles() const { return mMaxParticles; }
    void SetMaxParticles(int pMax) { mMaxParticles = pMax > 0 ? pMax : 0; }
    // Starts playing whenever the object becomes active.
    bool PlayOnEnable() const { return mPlayOnEnable; }
    void SetPlayOnEnable(bool pPlay) { mPlayOnEnable = pPlay; }
    void SetSeed(uint32_t pSeed) { mRandom.seed(pSeed); }

    const std::vector<Particle>& Particles() const { return mParticles; }
    int ParticleCount() const { return static_cast<int>(mParticles.size()); }

    void Draw(UiDrawContext& pContext) override;
    void Reflect(FieldVisitor& pVisitor) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float Random01();

    Color mStartColor = Color::White();
    float mStartLifetime = 0.6f;
    float mStartSpeed = 0.8f;
    float mSpeedSpread = 0.5f;
    float mStartSize = 0.12f;
    float mEndSizeFactor = 0.3f;
    float mEmissionRate = 30;
    int mBurst = 0;
    Vec3 mGravity{0, -1.5f, 0};
    int mMaxParticles = 200;
    bool mPlayOnEnable = false;

    bool mPlaying = false;
    float mEmitDebt = 0;
    std::vector<Particle> mParticles;
    std::mt19937 mRandom{0x5EED};
};

} // namespace engine
