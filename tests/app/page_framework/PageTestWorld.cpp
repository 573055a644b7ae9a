/*
 * Builds the scene that the page tests share, in code and in a fixed order: canvas template and
 * pool, page controller, then a pool and creator for each of the two page types. Tests take
 * labelled pages from the pools and pass them to the controller. The pages report stack calls
 * through one global journal pointer, which the constructor aims at this world's list and the
 * destructor clears. Because of that pointer, only one world can record at a time.
 */
#include "PageTestWorld.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiRuntime.h"

namespace PageTests {

using Engine::GameObject;

ENGINE_DEFINE_COMPONENT(SlidePage)
ENGINE_DEFINE_COMPONENT(FadePage)
ENGINE_DEFINE_COMPONENT(SlidePool)
ENGINE_DEFINE_COMPONENT(SlideCreator)
ENGINE_DEFINE_COMPONENT(FadePool)
ENGINE_DEFINE_COMPONENT(FadeCreator)

void SlidePage::Describe(Engine::TypeBuilder<SlidePage>& type) {
    type.Base<UI::UIBasePage>();
    type.Field("backButton", &SlidePage::backButton);
}

void FadePage::Describe(Engine::TypeBuilder<FadePage>& type) {
    type.Base<UI::UIBasePage>();
    type.Field("backButton", &FadePage::backButton);
}

std::shared_ptr<const UI::AnchoredPositionAnimationParameters> SlideParameters() {
    auto p = std::make_shared<UI::AnchoredPositionAnimationParameters>();
    // The show slide runs from x 1080 to 0 and the hide slide back from 0 to 1080 over the same
    // path and time. A slide turned round at 540 therefore has half the way left and takes 0.15 s.
    p->showAnimationParameters.animationStartPosition = {1080, 0};
    p->showAnimationParameters.animationEndPosition = {0, 0};
    p->showAnimationParameters.duration = 0.3f;
    p->hideAnimationParameters.animationStartPosition = {0, 0};
    p->hideAnimationParameters.animationEndPosition = {1080, 0};
    p->hideAnimationParameters.duration = 0.3f;
    return p;
}

std::shared_ptr<const UI::CanvasGroupAnimationParametes> FadeParameters() {
    auto p = std::make_shared<UI::CanvasGroupAnimationParametes>();
    // The values are positional: start alpha, duration, a member left at its default, and end
    // alpha. Showing goes from 0 to 1 and hiding from 1 to 0.
    p->showAnimationParameters = {0, 0.2f, {}, 1};
    p->hideAnimationParameters = {1, 0.2f, {}, 0};
    return p;
}

namespace {

// Assembles a page with its canvas group, animator and back button outside any scene, then gives
// it to the scene as a template. The flag picks the animator and has to agree with the page type:
// true for the slide page, false for the fade page.
template <class TPage>
GameObject& MakePageTemplate(Engine::Scene& scene, const char* name, bool slide) {
    auto tpl = Engine::GameObject::CreateDetached<Engine::RectTransform>(name);
    tpl->AddComponent<TPage>();
    tpl->AddComponent<Engine::CanvasGroup>();
    if (slide) {
        tpl->AddComponent<UI::SimplePageAnimator>().animations = SlideParameters();
    } else {
        tpl->AddComponent<UI::OverlayPageAnimator>().animations = FadeParameters();
    }
    GameObject& button = tpl->CreateChild<Engine::RectTransform>("backButton");
    tpl->GetComponent<TPage>()->backButton = &button.AddComponent<Engine::Button>();
    // Ownership passes to the scene here; callers keep a reference to the template.
    return scene.AddTemplate(std::move(tpl));
}

}  // namespace

PageTestWorld::PageTestWorld(bool runFirstFrame) {
    // Set before any page exists, so that no call to a page goes unrecorded.
    journal = &entries;
    if (!Engine::EventSystem::Current()) _ownUi = Engine::InstallUiSystems(host.host());
    Engine::Scene& scene = host.scene();

    auto canvasTpl = Engine::GameObject::CreateDetached<Engine::RectTransform>("PageCanvas");
    canvasTpl->AddComponent<Engine::Canvas>();
    canvasTpl->AddComponent<UI::CanvasForPage>();
    GameObject& canvasTemplate = scene.AddTemplate(std::move(canvasTpl));

    GameObject& canvases = scene.CreateObject("Canvases");
    canvasPool = &canvases.AddComponent<UI::CanvasPool>();
    canvases.AddComponent<UI::CanvasCreator>().canvasTemplate = canvasTemplate.GetComponent<UI::CanvasForPage>();

    GameObject& controllerObject = scene.CreateObject("Controller");
    controller = &controllerObject.AddComponent<UI::UIPagesController>();

    GameObject& slideTemplate = MakePageTemplate<SlidePage>(scene, "SlidePage", true);
    GameObject& slides = scene.CreateObject("Slides");
    // The object stays inactive until both its pool and its creator are filled in. The fade
    // objects below are wired while active, so the tests run against both ways.
    slides.SetActive(false);
    slidePool = &slides.AddComponent<SlidePool>();
    slidePool->canvasPool = canvasPool;
    auto& slideCreator = slides.AddComponent<SlideCreator>();
    slideCreator.controller = controller;
    slideCreator.pageTemplate = slideTemplate.GetComponent<SlidePage>();
    slides.SetActive(true);

    GameObject& fadeTemplate = MakePageTemplate<FadePage>(scene, "FadePage", false);
    GameObject& fades = scene.CreateObject("Fades");
    fadePool = &fades.AddComponent<FadePool>();
    fadePool->canvasPool = canvasPool;
    auto& fadeCreator = fades.AddComponent<FadeCreator>();
    fadeCreator.controller = controller;
    fadeCreator.pageTemplate = fadeTemplate.GetComponent<FadePage>();
    // The first frame of a loop has no length; take it now so that frame counts
    // in the tests are times.
    if (runFirstFrame) host.RunFrames(1);
}

// Members are destroyed after this body, the entry list before the host that holds the pages. With
// the pointer cleared, a page that is notified while the host goes down writes nothing, instead of
// writing into a destroyed list.
PageTestWorld::~PageTestWorld() { journal = nullptr; }

SlidePage& PageTestWorld::TakeSlide(const std::string& label) {
    SlidePage& page = slidePool->GetFree();
    // A reused page still carries the label of its last use, so it is set on every take. The same
    // object can be "A" first and "A2" later.
    page.label = label;
    return page;
}

FadePage& PageTestWorld::TakeFade(const std::string& label) {
    FadePage& page = fadePool->GetFree();
    page.label = label;
    return page;
}

std::vector<std::string> PageTestWorld::StackLabels() const {
    std::vector<std::string> labels;
    // Goes from the bottom of the stack to the top. The label function recognises both page types,
    // so calling it through the slide page works for fade pages as well.
    for (std::size_t i = 0; i < controller->Count(); ++i) labels.push_back(SlidePage::LabelOf(controller->At(i)));
    return labels;
}

int PageTestWorld::CanvasOrderOf(UI::UIBasePage& page) const {
    // Returns -100 for a page without a canvas, which can't be mistaken for an order from the
    // pool, where numbering starts at 0.
    return page.GetCanvas() && page.GetCanvas()->Canvas() ? page.GetCanvas()->Canvas()->sortingOrder() : -100;
}

}  // namespace PageTests
