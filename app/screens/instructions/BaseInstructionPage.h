#pragma once
// What the short and the long instruction page share: a back button, a vertical
// scroll view, and four lists of element templates, one per InstructionType.
// Setting the kind instantiates that kind's templates, in order, into the scroll
// content; going back to the pool destroys them and scrolls back to the top, so a
// page is given its kind once per use, right after it is taken from its pool.
//
//   LongInstructionPage& page = BasePool<LongInstructionPage>::Instance->GetFree();
//   page.SetInstructionType(InstructionType::Mcpack);
//   page.ShowWithPagesController();

#include <list>
#include <vector>

#include "app/page_framework/PooledPage.h"
#include "app/screens/ScrollContentReset.h"
#include "app/screens/instructions/InstructionType.h"
#include "engine/core/Event.h"
#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace UI::UIStates {

template <class TSelf>
class BaseInstructionPage : public PooledPage<TSelf, UISimplePage> {
public:
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::ScrollRect> textScrollRect;
    std::vector<Engine::Ref<Engine::GameObject>> mcaddonContentTemplateElements;
    std::vector<Engine::Ref<Engine::GameObject>> mcpackContentTemplateElements;
    std::vector<Engine::Ref<Engine::GameObject>> mcworldContentTemplateElements;
    std::vector<Engine::Ref<Engine::GameObject>> mcskinsContentTemplateElements;

    Engine::Event<> OnBackButtonClick;

    InstructionType GetInstructionType() const { return _instructionType; }

    // Stores the kind and appends copies of its element templates to the scroll
    // content. A value outside the four kinds is stored, adds nothing and throws
    // ArgumentOutOfRangeException("_instructionType"). A page without a scroll
    // content throws InvalidOperationException naming the page.
    void SetInstructionType(InstructionType value) {
        _instructionType = value;
        const std::vector<Engine::Ref<Engine::GameObject>>* templates = TemplatesOf(value);
        if (!templates) throw Engine::ArgumentOutOfRangeException("_instructionType", "Not expected instruction value");
        Engine::RectTransform* content = textScrollRect ? textScrollRect->content.Get() : nullptr;
        if (!content) {
            throw Engine::InvalidOperationException("instruction page \"" + this->gameObject().Path() +
                                                    "\" has no scroll content to fill (field textScrollRect)");
        }
        Engine::Scene& scene = Engine::Host::Current().scene();
        for (std::size_t i = 0; i < templates->size(); ++i) {
            const Engine::Ref<Engine::GameObject>& element = (*templates)[i];
            if (!element) {
                Engine::Log::Warning(
                    "instruction page \"{}\": element template {} of kind {} no longer exists; skipped",
                    this->gameObject().Path(), i, static_cast<int>(value));
                continue;
            }
            // Placed under the content with its own anchors and size, so the
            // content's layout arranges it.
            Engine::GameObject& instance = scene.Instantiate(*element, &content->gameObject());
            _instructionFill.emplace_back(&instance);
        }
    }

protected:
    template <class D>
    static void DescribeHead(Engine::TypeBuilder<D>& type) {
        type.template Base<UIBasePage>();
        type.Field("backButton", &BaseInstructionPage::backButton);
        type.Field("textScrollRect", &BaseInstructionPage::textScrollRect);
    }

    template <class D>
    static void DescribeTemplates(Engine::TypeBuilder<D>& type) {
        type.Field("mcaddonContentTemplateElements", &BaseInstructionPage::mcaddonContentTemplateElements);
        type.Field("mcpackContentTemplateElements", &BaseInstructionPage::mcpackContentTemplateElements);
        type.Field("mcworldContentTemplateElements", &BaseInstructionPage::mcworldContentTemplateElements);
        type.Field("mcskinsContentTemplateElements", &BaseInstructionPage::mcskinsContentTemplateElements);
    }

    void WireButtons() override { this->WireCloseButton(backButton, OnBackButtonClick); }

    void ResetPage() override {
        ScrollContentReset::ContentToBasePosition(textScrollRect.Get());
        Engine::Scene& scene = Engine::Host::Current().scene();
        for (auto& element : _instructionFill) {
            Engine::GameObject* instance = element.Get();
            if (!instance) continue;
            // Destruction waits for the end of the frame; switched off now, the old
            // elements take no part in the content's layout if the page is used
            // again within the same frame.
            instance->SetActive(false);
            scene.Destroy(*instance);
        }
        _instructionFill.clear();
    }

    void ClearEvents() override { OnBackButtonClick.Clear(); }

private:
    const std::vector<Engine::Ref<Engine::GameObject>>* TemplatesOf(InstructionType value) const {
        switch (value) {
            case InstructionType::Mcaddon:
                return &mcaddonContentTemplateElements;
            case InstructionType::Mcpack:
                return &mcpackContentTemplateElements;
            case InstructionType::Mcworld:
                return &mcworldContentTemplateElements;
            case InstructionType::Mcskins:
                return &mcskinsContentTemplateElements;
        }
        return nullptr;
    }

    std::list<Engine::Ref<Engine::GameObject>> _instructionFill;
    InstructionType _instructionType = InstructionType::Mcaddon;
};

}  // namespace UI::UIStates
