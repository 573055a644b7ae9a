// Feeds arbitrary bytes to the scene loader as a scene file, with the engine's own
// components registered. A bad scene must be refused with SceneLoadException (or
// another error of the engine's family) and nothing else: no crash, no sanitizer
// report, no library exception escaping (a JSON type error, std::out_of_range, ...).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/host/Host.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiRuntime.h"

#ifndef AC_SOURCE_DIR
#define AC_SOURCE_DIR "."
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::ComponentRegistry* registry = [] {
        auto* made = new Engine::ComponentRegistry();
        Engine::RegisterEngineComponents(*made);
        return made;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Engine::Host host({});
    {
        Engine::UiRuntime ui(host);
        try {
            Engine::SceneLoader loader(host.scene(), std::filesystem::path(AC_SOURCE_DIR) / "assets", *registry);
            loader.LoadText("scene.json", text);
        } catch (const Engine::Exception&) {
        }
    }
    return 0;
}
