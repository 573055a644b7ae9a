#pragma once
// Opens the link under the user's tap in a rich text (<link="https://...">words</link>)
// through the host's Application::OpenURL (an argument vector, never a shell).
// A tap on plain text opens nothing. Only absolute URLs are handed on: an
// identifier without a scheme, one that starts with '-' (an opener would read it
// as an option) or one with control characters is refused with a warning.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine {
class Text;
template <class T>
class TypeBuilder;
}  // namespace Engine

class LinkInText : public Engine::Component, public Engine::IPointerClickHandler {
    ENGINE_COMPONENT(LinkInText)

public:
    void OnPointerClick(Engine::PointerEventData& data) override;

    static bool IsOpenableUrl(std::string_view url);
    static void Describe(Engine::TypeBuilder<LinkInText>& type);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Text> _text;
};
