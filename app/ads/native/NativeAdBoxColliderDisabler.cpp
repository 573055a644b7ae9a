/*
 * Keeps a list of the colliders that cover an ad element and switches the element's own collider
 * off while the list has entries. OnCollisionEnter asks IsBlocking and records the collider's id;
 * OnCollisionExit removes that id without asking again. Both pass the new count to
 * SetCountOfDisablers, which does the switching, and Start applies the count once more when the
 * companion begins its first frame.
 */
#include "app/ads/native/NativeAdBoxColliderDisabler.h"

#include <algorithm>

#include "app/ads/AdsController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Ads {
namespace {

std::uint32_t DisablerLayers() {
    AdsController* ads = AdsController::Instance();
    // Without the controller or its parameters the mask is 0, so no layer counts as blocking. The
    // mask is read at each check, so parameters that arrive later take effect.
    if (!ads || !ads->AdmobController() || !ads->AdmobController()->Parameters) return 0;
    return ads->AdmobController()->Parameters->NativeDisablerLayer();
}

}  // namespace

ENGINE_DEFINE_COMPONENT(NativeAdBoxColliderDisabler)

void NativeAdBoxColliderDisabler::Describe(Engine::TypeBuilder<NativeAdBoxColliderDisabler>& type) {
    type.Field("DependentCollider", &NativeAdBoxColliderDisabler::DependentCollider);
}

void NativeAdBoxColliderDisabler::Awake() {
    if (!gameObject().GetComponent<Engine::BoxCollider>()) gameObject().AddComponent<Engine::BoxCollider>();
    auto* body = gameObject().GetComponent<Engine::Rigidbody>();
    if (!body) body = &gameObject().AddComponent<Engine::Rigidbody>();
    body->constraints = Engine::RigidbodyConstraints::FreezeAll;
    body->useGravity = false;
}

void NativeAdBoxColliderDisabler::Start() {
    // The size is taken here and not in Awake because CreateDisabler sets DependentCollider after
    // it has added this component.
    auto* box = gameObject().GetComponent<Engine::BoxCollider>();
    if (box && DependentCollider) {
        if (auto* rect = DependentCollider->gameObject().GetTransform<Engine::RectTransform>()) {
            const Engine::Rect r = rect->rect();
            box->size = {r.width, r.height, box->size.z};
        }
    }
    // Starts from nothing, but for blockers whose reports came in the physics step
    // just before this first frame's Start: forgetting them would leave the element
    // taking taps under a dialog.
    SetCountOfDisablers(static_cast<std::int32_t>(_counted.size()));
}

void NativeAdBoxColliderDisabler::SetCountOfDisablers(std::int32_t value) {
    _countOfDisablers = value;
    if (DependentCollider) DependentCollider->SetEnabled(value == 0);
}

bool NativeAdBoxColliderDisabler::IsBlocking(const Engine::Collider& other) const {
    const Engine::GameObject& object = other.gameObject();
    // Layer 5 gives 1 << 5 = 32, which must be set in the mask. The remainder keeps the shift
    // below the width of the type.
    const auto bit = 1u << (static_cast<unsigned>(object.layer()) % 32u);
    if ((DisablerLayers() & bit) == 0) return false;
    if (!object.GetTransform<Engine::RectTransform>()) return false;
    const Engine::Canvas* otherCanvas = Engine::Canvas::RootCanvasOf(object);
    const Engine::Canvas* ownCanvas =
        DependentCollider ? Engine::Canvas::RootCanvasOf(DependentCollider->gameObject()) : nullptr;
    if (!otherCanvas || !ownCanvas) return false;
    // Equal orders block too: for an ad canvas at 10, another at 10 or 11 blocks and one at 9 does
    // not.
    return otherCanvas->sortingOrder() >= ownCanvas->sortingOrder();
}

void NativeAdBoxColliderDisabler::OnCollisionEnter(Engine::Collider& other) {
    if (!IsBlocking(other)) return;
    _counted.push_back(other.instanceId());
    SetCountOfDisablers(_countOfDisablers + 1);
}

// The exit takes back what the enter counted, also when the other object has
// changed its layer or canvas since, so the count cannot drift.
void NativeAdBoxColliderDisabler::OnCollisionExit(Engine::Collider& other) {
    auto counted = std::find(_counted.begin(), _counted.end(), other.instanceId());
    // An object that was not blocking when it entered has no entry, so its exit must not lower the
    // count.
    if (counted == _counted.end()) return;
    _counted.erase(counted);
    SetCountOfDisablers(_countOfDisablers - 1);
}

}  // namespace Ads
