#pragma once
// Shows a message in a native alert of the Java side ("com.tessalind.vantor.MessageBox",
// made once with the current activity) and writes it to the host log. The call does
// not wait for the user.
//
//   NativeMessageBoxWrapper::Show("No connection to the server.");
//
// On a platform without the Java side the desktop program installs a substitute; its
// alert overlay presents the message (sdk/android's DesktopNativeAlert):
//
//   NativeMessageBoxWrapper::UseSubstitute(std::make_shared<AndroidSide::DesktopNativeAlert>());
//
// If making the Java object fails, the first Show fails with that error and every
// later Show fails too: the alert stays unusable for the life of the process.

#include <memory>
#include <string>

#include "sdk/android/INativeAlert.h"

class NativeMessageBoxWrapper {
public:
    NativeMessageBoxWrapper() = delete;

    static constexpr const char* MessageBoxClassName = "com.tessalind.vantor.MessageBox";

    static void Show(const std::string& message);

    // Sends Show to `substitute` instead of the Java side (nullptr: back to the Java
    // side). Returns the one it replaces. The log line is written either way.
    static std::shared_ptr<AndroidSide::INativeAlert> UseSubstitute(
        std::shared_ptr<AndroidSide::INativeAlert> substitute);
};
