/*
 * Keeps a list of living particles, steps it and draws it. Update passes the frame time to
 * Simulate, which moves the particles, drops the expired ones and turns the emission rate into
 * calls of Emit. Stopping only ends that last part, so living particles still age out. Draw builds
 * one triangle batch from the list and changes no particle.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/DrawTarget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kRimPoints = 8;
} // namespace

// Copies the settings only: the copy starts stopped and empty, with its random generator at the
// default seed.
ParticleSystem::ParticleSystem(const ParticleSystem& pOther)
    : Graphic(pOther), mStartColor(pOther.mStartColor), mStartLifetime(pOther.mStartLifetime),
      mStartSpeed(pOther.mStartSpeed), mSpeedSpread(pOther.mSpeedSpread), mStartSize(pOther.mStartSize),
      mEndSizeFactor(pOther.mEndSizeFactor), mEmissionRate(pOther.mEmissionRate), mBurst(pOther.mBurst),
      mGravity(pOther.mGravity), mMaxParticles(pOther.mMaxParticles), mPlayOnEnable(pOther.mPlayOnEnable) {}

float ParticleSystem::Random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(mRandom); }

void ParticleSystem::Play() {
    // A second call while playing changes nothing, so the burst is not repeated.
    if (!mPlaying) {
        mEmitDebt = 0;
        Emit(mBurst);
    }
    mPlaying = true;
}

void ParticleSystem::Stop(bool pClear) {
    mPlaying = false;
    if (pClear) mParticles.clear();
}

void ParticleSystem::Emit(int pCount) {
    Vec3 origin = Owner() ? Owner()->WorldPosition() : Vec3{};
    // At the cap the remaining particles are dropped, not postponed.
    for (int i = 0; i < pCount && static_cast<int>(mParticles.size()) < mMaxParticles; ++i) {
        float angle = Random01() * 2 * kPi;
        // The spread only slows: speed 0.8 with spread 0.5 gives 0.4 to 0.8. The order of the
        // random draws is part of what a seed reproduces.
        float speed = mStartSpeed * (1 - mSpeedSpread * Random01());
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
        p.lifetime = mStartLifetime * (0.75f + 0.25f * Random01());
        p.size = mStartSize;
        mParticles.push_back(p);
    }
}

void ParticleSystem::Simulate(float pSeconds) {
    if (pSeconds <= 0) return;
    for (Particle& p : mParticles) {
        p.age += pSeconds;
        p.velocity += mGravity * pSeconds;
        p.position += p.velocity * pSeconds;
    }
    // Removing expired particles before emitting frees their places under the cap; new ones first
    // move in the next step.
    std::erase_if(mParticles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (mPlaying && mEmissionRate > 0) {
        // The fraction carries over: at 30 a second, steps of 0.02 add 0.6 each, so the first
        // emits none and the second emits one, leaving 0.2.
        mEmitDebt += mEmissionRate * pSeconds;
        int count = static_cast<int>(mEmitDebt);
        mEmitDebt -= static_cast<float>(count);
        Emit(count);
    }
}

void ParticleSystem::OnEnable() {
    if (mPlayOnEnable) {
        // Resetting the flag makes Play start afresh, burst included, even if the system was
        // playing when disabled.
        mPlaying = false;
        Play();
    }
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Draw(UiDrawContext& pContext) {
    if (mParticles.empty()) return;
    Color tint = DrawColor(pContext.alpha);
    auto toTarget = [&](Vec3 world) { return pContext.target.ScreenToTarget(pContext.canvas.WorldToScreen(world)); };
    Vec3 origin = mParticles.front().position;
    // One world unit along x, measured in target pixels at the first particle, sets the scale for
    // all.
    float pixelsPerUnit = Vec2::Distance(toTarget(origin), toTarget(origin + Vec3{1, 0, 0}));
    std::vector<ColorVertex> vertices;
    std::vector<int> indices;
    vertices.reserve(mParticles.size() * (kRimPoints + 1));
    indices.reserve(mParticles.size() * kRimPoints * 3);
    for (const Particle& p : mParticles) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Color c{mStartColor.r * tint.r, mStartColor.g * tint.g, mStartColor.b * tint.b,
                mStartColor.a * tint.a * (1 - t)};
        if (c.a <= 0) continue;
        // Size is a diameter: 0.12 with end factor 0.3 at half life gives 0.5 * 0.12 * 0.65 =
        // 0.039 units.
        float radius = 0.5f * p.size * Lerp(1, mEndSizeFactor, t) * pixelsPerUnit;
        if (radius < 0.5f) continue;
        Vec2 centre = toTarget(p.position);
        int first = static_cast<int>(vertices.size());
        vertices.push_back({centre, c});
        for (int k = 0; k < kRimPoints; ++k) {
            float a = 2 * kPi * static_cast<float>(k) / kRimPoints;
            vertices.push_back({centre + Vec2{std::cos(a), std::sin(a)} * radius, c});
            // The modulo closes the fan: the last triangle (k = 7) joins rim point 8 back to rim
            // point 1.
            indices.insert(indices.end(), {first, first + 1 + k, first + 1 + (k + 1) % kRimPoints});
        }
    }
    pContext.target.DrawTriangles(vertices, indices);
}

void ParticleSystem::Reflect(FieldVisitor& pVisitor) {
    ReflectGraphic(pVisitor);
    pVisitor.Field("startColor", mStartColor);
    pVisitor.Field("startLifetime", mStartLifetime);
    pVisitor.Field("startSpeed", mStartSpeed);
    pVisitor.Field("speedSpread", mSpeedSpread);
    pVisitor.Field("startSize", mStartSize);
    pVisitor.Field("endSizeFactor", mEndSizeFactor);
    pVisitor.Field("emissionRate", mEmissionRate);
    pVisitor.Field("burst", mBurst);
    pVisitor.Field("gravity", mGravity);
    pVisitor.Field("maxParticles", mMaxParticles);
    pVisitor.Field("playOnEnable", mPlayOnEnable);
}

} // namespace engine
