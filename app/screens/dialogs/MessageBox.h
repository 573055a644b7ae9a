#pragma once
// A scrollable message drawn over the current page, closed by its OK button or by
// a tap on its background (both close the box and raise OnOkButtonClickEvent) or
// by the back key (no event). Each use starts with the message at the top.
// Not to be confused with the native alert of the Android side
// (UI::NativeMessageBox::MessageBox).
//
//   MessageBox& box = BasePool<MessageBox>::Instance->GetFree();
//   box.Text()->SetLocales(versionsText);
//   box.Text()->SetTextToActualLanguage();
//   box.ShowWithPagesController();

#include "app/localization/TextLocalization.h"
#include "app/page_framework/PooledPage.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

namespace UI::UIStates {

class MessageBox : public PooledPage<MessageBox, UIOverlayPage> {
    ENGINE_COMPONENT(MessageBox)
public:
    Engine::Ref<Language::TextLocalization> text;
    Engine::Ref<Engine::ScrollRect> textScrollRect;
    Engine::Ref<Engine::Button> okButton;
    Engine::Ref<Engine::Button> background;

    Engine::Event<> OnOkButtonClickEvent;

    // The message's text; nullptr when the template sets none.
    Language::TextLocalization* Text() const { return text.Get(); }

    static void Describe(Engine::TypeBuilder<MessageBox>& type);

protected:
    void WireButtons() override;
    void ResetPage() override;
    void ClearEvents() override;

private:
    void OnOkButtonClick();
};

}  // namespace UI::UIStates
