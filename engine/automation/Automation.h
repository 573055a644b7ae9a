#pragma once
// What the application tells the script driver about itself. The driver knows
// only the engine; an application with a page stack registers a provider that
// lists the stack's page types (class names), bottom to top:
//
//   Engine::Automation::SetPageStackProvider([&controller] { return controller.PageTypeNames(); });
//   Engine::Automation::ClearPageStackProvider();      // when the controller goes
//
// With no provider, `dump` lists the scene's root objects and `expect page`,
// `expect stack` and `waitfor page` fail saying so.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Automation {

using PageStackProvider = std::function<std::vector<std::string>()>;

void SetPageStackProvider(PageStackProvider provider);
void ClearPageStackProvider();
bool HasPageStackProvider();
// The stack, bottom to top, or nullopt with no provider.
std::optional<std::vector<std::string>> PageStack();

}  // namespace Engine::Automation
