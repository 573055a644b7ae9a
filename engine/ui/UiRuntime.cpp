/*
 * Builds the interface systems, resets the process-wide interface state and hooks four of the
 * systems into the host's loop. The accessibility tree is owned here but never added to the loop.
 */
#include "engine/ui/UiRuntime.h"

#include "engine/host/Host.h"
#include "engine/ui/FixedTextMeasurer.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextScale.h"

namespace Engine {

UiRuntime::UiRuntime(Host& host)
    : _host(host),
      _eventSystem(std::make_unique<EventSystem>()),
      _tweens(std::make_unique<TweenManager>()),
      _layout(std::make_unique<LayoutRebuilder>()),
      _focus(std::make_unique<FocusNavigator>()),
      _accessibility(std::make_unique<AccessibilityTree>()) {
    Screen::Reset();
    Input::Reset();
    TextScale::Reset();
    TextMeasurer::SetCurrent(std::make_shared<FixedTextMeasurer>());
    _host.loop().AddSystem(*_eventSystem);
    _host.loop().AddSystem(*_focus);
    _host.loop().AddSystem(*_tweens);
    _host.loop().AddSystem(*_layout);
}

UiRuntime::~UiRuntime() {
    // Systems leave in the reverse of the order they joined, while they still exist: the
    // unique_ptr members are destroyed only after this body ends.
    _host.loop().RemoveSystem(*_layout);
    _host.loop().RemoveSystem(*_tweens);
    _host.loop().RemoveSystem(*_focus);
    _host.loop().RemoveSystem(*_eventSystem);
    Input::Reset();
}

std::unique_ptr<UiRuntime> InstallUiSystems(Host& host) { return std::make_unique<UiRuntime>(host); }

}  // namespace Engine
