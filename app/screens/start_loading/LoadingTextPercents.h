#pragma once
// Shows the start page's progress as a whole percentage ("57 %"), rewriting the
// text only when the number changes.

#include "app/screens/start_loading/StartLoadingPage.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"

namespace UI::UIStates {

class LoadingTextPercents : public Engine::Component {
    ENGINE_COMPONENT(LoadingTextPercents)
public:
    Engine::Ref<Engine::Text> percentText;
    Engine::Ref<StartLoadingPage> loadingScreen;

    void UpdateTextValue(float percentage);
    void ToBaseValue();

    static void Describe(Engine::TypeBuilder<LoadingTextPercents>& type);

protected:
    void Start() override;

private:
    int _previousPercents = -1;
    // Its handlers on the start page's events end with it.
    Engine::Subscription _progressSubscription;
    Engine::Subscription _startSubscription;
};

}  // namespace UI::UIStates
