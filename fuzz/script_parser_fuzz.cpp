// Feeds arbitrary bytes to the automation script parser. A bad script is refused with
// ScriptException naming the file and the line; an accepted one numbers its commands
// by increasing lines within the text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/automation/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const Engine::Script script = Engine::Script::Parse(text, "fuzz.script");
        int previous = 0;
        for (const auto& command : script.commands()) {
            if (command.line <= previous) __builtin_trap();
            previous = command.line;
        }
    } catch (const Engine::ScriptException& e) {
        if (std::string(e.what()).rfind("fuzz.script:", 0) != 0) __builtin_trap();
    }
    return 0;
}
