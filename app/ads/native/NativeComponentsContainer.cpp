/*
 * Fills a group of interface elements from one native ad and registers the elements in use with
 * that ad. Awake makes a companion disabler for each element that is set, Start hides the
 * container and queues it with the native-ad controller, and the controller later calls SetFill.
 * SetFill checks the required elements before it changes anything, then stores the ad, shows the
 * container and goes through the parts one by one. OnDestroy takes the container off the waiting
 * list and lets go of the ad.
 */
#include "app/ads/native/NativeComponentsContainer.h"

#include "app/ads/AdsController.h"
#include "app/ads/native/NativeAdBoxColliderDisabler.h"
#include "app/ads/native/NativeAdController.h"
#include "app/ui_utils/RectTransformExtensions.h"
#include "app/ui_utils/Texture2DConverterToSprite.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Ads {
namespace {

// The pointer is borrowed, and null while any link of the chain is missing; callers then skip the
// registration or removal.
Admob::NativeAdController* TheNativeAdController() {
    AdsController* ads = AdsController::Instance();
    if (!ads || !ads->AdmobController()) return nullptr;
    return ads->AdmobController()->NativeAdController.get();
}

// Absent and empty text are treated alike, so an element is not registered for a blank string.
bool HasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

ENGINE_DEFINE_COMPONENT(NativeComponentsContainer)

void NativeComponentsContainer::Describe(Engine::TypeBuilder<NativeComponentsContainer>& type) {
    type.Field("_loadingOption", &NativeComponentsContainer::_loadingOption);
    type.Field("_adChoicesLogo", &NativeComponentsContainer::_adChoicesLogo);
    type.Field("_headlineText", &NativeComponentsContainer::_headlineText);
    type.Field("_icon", &NativeComponentsContainer::_icon);
    type.Field("_callToActionText", &NativeComponentsContainer::_callToActionText);
    type.Field("_image", &NativeComponentsContainer::_image);
    type.Field("_bodyText", &NativeComponentsContainer::_bodyText);
    type.Field("_advertiserText", &NativeComponentsContainer::_advertiserText);
}

void NativeComponentsContainer::Awake() {
    _canvasGroup = gameObject().GetComponent<Engine::CanvasGroup>();
    Engine::Component* elements[] = {_adChoicesLogo.Get(), _advertiserText.Get(),   _bodyText.Get(),
                                     _headlineText.Get(),  _callToActionText.Get(), _icon.Get(),
                                     _image.Get()};
    for (Engine::Component* element : elements) {
        if (!element) continue;
        // No companion is made for an element without a rectangle or a scene, so this list can be
        // shorter than the number of elements set.
        if (NativeAdBoxColliderDisabler* disabler = CreateDisabler(*element)) _disablers.emplace_back(disabler);
    }
    const std::pair<const char*, bool> required[] = {{"_adChoicesLogo", bool(_adChoicesLogo)},
                                                     {"_headlineText", bool(_headlineText)},
                                                     {"_icon", bool(_icon)},
                                                     {"_callToActionText", bool(_callToActionText)}};
    for (const auto& [name, set] : required) {
        // Logged and not thrown, so one gap does not hide the others: with icon and headline both
        // unset, two entries appear.
        if (!set) Engine::Log::Exception(Engine::NullReferenceException(name), "NullReferenceException");
    }
}

void NativeComponentsContainer::Start() {
    // Must come before the registration: AddFreeContainer can fill this container at once from a
    // queued ad, and hiding it afterwards would hide the ad just shown.
    SetLoadingState(true);
    if (Admob::NativeAdController* controller = TheNativeAdController()) controller->AddFreeContainer(*this);
}

void NativeComponentsContainer::OnDestroy() {
    // A filled container has already left the waiting list, and the removal then finds nothing to
    // erase for it.
    if (Admob::NativeAdController* controller = TheNativeAdController()) controller->RemoveFreeContainer(*this);
    // The ad is dropped without a word to the SDK.
    _nativeAd.reset();
}

bool NativeComponentsContainer::HasAllRequiredElements() const {
    return _adChoicesLogo && _headlineText && _icon && _callToActionText;
}

void NativeComponentsContainer::SetLoadingState(bool isLoading) {
    switch (_loadingOption) {
        case NativeAdLoadingOption::SetVisibility:
            // Without a canvas group on this object, this option has nothing to fade and the
            // container stays as it is.
            if (_canvasGroup) _canvasGroup->SetAlpha(isLoading ? 0.0f : 1.0f);
            return;
        case NativeAdLoadingOption::SetActive:
            gameObject().SetActive(!isLoading);
            return;
    }
    // Reached by a value outside the enumeration, since both named options return above. The text
    // carries the number.
    throw Engine::ArgumentException(ToString(_loadingOption));
}

bool NativeComponentsContainer::SetFill(const std::shared_ptr<NetworkA::INativeAd>& nativeAd) {
    if (!nativeAd) return false;
    if (!HasAllRequiredElements()) {
        Engine::Log::Warning("native ad not put into {}: a required element is missing", gameObject().Path());
        return false;
    }
    // Kept as a shared owner, because the controller drops its own reference once this call has
    // returned true.
    _nativeAd = nativeAd;
    SetLoadingState(false);

    // The pattern for the optional parts of an ad: what is present is set and registered, and what
    // is absent has its object switched off and is not registered, so no authored placeholder
    // shows beside the ad.
    if (auto logo = nativeAd->GetAdChoicesLogoTexture()) {
        _adChoicesLogo->SetSprite(Texture2DConverterToSprite::Convert(logo));
        nativeAd->RegisterAdChoicesLogoGameObject(_adChoicesLogo->gameObject());
    } else {
        _adChoicesLogo->gameObject().SetActive(false);
    }

    // Unlike the other texts, the headline is set and registered in every fill; a missing one
    // becomes an empty string, which also clears the authored text.
    _headlineText->SetText(nativeAd->GetHeadlineText().value_or(""));
    nativeAd->RegisterHeadlineTextGameObject(_headlineText->gameObject());

    if (auto icon = nativeAd->GetIconTexture()) {
        _icon->SetSprite(Texture2DConverterToSprite::Convert(icon));
        nativeAd->RegisterIconImageGameObject(_icon->gameObject());
    } else {
        _icon->gameObject().SetActive(false);
    }

    // A call to action without text keeps the authored one, shown but not registered.
    if (auto callToAction = nativeAd->GetCallToActionText(); HasText(callToAction)) {
        _callToActionText->SetText(*callToAction);
        nativeAd->RegisterCallToActionGameObject(_callToActionText->gameObject());
    }

    if (_image) {
        auto images = nativeAd->GetImageTextures();
        // Just the first texture is used: from a list of three, the second and third are ignored.
        // A null list, an empty list and a null first entry all count as no image.
        if (images && !images->empty() && images->front()) {
            _image->SetSprite(Texture2DConverterToSprite::Convert(images->front()));
            nativeAd->RegisterImageGameObjects({&_image->gameObject()});
        } else {
            _image->gameObject().SetActive(false);
        }
    }
    if (_advertiserText) {
        if (auto advertiser = nativeAd->GetAdvertiserText(); HasText(advertiser)) {
            _advertiserText->SetText(*advertiser);
            nativeAd->RegisterAdvertiserTextGameObject(_advertiserText->gameObject());
        } else {
            _advertiserText->gameObject().SetActive(false);
        }
    }
    if (_bodyText) {
        if (auto body = nativeAd->GetBodyText(); HasText(body)) {
            _bodyText->SetText(*body);
            nativeAd->RegisterBodyTextGameObject(_bodyText->gameObject());
        } else {
            _bodyText->gameObject().SetActive(false);
        }
    }
    return true;
}

// Builds the companion as a sibling of the element, with the same parent, size and position, so
// its collision reports stand for the element's area. Returns null when the element has no
// rectangle or is in no scene. The scene creates the object, and the caller keeps just a reference
// to the disabler.
NativeAdBoxColliderDisabler* NativeComponentsContainer::CreateDisabler(Engine::Component& nativeElement) {
    Engine::GameObject& element = nativeElement.gameObject();
    auto* elementRect = element.GetTransform<Engine::RectTransform>();
    Engine::Scene* scene = element.scene();
    if (!elementRect || !scene) return nullptr;
    // An element named "Icon" gets a companion named "Icon BoxColliderDisabler".
    Engine::GameObject& companion =
        scene->CreateObject<Engine::RectTransform>(element.name() + kDisablerSuffix, element.parent());
    // Copied before the disabler is added, so that the companion already lies over the element
    // when its collider comes into being.
    RectTransformExtensions::CopySizeAndPosition(*companion.GetTransform<Engine::RectTransform>(), *elementRect);
    auto& disabler = companion.AddComponent<NativeAdBoxColliderDisabler>();
    // An element without a box collider leaves this empty; the disabler then treats nothing as
    // blocking and has no collider to switch.
    disabler.DependentCollider = element.GetComponent<Engine::BoxCollider>();
    return &disabler;
}

}  // namespace Ads
