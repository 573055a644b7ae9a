/*
 * Plays particle systems under controlled time and checks how many particles live, where they are,
 * how they look and when the stop is reported. MakeSystem puts a StopSpy beside each system on the
 * same object, and time moves either through the host's clock or through Simulate on the system
 * alone. The last test follows particles through a camera into what a headless renderer was given
 * to draw.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/particles/IParticleSystemStoppedHandler.h"
#include "engine/particles/ParticleDrawList.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/ui/Camera.h"
#include "support/TestHost.h"

using Engine::ParticleSystem;

namespace {

class StopSpy : public Engine::Component, public Engine::IParticleSystemStoppedHandler {
    ENGINE_COMPONENT(StopSpy)
public:
    void OnParticleSystemStopped() override { ++stops; }
    int stops = 0;
};
ENGINE_DEFINE_COMPONENT(StopSpy)

class ParticleSystemTest : public ::testing::Test {
protected:
    // Zero start speed keeps the particles where they are emitted, so their positions can be
    // worked out. spy always points at the latest system's spy, so a second call replaces the
    // first.
    ParticleSystem& MakeSystem() {
        Engine::GameObject& object = host.scene().CreateObject("Effect");
        spy = &object.AddComponent<StopSpy>();
        auto& system = object.AddComponent<ParticleSystem>();
        system.startSpeedMin = system.startSpeedMax = 0;
        return system;
    }
    Testing::TestHost host;
    StopSpy* spy = nullptr;
};

TEST_F(ParticleSystemTest, ABurstLivesItsLifetimeAndTheStopIsReportedOnce) {
    ParticleSystem& system = MakeSystem();
    system.burstCount = 10;
    system.duration = 0.1f;
    system.startLifetime = 0.5f;
    system.Play();
    EXPECT_EQ(system.particleCount(), 10) << "the burst comes out at once";
    // The duration of 0.1 is long over at 0.4, but the particles live for 0.5. The system is
    // finished, and reports it, only once the last of them is gone, which the next 0.2 brings
    // about.
    host.Advance(0.4);
    EXPECT_EQ(system.particleCount(), 10);
    EXPECT_EQ(spy->stops, 0);
    host.Advance(0.2);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_FALSE(system.isPlaying());
    EXPECT_EQ(spy->stops, 1);
    host.Advance(0.5);
    EXPECT_EQ(spy->stops, 1);
    EXPECT_TRUE(ParticleSystem::Alive().empty());
}

TEST_F(ParticleSystemTest, RateEmissionStopsAtTheDurationAndNeverPassesTheMaximum) {
    ParticleSystem& system = MakeSystem();
    system.rateOverTime = 100;
    system.duration = 0.25f;
    system.startLifetime = 10;
    system.Play();
    // 100 a second for 0.125 seconds makes 12.5, so 12 particles are out and the half is carried
    // on.
    system.Simulate(0.125f);
    EXPECT_EQ(system.particleCount(), 12);
    // Only 0.125 seconds of the duration are left in this long step. They bring the total to 25,
    // which also shows that the half was kept.
    system.Simulate(1.0f);
    EXPECT_EQ(system.particleCount(), 25) << "emission ends with the duration";
    EXPECT_FALSE(system.isEmitting());

    // A full second at this rate would emit 100, so the maximum is what holds the count at 30.
    system.maxParticles = 30;
    system.duration = 10;
    system.Play();
    system.Simulate(1.0f);
    EXPECT_EQ(system.particleCount(), 30);
}

TEST_F(ParticleSystemTest, ParticlesFallInWorldSpaceAndChangeSizeAndColourOverTheirLife) {
    ParticleSystem& system = MakeSystem();
    system.burstCount = 1;
    system.startLifetime = 2;
    system.gravity = {0, -10};
    system.startSize = 20;
    system.endSize = 10;
    system.startColor = {1, 0, 0, 1};
    system.endColor = {0, 0, 1, 0};
    system.transform().SetPosition({5, 5, 1});
    system.Play();
    system.transform().SetPosition({500, 500, 1});  // the particle stays where it was emitted
    // Each step changes the speed first and then moves by it: -5 times 0.5 is -2.5, then -10 times
    // 0.5 is -5. One single step of 1.0 would give another height, so the split matters.
    system.Simulate(0.5f);
    system.Simulate(0.5f);
    const auto& p = system.particles().at(0);
    EXPECT_FLOAT_EQ(p.position.x, 5);
    EXPECT_FLOAT_EQ(p.position.y, 5 - 2.5f - 5.0f);
    EXPECT_FLOAT_EQ(p.position.z, 1);
    // At age 1 of 2 the particle is halfway, so size, colour and alpha are each the mean of start
    // and end: (20 + 10) / 2 = 15.
    EXPECT_FLOAT_EQ(system.SizeOf(p), 15);
    const Engine::Color c = system.ColorOf(p);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(ParticleSystemTest, AZeroTimeScaleFreezesAndDeactivationClearsWithoutAReport) {
    ParticleSystem& system = MakeSystem();
    system.burstCount = 3;
    system.startLifetime = 0.2f;
    system.Play();
    // The scale is static, so it is set back below. The second that follows is five times the
    // particles' lifetime.
    Engine::Time::SetTimeScale(0);
    host.Advance(1.0);
    EXPECT_EQ(system.particleCount(), 3);
    Engine::Time::SetTimeScale(1);
    system.gameObject().SetActive(false);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_EQ(spy->stops, 0);
}

TEST_F(ParticleSystemTest, TheDrawListShowsParticlesThroughTheCameraBetweenItsPlanes) {
    host.SetScreen(1080, 1920);
    Engine::GameObject& cameraObject = host.scene().CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    // The orthographic size is half the view's height, and 960 is half of 1920. The camera and the
    // near particles share x and y, so they appear at the centre, (540, 960).
    camera.orthographicSize = 960;  // one world unit per canvas unit, centred on the camera
    cameraObject.transform().SetPosition({100, 50, -10});

    ParticleSystem& near = MakeSystem();
    near.burstCount = 2;
    near.startSize = near.endSize = 24;
    near.startLifetime = 5;
    // Just 0.3 in front of the camera at z -10, while the second system sits 10 behind it.
    near.transform().SetPosition({100, 50, -9.7f});
    near.Play();
    ParticleSystem& behind = MakeSystem();
    behind.burstCount = 4;
    behind.startLifetime = 5;
    behind.transform().SetPosition({0, 0, -20});
    behind.Play();

    Engine::HeadlessRenderer renderer;
    host.host().loop().AddSystem(renderer);
    host.RunFrames(1);
    ASSERT_EQ(renderer.lastParticles().size(), 2u) << "behind the camera is left out";
    EXPECT_FLOAT_EQ(renderer.lastParticles()[0].center.x, 540);
    EXPECT_FLOAT_EQ(renderer.lastParticles()[0].center.y, 960);
    EXPECT_FLOAT_EQ(renderer.lastParticles()[0].size, 24);
    // The loop was handed a local renderer, which is destroyed before the host, so it has to be
    // taken out first.
    host.host().loop().RemoveSystem(renderer);
}

}  // namespace
