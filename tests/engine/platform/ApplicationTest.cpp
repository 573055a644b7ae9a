/*
 * Tests how the system language is derived from the locale variables and how a URL is handed to an
 * external opener program. The language test is a table whose rows each run under a guard that
 * clears the variables and later puts them back. The opener test uses small system commands with
 * known exit results in place of a browser.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"

using namespace Engine;

namespace {

// Clears the locale variables for its lifetime and restores them in the destructor. The
// environment belongs to the whole process, so without this the developer's own locale would
// decide the results and one row would leak into the next.
class EnvironmentGuard {
public:
    EnvironmentGuard() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // The value is copied because the pointer from getenv may not survive the unsetenv
            // below. A missing variable is stored as nullopt, to be unset again on restore instead
            // of being set to empty text.
            _saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    ~EnvironmentGuard() {
        for (auto& [name, value] : _saved) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

TEST(ApplicationTest, SystemLanguageComesFromTheLocale) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lang;
        SystemLanguage expected;
    };
    // The rows fix the precedence and the parsing. LC_ALL wins over LANG, so pt_BR beats en_US.
    // LANGUAGE is a colon-separated list in which the unknown "xx" is passed over for es_ES.
    // Suffixes such as ".UTF-8" and "@euro" do not matter, and "C" or "POSIX" names no language.
    const Case cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", SystemLanguage::Russian},
        {nullptr, "pt_BR.UTF-8", "en_US.UTF-8", SystemLanguage::Portuguese},
        {"xx:es_ES", nullptr, "en_US", SystemLanguage::Spanish},
        {"", nullptr, "id_ID", SystemLanguage::Indonesian},
        {nullptr, "C", "POSIX", SystemLanguage::Unknown},
        {nullptr, nullptr, nullptr, SystemLanguage::Unknown},
        {nullptr, nullptr, "de_DE@euro", SystemLanguage::German},
    };
    for (const auto& c : cases) {
        EnvironmentGuard guard;
        if (c.language) setenv("LANGUAGE", c.language, 1);
        if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
        if (c.lang) setenv("LANG", c.lang, 1);
        EXPECT_EQ(Application::SystemLanguageFromEnvironment(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(ApplicationTest, OpenUrlGoesThroughTheOpenerWithoutAShell) {
    // `true` succeeds whatever its argument; a shell would have run the `touch`.
    Application app("id", SystemLanguage::English, Application::DesktopOpener("true"));
    const std::string marker = "/tmp/ac-opener-must-not-exist";
    EXPECT_TRUE(app.OpenURL("https://example.com/?q=1; touch " + marker));
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The opener's exit status decides the result: `false` starts properly but exits with a
    // failure. The case after it covers a program that cannot be started at all.
    Application failing("id", SystemLanguage::English, Application::DesktopOpener("false"));
    EXPECT_FALSE(failing.OpenURL("https://example.com"));
    Application missing("id", SystemLanguage::English, Application::DesktopOpener("/nonexistent/opener"));
    EXPECT_FALSE(missing.OpenURL("https://example.com"));
}

}  // namespace
