/*
 * Taps on the screen and checks the particle effects that a pool plays under the finger. The tap
 * watcher takes a free effect from the pool and places it through the camera; when its burst is
 * over, the effect goes inactive and returns to the back of the free ones. The pool starts with
 * five effects, grows when they are all in use and keeps what it has grown to. The template lives
 * outside the scene and is owned by the fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/ui_utils/particles/Particle.h"
#include "app/ui_utils/particles/ParticlePool.h"
#include "app/ui_utils/particles/SetParticlesOnTap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Camera.h"
#include "support/TestHost.h"

using Engine::Vector3;
using Particles::Particle;
using Particles::ParticlePool;

namespace {

// The bundled set-up in small: a camera at z = -10 looking along +z, a pool of
// short bursts and the tap watcher.
class TapParticlesTest : public ::testing::Test {
protected:
    TapParticlesTest() {
        host.SetScreen(1080, 1920);
        effect = Engine::GameObject::CreateDetached("TapEffect");
        auto& system = effect->AddComponent<Engine::ParticleSystem>();
        system.burstCount = 8;
        system.duration = 0.05f;
        system.startLifetime = 0.5f;
        effect->AddComponent<Particle>();

        Engine::GameObject& cameraObject = host.scene().CreateObject("Main Camera");
        camera = &cameraObject.AddComponent<Engine::Camera>();
        camera->nearClipPlane = 0.3f;
        // Off the origin in x and y, so a position that ignored the camera would show.
        cameraObject.transform().SetPosition({40, 30, -10});

        Engine::GameObject& poolObject = host.scene().CreateObject("TapEffects");
        poolObject.SetActive(false);  // configured before it wakes, as a scene file does
        pool = &poolObject.AddComponent<ParticlePool>();
        pool->particleTemplate = effect->GetComponent<Particle>();
        auto& onTap = poolObject.AddComponent<Particles::SetParticlesOnTap>();
        onTap.camera = camera;
        onTap.particlePool = pool;
        poolObject.SetActive(true);
        host.RunFrames(1);
    }

    // Counts active effects among the pool's children, which is how a playing effect differs from
    // an idle one.
    int Playing() const {
        int playing = 0;
        for (const auto* p : pool->gameObject().GetComponentsInChildren<Particle>())
            playing += p->gameObject().activeSelf();
        return playing;
    }

    Testing::TestHost host;
    std::unique_ptr<Engine::GameObject> effect;
    Engine::Camera* camera = nullptr;
    ParticlePool* pool = nullptr;
};

TEST_F(TapParticlesTest, SixQuickTapsGiveSixEffectsAndThePoolKeepsSix) {
    EXPECT_EQ(pool->PoolSize(), 5);
    EXPECT_EQ(Playing(), 0) << "made idle and inactive";
    // No time is advanced between the taps, so the first five effects are still playing when the
    // sixth tap needs one.
    for (int i = 0; i < 6; ++i) host.Tap({100.0f + 50.0f * static_cast<float>(i), 200});
    EXPECT_EQ(Playing(), 6);
    EXPECT_EQ(pool->PoolSize(), 6);
    EXPECT_TRUE(host.log().Contains("the pool grows to 6 effects"));
    // One second is longer than an effect can last: 0.05 of bursting and 0.5 of lifetime.
    host.Advance(1.0);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(pool->FreeCount(), 6);
    EXPECT_EQ(pool->PoolSize(), 6) << "it never shrinks";
}

TEST_F(TapParticlesTest, NoEffectWhileTimeIsStopped) {
    Engine::Time::SetTimeScale(0);
    host.Tap({540, 960});
    // The time scale is static, so it is set back before anything is checked.
    Engine::Time::SetTimeScale(1);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(pool->FreeCount(), 5);
}

TEST_F(TapParticlesTest, AFinishedEffectGoesToTheBackAndTheLongestIdleIsUsedFirst) {
    std::vector<Particle*> order;
    Particle& first = pool->GetFreeParticle();
    first.EnableOnPosition({0, 0, 0});
    // The effect must play out before it counts as free again, which brings the free count back to
    // 5.
    host.Advance(1.0);
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_EQ(pool->FreeCount(), 5);
    // The four never used come before the one just returned.
    order.reserve(5);
    // Takes all five without returning one, so the order shows the whole queue and the effect used
    // before has to come last.
    for (int i = 0; i < 5; ++i) order.push_back(&pool->GetFreeParticle());
    EXPECT_EQ(order.back(), &first);
}

TEST_F(TapParticlesTest, ATapAtTheCentrePlacesTheEffectOnTheNearPlaneUnderTheFinger) {
    host.Tap({540, 960});
    Particle* played = nullptr;
    for (auto* p : pool->gameObject().GetComponentsInChildren<Particle>())
        if (p->gameObject().activeSelf()) played = p;
    ASSERT_NE(played, nullptr);
    const Vector3 at = played->transform().position();
    EXPECT_FLOAT_EQ(at.x, 40);
    EXPECT_FLOAT_EQ(at.y, 30);
    // The camera stands at z = -10 and its near plane is 0.3 ahead, which gives -9.7. Half of 1080
    // x 1920 is the tapped point, so x and y are the camera's own.
    EXPECT_FLOAT_EQ(at.z, -9.7f);
}

}  // namespace
