/*
 * Opens the link under a click on the text of the same object. Awake looks up the text,
 * OnPointerClick finds the link at the click position, and IsOpenableUrl decides whether its id
 * goes to the host; an id that fails is only logged.
 */
#include "app/ui_utils/LinkInText.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/host/Host.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"

ENGINE_DEFINE_COMPONENT(LinkInText)

void LinkInText::Describe(Engine::TypeBuilder<LinkInText>&) {}

void LinkInText::Awake() { _text = GetComponent<Engine::Text>(); }

bool LinkInText::IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.front() == '-') return false;
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return false;
    }
    // scheme ":" ..., the scheme a letter followed by letters, digits, '+', '-' or '.'.
    if (!std::isalpha(static_cast<unsigned char>(url.front()))) return false;
    for (std::size_t i = 1; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        // The first colon ends the scheme, and something must follow it: "mailto:a" passes,
        // "mailto:" does not. "page/help" fails at the slash, before any colon is met.
        if (c == ':') return i + 1 < url.size();
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

void LinkInText::OnPointerClick(Engine::PointerEventData& data) {
    // Looked up again in case Awake found no text, such as when the text was added later.
    if (!_text) _text = GetComponent<Engine::Text>();
    Engine::Text* text = _text.Get();
    if (!text) return;
    const int index = text->FindIntersectingLink(data.position, data.pressEventCamera);
    // A negative index means that no link lies under the click.
    if (index < 0) return;
    const auto& links = text->linkInfo();
    if (index >= static_cast<int>(links.size())) return;
    const std::string& id = links[static_cast<std::size_t>(index)].id;
    if (!IsOpenableUrl(id)) {
        Engine::Log::Warning("LinkInText on \"{}\": \"{}\" is not an absolute URL; not opened", gameObject().Path(),
                             id);
        return;
    }
    Engine::Host::Current().application().OpenURL(id);
}
