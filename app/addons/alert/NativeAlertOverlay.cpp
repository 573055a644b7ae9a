/*
 * Shows alert messages one at a time and queues the rest. Awake hides the panel and subscribes to
 * the installed desktop alert, whose messages arrive in Present; Dismiss then steps through the
 * queue. Messages wait only while _showing is true, so an empty queue on dismissal means the panel
 * can close.
 */
#include "app/addons/alert/NativeAlertOverlay.h"

#include "app/addons/android/NativeMessageBoxWrapper.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace Addons {

ENGINE_DEFINE_COMPONENT(NativeAlertOverlay)

void NativeAlertOverlay::Describe(Engine::TypeBuilder<NativeAlertOverlay>& type) {
    type.Field("panel", &NativeAlertOverlay::panel);
    type.Field("messageText", &NativeAlertOverlay::messageText);
    type.Field("dismissButton", &NativeAlertOverlay::dismissButton);
}

void NativeAlertOverlay::Awake() {
    if (!panel || !messageText) {
        Engine::Log::Error("alert overlay \"{}\" needs its fields panel and messageText", gameObject().Path());
    }
    if (panel) panel->SetActive(false);
    if (dismissButton) dismissButton->onClick.AddListener([this] { Dismiss(); });
    // The wrapper only swaps substitutes; swapping the installed one out and back in
    // reads it without changing it.
    std::shared_ptr<AndroidSide::INativeAlert> installed = NativeMessageBoxWrapper::UseSubstitute(nullptr);
    NativeMessageBoxWrapper::UseSubstitute(installed);
    _alert = std::dynamic_pointer_cast<AndroidSide::DesktopNativeAlert>(installed);
    // The cast gives null both when nothing is installed and when the substitute is of another
    // kind.
    if (!_alert) {
        Engine::Log::Info("alert overlay \"{}\": no desktop alert is installed; native alerts show themselves",
                          gameObject().Path());
        return;
    }
    _alertSubscription = _alert->OnShow.Listen([this](const std::string& message) { Present(message); });
}

void NativeAlertOverlay::OnDestroy() {
    // The listener captures this, so it has to go before the component does, and before the alert
    // that owns the event is released.
    _alertSubscription.Reset();
    _alert.reset();
}

// With A, B and C arriving in a row, A shows while B and C wait; the first tap shows B, the second
// C, the third hides the panel.
void NativeAlertOverlay::Present(const std::string& message) {
    if (_showing) {
        _waiting.push_back(message);
        return;
    }
    ShowNow(message);
}

void NativeAlertOverlay::Dismiss() {
    if (!_showing) return;
    if (!_waiting.empty()) {
        std::string next = std::move(_waiting.front());
        _waiting.pop_front();
        ShowNow(std::move(next));
        return;
    }
    _showing = false;
    _shownMessage.clear();
    if (panel) panel->SetActive(false);
}

void NativeAlertOverlay::ShowNow(std::string message) {
    _shownMessage = std::move(message);
    _showing = true;
    if (messageText) messageText->SetText(_shownMessage);
    if (panel) panel->SetActive(true);
}

}  // namespace Addons
