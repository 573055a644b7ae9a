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
//
// The headless program runs its frames on a manual clock, far faster than real
// time; work that other threads do for the application (SDK stand-ins that report
// on threads of their own) would then lag frames behind. An application registers
// a settler that waits for that work, and the headless program calls it after
// every frame:
//
//   Engine::Automation::SetFrameSettler([] { StandIns::ReportThread::FlushAll(); });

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

void SetFrameSettler(std::function<void()> settler);
// Runs the settler, if there is one.
void SettleFrame();

}  // namespace Engine::Automation
