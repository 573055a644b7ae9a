#pragma once
// A yes/no question drawn over the current page, which stays on screen beneath it.
// Every control closes the box (a pop of the page stack) and then raises its own
// event, so exactly one of the three events answers each question; the back key
// closes the box without any of them.
//
//   DialogueBox& box = BasePool<DialogueBox>::Instance->GetFree();
//   box.OnYesButtonClick.Connect(*this, [this] { ShowRewardAd(); });
//   box.Text()->SetLocales(question);
//   box.Text()->SetTextToActualLanguage();
//   box.ShowWithPagesController();

#include "app/localization/TextLocalization.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace UI::UIStates {

class DialogueBox : public PooledPage<DialogueBox, UIOverlayPage> {
    ENGINE_COMPONENT(DialogueBox)
public:
    Engine::Ref<Language::TextLocalization> text;
    Engine::Ref<Engine::Button> yesButton;
    Engine::Ref<Engine::Button> noButton;
    Engine::Ref<Engine::Button> background;

    Engine::Event<> OnYesButtonClick;
    Engine::Event<> OnNoButtonClick;
    Engine::Event<> OnBackgroundClick;

    // The question's text; nullptr when the template sets none.
    Language::TextLocalization* Text() const { return text.Get(); }

    static void Describe(Engine::TypeBuilder<DialogueBox>& type);

protected:
    void WireButtons() override;
    void ClearEvents() override;
};

}  // namespace UI::UIStates
