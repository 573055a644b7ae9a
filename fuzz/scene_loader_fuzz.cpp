// Feeds arbitrary bytes to the scene loader as a scene file, with the engine's own
// components registered. A bad scene must be refused with SceneLoadException (or
// another error of the engine's family) and nothing else: no crash, no sanitizer
// report, no library exception escaping (a JSON type error, std::out_of_range, ...).
// The JSON reader is checked against nlohmann's own parser on the same bytes: the
// same document with the same kinds of numbers, or a refusal where nlohmann refuses
// (and, beyond it, of a key given twice and of a NUL byte only).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "engine/host/Host.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiRuntime.h"

#ifndef AC_SOURCE_DIR
#define AC_SOURCE_DIR "."
#endif

namespace {

// Equal values of the same kinds, down to every number (nlohmann's == takes 0 and
// 0u for equal).
bool SameDocument(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
            if (it.key() != jt.key() || !SameDocument(*it, *jt)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameDocument(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

void CheckAgainstNlohmann(const std::string& text) {
    nlohmann::json expected;
    bool accepted = true;
    try {
        expected = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        accepted = false;
    }
    // nlohmann ends the text at a NUL byte; JSON has no place for one.
    if (text.find('\0') != std::string::npos) accepted = false;
    try {
        const nlohmann::json read = Engine::SceneLoader::ParseJsonText(text, "f.json");
        if (!accepted || !SameDocument(read, expected)) std::abort();
    } catch (const Engine::SceneLoadException& e) {
        if (accepted && std::string(e.what()).find("the key is given twice") == std::string::npos) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine::ComponentRegistry* registry = [] {
        auto* made = new Engine::ComponentRegistry();
        Engine::RegisterEngineComponents(*made);
        return made;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckAgainstNlohmann(text);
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
