#pragma once
// The bottom page for the life of the application: three buttons, each turned
// into an event that the filler connects to a configured event list.

#include "app/page_framework/PooledPage.h"
#include "engine/ui/Button.h"

namespace UI::UIStates {

class MainMenuPage : public PooledPage<MainMenuPage, UISimplePage> {
    ENGINE_COMPONENT(MainMenuPage)
public:
    Engine::Ref<Engine::Button> toAddonsButton;
    Engine::Ref<Engine::Button> toInstructionButton;
    Engine::Ref<Engine::Button> toPrivacyPolicyButton;
    // Optional: the add-ons already fetched ("My add-ons").
    Engine::Ref<Engine::Button> toMyAddonsButton;

    Engine::Event<> OnAddonsButtonClick;
    Engine::Event<> OnInstructionButtonClick;
    Engine::Event<> OnPrivacyPolicyButtonClick;
    Engine::Event<> OnMyAddonsButtonClick;

    static void Describe(Engine::TypeBuilder<MainMenuPage>& type);

protected:
    void WireButtons() override;
    void ClearEvents() override;
};

}  // namespace UI::UIStates
