// The particle system: bursts, emission over time, stopping, world-space trails, fading, drawing.
#include <gtest/gtest.h>

#include "engine/ui/ParticleSystem.h"
#include "engine/ui/UiSceneFixture.h"

using namespace engine;

namespace {
// Runs without a display: the tests move time on themselves through Simulate.
class ParticleSystemTest : public EngineTest {
protected:
    ParticleSystemTest() {
        emitter = SceneObject::Create("Dust");
        fx = emitter->AddComponent<ParticleSystem>();
        // One second of life and no gravity by default, so counts and positions can be worked out
        // by hand; a test that needs other values sets them itself.
        fx->SetEmissionRate(30);
        fx->SetStartLifetime(1);
        fx->SetGravity({0, 0, 0});
    }
    void Run(float pSeconds) {
        // The small margin absorbs rounding in the summed steps. Without it a sum just short of
        // the end could add one more step: 0.2 seconds must be 4 steps.
        for (float t = 0; t < pSeconds - 1e-4f; t += 0.05f)
            fx->Simulate(0.05f);
    }
    SceneObject* emitter = nullptr;
    ParticleSystem* fx = nullptr;
};
} // namespace

TEST_F(ParticleSystemTest, EmitsAtItsRateWhilePlayingAndRunsOutAfterStop) {
    fx->SetBurst(5);
    Run(1);
    EXPECT_EQ(fx->ParticleCount(), 0) << "nothing before Play";
    fx->Play();
    EXPECT_EQ(fx->ParticleCount(), 5) << "the burst comes at once";
    Run(0.5f);
    // 30 a second for half a second makes 15 on top of the burst; one more or less is allowed for
    // where the steps fall.
    EXPECT_NEAR(fx->ParticleCount(), 5 + 15, 1);
    fx->Stop();
    int atStop = fx->ParticleCount();
    Run(0.2f);
    EXPECT_LE(fx->ParticleCount(), atStop) << "no new particles";
    // With the 0.2 seconds before, this is 1.2 seconds since the stop, longer than the lifetime of
    // one second.
    Run(1.0f);
    EXPECT_EQ(fx->ParticleCount(), 0) << "all lived out their lifetime";
}

TEST_F(ParticleSystemTest, ParticlesKeepTheirWorldPositionWhenTheEmitterMoves) {
    // Without speed or gravity, only the emitter's move could shift the particle.
    fx->SetStartSpeed(0);
    emitter->transform().localPosition = {1, 1, 0};
    fx->Emit(1);
    emitter->transform().localPosition = {5, 5, 0};
    Run(0.2f);
    // Stops the test here if there is none, as front() on an empty list is undefined.
    ASSERT_GE(fx->ParticleCount(), 1);
    EXPECT_EQ(fx->Particles().front().position, (Vec3{1, 1, 0}));
}

TEST_F(ParticleSystemTest, VelocityAndGravityMoveParticles) {
    fx->SetStartSpeed(2);
    fx->SetSpeedSpread(0);
    fx->SetGravity({0, -4, 0});
    fx->Emit(1);
    // The direction is not fixed, so the start velocity is copied before the step and the results
    // are compared with it: gravity takes 4 * 0.5 = 2 off y and leaves x alone.
    Vec3 v = fx->Particles().front().velocity;
    EXPECT_NEAR(v.Length(), 2, 1e-4);
    fx->Simulate(0.5f);
    const auto& p = fx->Particles().front();
    EXPECT_NEAR(p.velocity.y, v.y - 2, 1e-4);
    EXPECT_NEAR(p.position.x, v.x * 0.5f, 1e-4);
}

TEST_F(ParticleSystemTest, PlayOnEnableRestartsWithEveryActivation) {
    fx->SetPlayOnEnable(true);
    fx->SetBurst(3);
    // With no steady emission, the three particles can only come from the burst on activation.
    fx->SetEmissionRate(0);
    emitter->SetActive(false);
    fx->Clear();
    emitter->SetActive(true);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_EQ(fx->ParticleCount(), 3);
}

TEST_F(ParticleSystemTest, CopiesKeepSettingsButNotParticles) {
    fx->SetStartColor({1, 0, 0, 1});
    fx->Emit(4);
    SceneObject* copy = SceneObject::Instantiate(*emitter);
    auto* copied = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(copied->ParticleCount(), 0);
    EXPECT_EQ(copied->StartColor(), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(copied->IsPlaying());
}

class ParticleDrawTest : public UiSceneTest {};

TEST_F(ParticleDrawTest, ParticlesDrawInTheirStartColourAndFadeWithAge) {
    OpenDisplay();
    camera->SetBackgroundColor(Color::Black());
    SceneObject* object = SceneObject::Create("Dust", canvasObject);
    auto* fx = object->AddComponent<ParticleSystem>();
    fx->SetStartSpeed(0);
    fx->SetStartSize(1); // 83 canvas units across
    fx->SetStartLifetime(1);
    // Keeps the size constant, so the later change in colour comes from fading alone.
    fx->SetEndSizeFactor(1);
    fx->SetGravity({0, 0, 0});
    fx->SetStartColor({1, 0.5f, 0, 1});
    fx->Emit(1);
    display->RenderFrame();
    EXPECT_EQ(ToRgba(PixelAtCanvas({0, 0})), (Rgba{255, 128, 0, 255}));
    // The particle reaches about 42 units from its centre, so 60 is outside.
    EXPECT_EQ(ToRgba(PixelAtCanvas({60, 0})), (Rgba{0, 0, 0, 255}));
    // Half of this particle's own lifetime, which gives an alpha of one half and 255 * 0.5, about
    // 128.
    fx->Simulate(0.5f * fx->Particles().front().lifetime);
    display->RenderFrame();
    EXPECT_NEAR(ToRgba(PixelAtCanvas({0, 0})).r, 128, 3) << "half faded at half its life";
}
