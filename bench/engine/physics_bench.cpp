// The physics step over an interface of 500 colliders of which 50 move every frame:
// 450 resting elements (100 of them guarded by a frozen rigid body, as tap-blocking
// guards are) and 50 sliding sheets that cross them, so overlaps begin and end in
// every step. Target: at most 100 µs of CPU per step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ICollisionHandler.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

class Counter : public Component, public ICollisionHandler {
    ENGINE_COMPONENT(Counter)
public:
    void OnCollisionEnter(Collider&) override { ++count; }
    void OnCollisionExit(Collider&) override { --count; }
    int count = 0;
};
ENGINE_DEFINE_COMPONENT(Counter)

struct Interface {
    explicit Interface(Testing::TestHost& host) {
        GameObject& canvasObject = host.scene().CreateObject<RectTransform>("Canvas");
        canvasObject.AddComponent<Canvas>();
        GameObject& list = host.scene().CreateObject<RectTransform>("List", &canvasObject);
        for (int i = 0; i < 450; ++i) {
            GameObject& card = host.scene().CreateObject<RectTransform>("Card", &list);
            auto* rt = card.GetTransform<RectTransform>();
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({0, 0});
            rt->SetSizeDelta({100, 60});
            rt->SetAnchoredPosition(
                {60.0f + static_cast<float>(i % 9) * 110.0f, 40.0f + static_cast<float>(i / 9) * 70.0f});
            card.AddComponent<BoxCollider>().size = {100, 60, 1};
            if (i % 9 < 2) {
                auto& body = card.AddComponent<Rigidbody>();
                body.constraints = RigidbodyConstraints::FreezeAll;
                body.useGravity = false;
                card.AddComponent<Counter>();
            }
        }
        for (int i = 0; i < 50; ++i) {
            GameObject& sheet = host.scene().CreateObject<RectTransform>("Sheet", &canvasObject);
            auto* rt = sheet.GetTransform<RectTransform>();
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({0, 0});
            rt->SetSizeDelta({80, 40});
            sheet.AddComponent<BoxCollider>().size = {80, 40, 1};
            sheets.push_back(rt);
        }
        Move(0);
        host.RunFrames(2);
    }

    // Each sheet slides along its own row, a few units per frame.
    void Move(int frame) {
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            const float x = std::fmod(static_cast<float>(frame) * 7.0f + static_cast<float>(i) * 37.0f, 1000.0f);
            sheets[i]->SetAnchoredPosition({x, 40.0f + static_cast<float>(i) * 70.0f});
        }
    }

    std::vector<RectTransform*> sheets;
};

void BM_PhysicsStep500Colliders50Moving(benchmark::State& state) {
    Testing::TestHost host;
    Interface ui(host);
    PhysicsWorld& physics = host.physics();
    int frame = 0;
    for (auto _ : state) {
        ui.Move(++frame);
        physics.OnPhysics();
    }
    state.counters["colliders"] = static_cast<double>(physics.ColliderCount());
    state.counters["touching"] = static_cast<double>(physics.TouchingPairCount());
}
BENCHMARK(BM_PhysicsStep500Colliders50Moving)->Unit(benchmark::kMicrosecond);

// The same interface at rest: the cost of checking that nothing moved.
void BM_PhysicsStep500CollidersAtRest(benchmark::State& state) {
    Testing::TestHost host;
    Interface ui(host);
    PhysicsWorld& physics = host.physics();
    for (auto _ : state) physics.OnPhysics();
}
BENCHMARK(BM_PhysicsStep500CollidersAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
