#pragma once
// The engine's Android player class: the Java activity host of an Android build. Its
// public static field holds the activity that is on screen, which Java calls that need
// a context (opening a file with another application, showing an alert) are given.
//
//   Engine::JavaClass player(Engine::AndroidPlayer::ClassName);
//   Engine::JavaObject activity = player.GetStatic<Engine::JavaObject>(Engine::AndroidPlayer::CurrentActivityField);

#include <string_view>

namespace Engine {

struct AndroidPlayer {
    static constexpr std::string_view ClassName = "com.addoncatalogue.engine.EnginePlayer";
    static constexpr std::string_view CurrentActivityField = "currentActivity";
};

}  // namespace Engine
