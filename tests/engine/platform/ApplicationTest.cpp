/*
 * Checks how the system language is read from the locale variables, and how a URL is handed to an
 * external opener program. The language cases change the environment of the whole process, so each
 * runs under a guard that clears the variables first and restores them afterwards. The opener
 * cases use ordinary command line programs in place of a browser.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// Keeps an optional per variable, because one that was unset must be unset again and not left as
// an empty string.
class EnvironmentGuard {
public:
    EnvironmentGuard() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // The value is copied into a string before the unsetenv, since the pointer from getenv
            // need not stay valid after it.
            _saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    ~EnvironmentGuard() {
        for (auto& [name, value] : _saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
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
    // LC_ALL wins over LANG, and LANGUAGE over LANG. In "xx:es_ES" the unknown first entry is
    // passed over for the second, and a suffix such as "@euro" does not disturb the match.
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
        // Made anew for each case, so that no variable set by one case reaches the next.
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
    Application missing("id", SystemLanguage::English, Application::DesktopOpener("/nonexistent/opener"));
    // A program that cannot be started is still reported, although a started one is not waited
    // for.
    EXPECT_FALSE(missing.OpenURL("https://example.com"));
}

// The URL opener is never waited for: one that stays in the foreground (here it
// waits for the test to open a pipe) does not hold OpenURL.
TEST(ApplicationTest, OpenUrlDoesNotWaitForTheOpener) {
    Testing::TemporaryFolder folder;
    const auto gate = folder.path() / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    Application app("id", SystemLanguage::English, Application::DesktopOpener("cat"));
    EXPECT_TRUE(app.OpenURL(gate.string()));
    // Opening a pipe for writing blocks until a reader has it open, so getting past this line also
    // shows that cat was started with the path.
    std::ofstream{gate};  // opened and closed: the program reads the end
}

}  // namespace
