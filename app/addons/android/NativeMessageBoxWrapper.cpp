#include "app/addons/android/NativeMessageBoxWrapper.h"

#include <optional>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AndroidPlayer.h"
#include "engine/platform/JavaBridge.h"

namespace {

// Made once and never destroyed, so that no JNI call runs while the process exits.
struct MessageBoxState {
    std::optional<Engine::JavaObject> _androidMessageBoxObject;
    std::optional<std::string> failure;  // why making the Java object failed
    std::shared_ptr<AndroidSide::INativeAlert> substitute;
};

MessageBoxState& BoxState() {
    static MessageBoxState* state = new MessageBoxState();
    return *state;
}

const Engine::JavaObject& AndroidMessageBoxObject() {
    MessageBoxState& state = BoxState();
    if (state.failure) {
        throw Engine::InvalidOperationException("the native message box is unavailable: " + *state.failure);
    }
    if (!state._androidMessageBoxObject) {
        try {
            const Engine::JavaClass player(Engine::AndroidPlayer::ClassName);
            const auto activity = player.GetStatic<Engine::JavaObject>(Engine::AndroidPlayer::CurrentActivityField);
            state._androidMessageBoxObject =
                Engine::JavaClass(NativeMessageBoxWrapper::MessageBoxClassName).New(activity);
        } catch (const std::exception& e) {
            state.failure = e.what();
            throw;
        }
    }
    return *state._androidMessageBoxObject;
}

}  // namespace

void NativeMessageBoxWrapper::Show(const std::string& message) {
    if (auto substitute = BoxState().substitute) {
        substitute->Show(message);
    } else {
        AndroidMessageBoxObject().Call("Show", message);
    }
    Engine::Log::Info("{}", message);
}

std::shared_ptr<AndroidSide::INativeAlert> NativeMessageBoxWrapper::UseSubstitute(
    std::shared_ptr<AndroidSide::INativeAlert> substitute) {
    std::swap(BoxState().substitute, substitute);
    return substitute;
}
