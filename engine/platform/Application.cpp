#include "engine/platform/Application.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Process.h"

namespace Engine {

Application::Application(std::string identifier, SystemLanguage systemLanguage, UrlOpener opener)
    : _identifier(std::move(identifier)), _systemLanguage(systemLanguage), _opener(std::move(opener)) {}

bool Application::OpenURL(const std::string& url) const {
    if (!_opener) {
        Log::Warning("no URL opener: cannot open {}", url);
        return false;
    }
    return _opener(url);
}

SystemLanguage Application::SystemLanguageFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        // LANGUAGE may list several, separated by colons; the first known one wins.
        std::string_view list(value);
        while (!list.empty()) {
            const auto colon = list.find(':');
            const SystemLanguage language = LanguageFromLocale(list.substr(0, colon));
            if (language != SystemLanguage::Unknown) return language;
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    return SystemLanguage::Unknown;
}

UrlOpener Application::DesktopOpener(std::string program) {
    return [program = std::move(program)](const std::string& url) {
        // Never waited for: an opener that stays in the foreground must not freeze the
        // application. Its child is reaped on its own; handing the URL over is success.
        const bool started = StartProcess({program, url}) != nullptr;
        if (!started) Log::Warning("cannot start {} to open {}", program, url);
        return started;
    };
}

}  // namespace Engine
