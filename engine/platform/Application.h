#pragma once
// What the platform says about the running application: its identifier (from
// configuration), the system language (from the locale), and opening a URL.
// The opener is injected; the desktop one starts xdg-open with the URL as an
// argument, never through a shell and without waiting for it, and tests record the
// calls.

#include <functional>
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace Engine {

using UrlOpener = std::function<bool(const std::string& url)>;

class Application {
public:
    Application(std::string identifier, SystemLanguage systemLanguage, UrlOpener opener);

    const std::string& identifier() const { return _identifier; }
    SystemLanguage systemLanguage() const { return _systemLanguage; }
    // False when the URL could not be handed to anything.
    bool OpenURL(const std::string& url) const;

    // The language of the first of LANGUAGE, LC_ALL and LANG that names one;
    // Unknown when none does (C, POSIX or unset).
    static SystemLanguage SystemLanguageFromEnvironment();
    // Starts `xdg-open URL` (or another program) with the URL as its one argument and
    // returns at once, true when it started; the program is never waited for.
    static UrlOpener DesktopOpener(std::string program = "xdg-open");

private:
    std::string _identifier;
    SystemLanguage _systemLanguage;
    UrlOpener _opener;
};

}  // namespace Engine
