#pragma once
// Puts the desktop substitutes of the Android side behind the two bridges, for the
// desktop program, which has no Java side: files are opened with the desktop's file
// opener, and native alerts are announced to the application's alert overlay (and
// written to the log by NativeMessageBoxWrapper).
//
//   // in main(), with the program of `--opener CMD` or the default xdg-open:
//   auto alert = DesktopSubstitutes::Install(openerProgram.empty() ? "xdg-open" : openerProgram);
//   // the alert overlay, when it is made:
//   _subscription = alert->OnShow.Listen([this](const std::string& message) { Present(message); });

#include <memory>
#include <string>

#include "sdk/android/DesktopNativeAlert.h"

class DesktopSubstitutes {
public:
    // `openerProgram` is one program (a name on PATH or a path); it gets the file's path
    // as its only argument. Returns the alert, for the overlay to follow.
    static std::shared_ptr<AndroidSide::DesktopNativeAlert> Install(const std::string& openerProgram = "xdg-open");
};
