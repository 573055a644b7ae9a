#pragma once
// The companion of one native-ad element: a box collider of the element's size,
// held still by a frozen rigid body so that it takes part in collision reports,
// that switches the element's own collider off while blocking interface objects
// overlap it. An object is blocking when its layer is one of network A's
// NativeDisablerLayer, it has a rectangle, and its root canvas is sorted at the
// ad's level or above. With two blocking objects over an element, it takes taps
// again only when both have gone. Made by NativeComponentsContainer.
//
//   auto& disabler = companion.AddComponent<Ads::NativeAdBoxColliderDisabler>();
//   disabler.DependentCollider = element.GetComponent<Engine::BoxCollider>();

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ICollisionHandler.h"

namespace Ads {

class NativeAdBoxColliderDisabler final : public Engine::Component, public Engine::ICollisionHandler {
    ENGINE_COMPONENT(NativeAdBoxColliderDisabler)
public:
    Engine::Ref<Engine::BoxCollider> DependentCollider;

    std::int32_t CountOfDisablers() const { return _countOfDisablers; }
    // The guarded collider is enabled exactly when the count is 0.
    void SetCountOfDisablers(std::int32_t value);

    void OnCollisionEnter(Engine::Collider& other) override;
    void OnCollisionExit(Engine::Collider& other) override;

    static void Describe(Engine::TypeBuilder<NativeAdBoxColliderDisabler>& type);

protected:
    void Awake() override;
    void Start() override;

private:
    bool IsBlocking(const Engine::Collider& other) const;

    std::int32_t _countOfDisablers = 0;
    // The blocking colliders counted in, by instance id.
    std::vector<std::uint64_t> _counted;
};

}  // namespace Ads
