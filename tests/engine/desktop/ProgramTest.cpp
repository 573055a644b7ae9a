/*
 * Runs the desktop program on small asset folders written on the spot and judges it by its exit
 * status, its standard error and the files it leaves. Sandbox writes the assets and fills in
 * headless options, a test changes what it is about, and RunMain or a Program object carries it
 * out. The statuses checked are 0 for success, 1 for a failed script, 2 for bad input and 128 plus
 * the signal number for a stop. The error stream's buffer, the environment and the signal handlers
 * belong to the whole process, so a change to one test's surroundings can reach the next.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/automation/StopSignals.h"
#include "engine/desktop/Program.h"
#include "engine/platform/LinkChannel.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/WebRequest.h"
#include "engine/ui/TextScale.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

using namespace Engine;

namespace {

// Runs the whole program as main() would, with standard error captured.
struct Outcome {
    int status;
    std::string errors;
};

Outcome RunMain(const ProgramOptions& options) {
    std::ostringstream captured;
    // The old buffer must go back before captured is destroyed, or later output to std::cerr would
    // go through a dangling pointer.
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    const int status = Program::Main(options, {});
    std::cerr.rdbuf(old);
    return {status, captured.str()};
}

// A small assets folder of its own: a canvas with one text.
struct Sandbox {
    Sandbox() {
        // The last argument, 0, keeps a driver that the environment already names.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::filesystem::create_directories(assets);
        Write("app.json", R"({"scene": "scene.json", "window": [108, 192]})");
        Write("scene.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Hello", "components": [{"type": "Text", "text": "Hello"}]}]}]})");
        options.assets = assets;
        options.data = folder.path() / "data";
        options.headless = true;
        options.logLevel = LogLevel::Exception;
        options.shotFolder = folder.path();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it. An existing file of that name is replaced.
    void Write(const std::string& name, const std::string& text) { std::ofstream(assets / name) << text; }

    // Members are initialised in this order: assets is built from folder, so folder must stay
    // above it.
    Testing::TemporaryFolder folder;
    std::filesystem::path assets = folder.path() / "assets";
    ProgramOptions options;
};

// GoogleTest makes a new fixture object for each test, and with it a new folder and new options.
// Sandbox stays a separate type so that loops can make one for each case.
class ProgramTest : public ::testing::Test, public Sandbox {};

TEST_F(ProgramTest, RunsAScriptHeadlessAndReportsWhetherItPassed) {
    Write("pass.script", "expect text \"Hello\"\nshot out/hello.png\n");
    options.script = (assets / "pass.script").string();
    options.screenshot = folder.path() / "end.png";
    EXPECT_EQ(RunMain(options).status, 0);
    // The shot's path in the script is relative and ends up under shotFolder; the test doesn't
    // make the "out" folder itself.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "out/hello.png"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "end.png"));
    EXPECT_TRUE(std::filesystem::is_directory(options.data));  // the data folder is made

    Write("fail.script", "expect text \"Goodbye\"\n");
    options.script = (assets / "fail.script").string();
    EXPECT_EQ(RunMain(options).status, 1);
}

TEST_F(ProgramTest, TheTextScaleIsThisRunsOptionElseTheStoredChoiceElseThePlatforms) {
    struct Case {
        std::optional<int> stored;
        std::optional<float> option;
        std::optional<float> platform;
        float expected = 1;
    };
    // The stored choice is a percentage: 150 stands for 1.5. The fourth row sets all three sources
    // and gets the option's 1.25.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 1.0f},  // headless: no desktop is asked
        {std::nullopt, std::nullopt, 1.75f, 1.75f},       {150, std::nullopt, 1.75f, 1.5f}, {150, 1.25f, 1.75f, 1.25f},
        {300, std::nullopt, std::nullopt, 1.0f},  // a stored value out of range is not used
    };
    for (const Case& c : cases) {
        // A new data folder for each case, so a choice stored by one row can't be found by the
        // next.
        const Testing::TemporaryFolder data;
        options.data = data.path();
        if (c.stored) FileSettingsStore(Program::SettingsFile(data.path())).SetInt("TextScale", *c.stored);
        options.textScale = c.option;
        options.systemTextScale = c.platform;
        Program program(options, {});
        program.Start();
        // factor() is static, so a start must replace what the case before left: the last row
        // expects 1.0 right after a row that ended with 1.25.
        EXPECT_FLOAT_EQ(TextScale::factor(), c.expected) << c.stored.value_or(0);
    }
}

TEST_F(ProgramTest, APlatformOfItsOwnGivesTheSystemLanguageAndOpensUrls) {
    // The environment says German; the front end's platform says Russian and wins.
    setenv("LANGUAGE", "de_DE.UTF-8", 1);
    std::vector<std::string> opened;
    options.systemLanguage = SystemLanguage::Russian;
    options.urlOpener = [&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    // No such command exists, so the URL can only be recorded below if it goes to urlOpener.
    options.opener = "/nonexistent/opener";
    Program program(options);
    program.Start();
    EXPECT_EQ(program.host().application().systemLanguage(), SystemLanguage::Russian);
    EXPECT_TRUE(program.host().application().OpenURL("https://example.com/app"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/app"});
    unsetenv("LANGUAGE");
}

// The command line's link, a link handed over on the socket while a script runs,
// and a script's `open` all reach the link hook, on the main thread, in that order.
TEST_F(ProgramTest, LinksOfTheCommandLineTheSocketAndTheScriptReachTheLinkHook) {
    const auto socket = LinkChannel::SocketPath(folder.path().c_str(), "engine", options.data);
    ASSERT_TRUE(socket);
    options.linkSocket = *socket;
    options.links = {"first"};
    // The script holds at waitfor until the second link has arrived, which fixes the order:
    // "third" can't be opened before it.
    Write("links.script", "waitfor log \"a link was handed over\" 60\nopen third\n");
    options.script = (assets / "links.script").string();
    std::vector<std::string> links;
    ProgramHooks hooks;
    // Program::Main runs on this thread further down, so this is the id the hook must see. The
    // hook's plain vector needs no lock for the same reason.
    const auto mainThread = std::this_thread::get_id();
    hooks.onLink = [&](const std::string& link) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        links.push_back(link);
    };
    // The sender starts before the program listens, so it tries again for as long as the answer is
    // NoProgram. It needs a thread of its own because Main blocks this one.
    auto sent = std::async(std::launch::async, [&] {
        LinkChannel::Sent result = LinkChannel::Sent::NoProgram;
        Testing::WaitUntil(
            [&] { return (result = LinkChannel::Send(*socket, "second")) != LinkChannel::Sent::NoProgram; },
            {std::chrono::seconds(60)});
        return result;
    });
    EXPECT_EQ(Program::Main(options, hooks), 0);
    EXPECT_EQ(sent.get(), LinkChannel::Sent::Taken);
    EXPECT_EQ(links, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(std::filesystem::exists(*socket)) << "the ended program took its socket away";
}

TEST_F(ProgramTest, BadInputEndsWithStatusTwoAndOneMessage) {
    struct Case {
        const char* file;
        const char* text;
        const char* script;
        const char* message;
    };
    // An empty script column runs no script. The last row writes a good script but asks for
    // another name, so the missing file is what gets reported.
    const Case cases[] = {
        {"scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Text", "fontSize": "big"}]}]})", "",
         "scene.json: /objects/0/components/0/fontSize: expected a number"},
        {"app.json", R"({"window": "large"})", "", "app.json: /window: expected an array"},
        {"app.json", R"({"scene": "missing.json"})", "", "missing.json: missing file"},
        {"app.json", R"({"font": "fonts/none.ttf"})", "", "cannot open the font"},
        {"bad.script", "tap Play\n", "bad.script", "bad.script:1: usage: tap"},
        {"ok.script", "dump\n", "nowhere.script", "nowhere.script: cannot read the script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Rows overwrite app.json or scene.json, so each needs its own assets; otherwise one row's
        // broken file would fail the next.
        Sandbox fresh;
        fresh.Write(c.file, c.text);
        if (*c.script) fresh.options.script = (fresh.assets / c.script).string();
        const Outcome outcome = RunMain(fresh.options);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
    }
    // The fixture's own sandbox is still intact, so the missing folder is the only thing wrong
    // here.
    options.assets = folder.path() / "no-such-folder";
    const Outcome missing = RunMain(options);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.errors.find("does not exist"), std::string::npos);
}

}  // namespace

namespace {

// A fetched file is stored under the last segment of its address in the data folder,
// so an address ending in "/settings.json" once replaced the user's settings.
TEST_F(ProgramTest, SettingsLiveWhereNoFetchedFileCanReplaceThemAndOldOnesAreMovedThere) {
    // No program has run yet to make the data folder, and the old settings file has to be there
    // before the first run.
    std::filesystem::create_directories(options.data);
    std::ofstream(options.data / "settings.json") << R"({"Language": 30})";
    ASSERT_EQ(RunMain(options).status, 0);
    const auto settings = Program::SettingsFile(options.data);
    EXPECT_EQ(FileSettingsStore(settings).GetInt("Language"), 30);
    EXPECT_FALSE(std::filesystem::exists(options.data / "settings.json"));

    // A file fetched under that name later is the user's download, read by nobody.
    std::ofstream(options.data / "settings.json") << "fetched add-on bytes";
    // Now both places hold a file. The second run must keep the moved settings and leave the one
    // at the old place alone.
    ASSERT_EQ(RunMain(options).status, 0);
    EXPECT_EQ(FileSettingsStore(settings).GetInt("Language"), 30);
    std::ifstream fetched(options.data / "settings.json");
    std::string content;
    std::getline(fetched, content);
    EXPECT_EQ(content, "fetched add-on bytes");
}

}  // namespace

namespace {

// A script that waits in real time for a text that never comes: before, SIGTERM was
// ignored until the wait ran out.
TEST_F(ProgramTest, AStopSignalEndsAWaitingScriptWithStatus128PlusTheSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        Sandbox fresh;
        fresh.Write("wait.script", "waitfor text \"Never\" 600\n");
        fresh.options.script = (fresh.assets / "wait.script").string();
        // The handlers must be in place before the sender starts, or the signal's default action
        // would end the test process itself.
        StopSignals::Install();
        std::thread sender([signal] { ::kill(::getpid(), signal); });
        const Outcome outcome = RunMain(fresh.options);
        sender.join();
        // The stop state is static and would outlast this run, so it is cleared before the next
        // signal's turn.
        StopSignals::Reset();
        WebRequest::KeepPartialFiles(false);
        // SIGTERM is 15 and SIGINT is 2, so the statuses are 143 and 130.
        EXPECT_EQ(outcome.status, 128 + signal);
    }
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
}

}  // namespace
