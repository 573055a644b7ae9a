#pragma once
// The application's two hooks into the desktop program: its component types for
// scene files, and the moment after the bundled scene has loaded (where the page
// controller starts and tells the script driver about its page stack through
// Engine::Automation::SetPageStackProvider).
//
//   Engine::Program::Main(options, {App::RegisterAppComponents, App::OnSceneLoaded,
//                                   App::OnApplicationState, App::OnLink});

#include <string>

namespace Engine {
class ComponentRegistry;
class Host;
}  // namespace Engine

namespace App {

// Registers every component type of the application, after the engine's, and
// installs the ads layer as the page stack's InterAdGate.
void RegisterAppComponents(Engine::ComponentRegistry& registry);
// Runs once the scene is loaded, before the first frame.
void OnSceneLoaded(Engine::Host& host);
// The window or the application went to the background (false) or came back (true):
// network A's application-state notifier hears it, so a return asks for an app-open ad.
void OnApplicationState(bool foreground);
// A link to open (Links::LinkRouter): an add-on link opens the add-on's page once the
// start page has made way for the menu; anything else ends in a message.
void OnLink(const std::string& link);

}  // namespace App
