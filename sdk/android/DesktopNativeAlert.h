#pragma once
// The desktop substitute of the Android side's native alert. It announces each
// message through OnShow; the application's alert overlay (a non-blocking overlay above
// every page, dismissed by a tap) subscribes and presents it. Without a subscriber the
// message still reaches the user through the log line NativeMessageBoxWrapper writes.
//
//   auto alert = std::make_shared<AndroidSide::DesktopNativeAlert>();
//   Engine::Subscription sub = alert->OnShow.Listen([this](const std::string& m) { Present(m); });

#include <string>

#include "engine/core/Event.h"
#include "sdk/android/INativeAlert.h"

namespace AndroidSide {

class DesktopNativeAlert final : public INativeAlert {
public:
    void Show(const std::string& message) override { OnShow.Raise(message); }

    Engine::Event<const std::string&> OnShow;
};

}  // namespace AndroidSide
