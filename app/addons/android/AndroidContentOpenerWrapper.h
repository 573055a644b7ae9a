#pragma once
// Hands a file to the application that opens it, through the Java side's content
// opener ("com.pelliforge.omvel.vantorplugin.ContentOpener"): the loader opens a
// fetched add-on with it, and the game imports the add-on.
//
//   AndroidContentOpenerWrapper::OpenContent(path);   // Engine::JavaException: no application handles it
//
// On a platform without the Java side the desktop program installs a substitute with
// the same two outcomes (sdk/android's DesktopContentOpener):
//
//   AndroidContentOpenerWrapper::UseSubstitute(std::make_shared<AndroidSide::DesktopContentOpener>());
//
// The Java class handle and the activity are found on first use and kept for the life
// of the process. All calls come from the main thread.

#include <exception>
#include <memory>
#include <string>

#include "engine/platform/JavaBridge.h"
#include "sdk/android/IContentOpener.h"

class AndroidContentOpenerWrapper {
public:
    AndroidContentOpenerWrapper() = delete;

    static constexpr const char* ContentOpenerClassName = "com.pelliforge.omvel.vantorplugin.ContentOpener";

    // The Java class handle, made on first read.
    static const Engine::JavaClass& AJC();
    // The current activity, read from the engine's player class on first read; a failed
    // read leaves it unset, so the next read tries again.
    static const Engine::JavaObject& Context();

    // Calls the static Java method OpenContent(activity, filePath), or the substitute.
    // Returns when the file was handed on; Engine::JavaException when no application
    // handles it; any other failure (a missing Java class, no VM) is another error.
    static void OpenContent(const std::string& filePath);

    // A failure of an earlier OpenContent that became known since (a substitute that
    // does not wait for its program); nullptr when none. The Java side answers at once,
    // so it never has one. Polled by the loader once a frame.
    static std::exception_ptr TakeLateFailure();

    // Sends OpenContent to `substitute` instead of the Java side (nullptr: back to the
    // Java side). Returns the one it replaces.
    static std::shared_ptr<AndroidSide::IContentOpener> UseSubstitute(
        std::shared_ptr<AndroidSide::IContentOpener> substitute);
};
