/*
 * Installs both substitutes in one call. The wrapper and the caller share the same alert object,
 * so a listener on the returned alert hears what NativeMessageBoxWrapper::Show sends to it.
 */
#include "app/addons/android/DesktopSubstitutes.h"

#include "app/addons/android/AndroidContentOpenerWrapper.h"
#include "app/addons/android/NativeMessageBoxWrapper.h"
#include "sdk/android/DesktopContentOpener.h"

std::shared_ptr<AndroidSide::DesktopNativeAlert> DesktopSubstitutes::Install(const std::string& openerProgram) {
    auto alert = std::make_shared<AndroidSide::DesktopNativeAlert>();
    NativeMessageBoxWrapper::UseSubstitute(alert);
    AndroidContentOpenerWrapper::UseSubstitute(
        std::make_shared<AndroidSide::DesktopContentOpener>(std::vector<std::string>{openerProgram}));
    return alert;
}
