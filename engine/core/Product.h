#pragma once
// Who the engine runs for. The engine names no product of its own: the program sets
// this once at start, before any thread or transfer begins, and the engine takes the
// names from here where it shows or stores them (the data folder's name, the log's
// name, the prefix of the program's messages, the window's title when none is
// configured, the user agent of web requests).
//
//   Engine::SetProduct({"addon-catalogue", "Addon Catalogue", "AddonCatalogue/1"});
//   Engine::Product().name   // "addon-catalogue"
//
// Until a program sets it (tests, benchmarks), the names are neutral: "engine",
// "Engine", and no user agent.

#include <string>

namespace Engine {

struct ProductIdentity {
    std::string name = "engine";         // in file names, the log and messages
    std::string displayName = "Engine";  // shown to people
    std::string userAgent;               // sent with web requests; none when empty
};

void SetProduct(ProductIdentity identity);
// Thread-safe to read while nothing sets it, which holds after start-up.
const ProductIdentity& Product();

}  // namespace Engine
