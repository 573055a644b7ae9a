/*
 * Holds two callbacks the application may register, in function-local statics where an empty
 * std::function stands for none; each is tested before it is called, since calling an empty one
 * throws.
 */
#include "engine/automation/Automation.h"

namespace Engine::Automation {
namespace {

PageStackProvider& Provider() {
    static PageStackProvider provider;
    return provider;
}

std::function<void()>& Settler() {
    static std::function<void()> settler;
    return settler;
}

}  // namespace

void SetFrameSettler(std::function<void()> settler) { Settler() = std::move(settler); }

void SettleFrame() {
    if (Settler()) Settler()();
}

void SetPageStackProvider(PageStackProvider provider) { Provider() = std::move(provider); }

void ClearPageStackProvider() { Provider() = nullptr; }

bool HasPageStackProvider() { return static_cast<bool>(Provider()); }

std::optional<std::vector<std::string>> PageStack() {
    // A registered provider with no pages gives an empty list, not nullopt.
    if (!Provider()) return std::nullopt;
    return Provider()();
}

}  // namespace Engine::Automation
