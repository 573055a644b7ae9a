/*
 * Sets an element's anchors once, in Awake, from the safe area and the banner room. Both are
 * divided by the screen size because anchors are fractions of the parent, so the result matches
 * the safe area only under a parent that covers the screen.
 */
#include "app/ui_utils/SaveZoneFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "sdk/network_a/AdSize.h"

ENGINE_DEFINE_COMPONENT(SaveZoneFitter)

void SaveZoneFitter::Describe(Engine::TypeBuilder<SaveZoneFitter>&) {}

float SaveZoneFitter::BannerRoom() { return static_cast<float>(NetworkA::AdSize::Banner().height) * 2; }

void SaveZoneFitter::Awake() {
    auto* rect = gameObject().GetTransform<Engine::RectTransform>();
    if (!rect) {
        Engine::Log::Warning("SaveZoneFitter on \"{}\" needs a RectTransform", gameObject().Path());
        return;
    }
    const Engine::Rect safe = Engine::Screen::safeArea();
    const float width = Engine::Screen::width();
    const float height = Engine::Screen::height();
    const float room = BannerRoom();
    // The room is added to the lower edge alone: with a screen height of 2000, a safe area
    // starting at 60 and a room of 100, the bottom anchor is 160 / 2000 = 0.08.
    rect->SetAnchorMin({safe.x / width, (safe.y + room) / height});
    rect->SetAnchorMax({(safe.x + safe.width) / width, (safe.y + safe.height) / height});
}
