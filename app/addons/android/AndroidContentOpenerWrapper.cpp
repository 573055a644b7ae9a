#include "app/addons/android/AndroidContentOpenerWrapper.h"

#include <optional>

#include "engine/platform/AndroidPlayer.h"

namespace {

// The static state of the wrapper. It is made once and never destroyed, so that no
// JNI call runs while the process exits; the handles live as long as the process.
struct OpenerState {
    std::optional<Engine::JavaClass> m_ajc;
    std::optional<Engine::JavaObject> m_context;
    std::shared_ptr<AndroidSide::IContentOpener> substitute;
};

OpenerState& State() {
    static OpenerState* state = new OpenerState();
    return *state;
}

}  // namespace

const Engine::JavaClass& AndroidContentOpenerWrapper::AJC() {
    OpenerState& state = State();
    if (!state.m_ajc) state.m_ajc.emplace(ContentOpenerClassName);
    return *state.m_ajc;
}

const Engine::JavaObject& AndroidContentOpenerWrapper::Context() {
    OpenerState& state = State();
    if (!state.m_context) {
        // The temporary class handle goes at the end of the scope, also when the read fails.
        const Engine::JavaClass player(Engine::AndroidPlayer::ClassName);
        state.m_context = player.GetStatic<Engine::JavaObject>(Engine::AndroidPlayer::CurrentActivityField);
    }
    return *state.m_context;
}

void AndroidContentOpenerWrapper::OpenContent(const std::string& filePath) {
    if (auto substitute = State().substitute) {
        substitute->OpenContent(filePath);
        return;
    }
    AJC().CallStatic("OpenContent", Context(), filePath);
}

std::exception_ptr AndroidContentOpenerWrapper::TakeLateFailure() {
    if (auto substitute = State().substitute) return substitute->TakeLateFailure();
    return nullptr;
}

std::shared_ptr<AndroidSide::IContentOpener> AndroidContentOpenerWrapper::UseSubstitute(
    std::shared_ptr<AndroidSide::IContentOpener> substitute) {
    std::swap(State().substitute, substitute);
    return substitute;
}
