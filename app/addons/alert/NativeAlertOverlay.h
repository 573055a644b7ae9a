#pragma once
// The desktop program's native alert: a panel above every page that shows the
// loader's failure messages (no connection, disk full, ...) until the user taps it.
// Showing one does not wait for the user, as the Android alert does not; messages
// that come while one is shown wait in turn, and each tap dismisses one.
//
// It presents what the desktop substitute of the Java side's alert announces: the
// program installs that substitute before the scene loads (DesktopSubstitutes::Install),
// and the overlay follows it from the moment it wakes. Where the Java side itself shows
// alerts, no desktop substitute is installed and the overlay stays out of the way. The
// wrapper writes every message to the log as well.
//
//   {"name": "NativeAlert", "components": [{"type": "Canvas", "sortingOrder": 20000},
//      {"type": "NativeAlertOverlay", "panel": "NativeAlert/panel",
//       "messageText": "NativeAlert/panel/Box/messageText", "dismissButton": "NativeAlert/panel"}], ...}

#include <deque>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/android/DesktopNativeAlert.h"

namespace Addons {

class NativeAlertOverlay : public Engine::Component {
    ENGINE_COMPONENT(NativeAlertOverlay)
public:
    // The object shown while a message is up (a full-screen catcher of taps).
    Engine::Ref<Engine::GameObject> panel;
    Engine::Ref<Engine::Text> messageText;
    // Tapping it dismisses the message shown.
    Engine::Ref<Engine::Button> dismissButton;

    // Shows a message now, or after the ones before it are dismissed.
    void Present(const std::string& message);
    // Dismisses the message shown; the next waiting one, if any, takes its place.
    void Dismiss();

    bool IsShowing() const { return _showing; }
    const std::string& ShownMessage() const { return _shownMessage; }
    std::size_t WaitingCount() const { return _waiting.size(); }

    static void Describe(Engine::TypeBuilder<NativeAlertOverlay>& type);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowNow(std::string message);

    // Kept alive while followed, so the subscription never outlives its event.
    std::shared_ptr<AndroidSide::DesktopNativeAlert> _alert;
    Engine::Subscription _alertSubscription;
    std::deque<std::string> _waiting;
    std::string _shownMessage;
    bool _showing = false;
};

}  // namespace Addons
