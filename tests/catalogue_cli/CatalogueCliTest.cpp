// addon-catalogue (and addon-author's texts reader) as users start them: every bad command line and every input that is
// no regular file of a sensible size ends with one clear line and exit status 2,
// never a hang, an abort or a silent success.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/authoring/AuthoringTestFiles.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fixture, so the files one test leaves in its folders are never seen by
// the next. The programs run as separate processes, and they are judged by exit status, output and
// what they leave on disk.
class CatalogueCliTest : public ::testing::Test {
protected:
    CatalogueCliTest() {
        // The dummy drivers let SDL start without a screen or a sound card. The variables belong
        // to the test process, and a child process takes them over unless it is given another
        // environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fs::create_directories(data);
        fs::create_directories(emptyFolder);
    }

    // Puts the fixed arguments first and the test's own after them, so a case lists just the
    // arguments it is about. The empty list is a plain start on the fixture's data folder.
    AuthoringTests::ProgramResult Catalogue(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{ADDON_CATALOGUE_PATH, "--headless", "--data", data.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return AuthoringTests::RunProgram(all);
    }

    // Must stay above the two paths: members are initialised in declaration order, and both paths
    // are built from folder.path(). The constructor body then creates the directories.
    Testing::TemporaryFolder folder;
    fs::path data = folder.path() / "data";
    fs::path emptyFolder = folder.path() / "emptydir";
};

TEST_F(CatalogueCliTest, BadArgumentsAndInputsEndWithOneLineAndStatus2) {
    const fs::path fifo = folder.path() / "fifo";
    // Nothing ever opens this FIFO for writing, so a program that simply opened it for reading
    // would block for good. The assertion is fatal because the FIFO cases mean nothing without it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message is a part of the expected line, in full where the rejected value is quoted
    // back. The sizes fail in different ways: "900" has no height, "0x600" has a width below 1,
    // "900x99999" has a height above 16384 and "900x600x2" has a third part. For the text scale,
    // 250 lies above 200 percent and 0.5 below the factor 1.
    const Case cases[] = {
        {{"--opener", ""}, "--opener must name a program"},
        {{"--fps", "nan"}, "--fps must be a number from 1 to 1000"},
        {{"--size", "900"}, "--size must be WIDTHxHEIGHT, each from 1 to 16384, not \"900\""},
        {{"--size", "0x600"}, "--size must be WIDTHxHEIGHT"},
        {{"--size", "900x600x2"}, "--size must be WIDTHxHEIGHT"},
        {{"--size", "900x99999"}, "--size must be WIDTHxHEIGHT"},
        {{"--size", "-9x600"}, "--size must be WIDTHxHEIGHT"},
        {{"--text-scale", "250"},
         "--text-scale must be a percent from 100 to 200 (150 or 150%) or a factor from 1 "
         "to 2 (1.5), not \"250\""},
        {{"--text-scale", "0.5"}, "--text-scale must be a percent from 100 to 200"},
        {{"--text-scale", "big"}, "--text-scale must be a percent from 100 to 200"},
        {{"--text-scale", ""}, "--text-scale must be a percent from 100 to 200"},
        {{"--script", emptyFolder.string()}, "a folder, not a regular file"},
        {{"--script", "/dev/zero"}, "a character device, not a regular file"},
        {{"--script", fifo.string()}, "a FIFO, not a regular file"},
        {{"--screenshot", emptyFolder.string()}, "is a folder; give a file name"},
        {{"--screenshot", (folder.path() / "none" / "shot.png").string()}, "does not exist"},
        {{"--packaged", "/nonexistent"}, "packaged-assets folder /nonexistent does not exist"},
        {{"--catalogue", "/dev/zero"}, "a character device, not a regular file"},
        {{"--catalogue", fifo.string()}, "a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        const auto run = Catalogue(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Exactly one newline: a usage text after the message would give more, and a message cut
        // off before its line end would give none.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// addon-author keeps its own convention: every failure is one line and status 1.
TEST_F(CatalogueCliTest, TheTextsCommandRefusesADeviceOrAFolder) {
    // The explicit std::string gives both list elements one type; a bare literal beside a
    // std::string would not deduce.
    for (const std::string& file : {std::string("/dev/zero"), emptyFolder.string()}) {
        const auto run = AuthoringTests::RunProgram({ADDON_AUTHOR_PATH, "texts", file});
        EXPECT_EQ(run.exitCode, 1) << file << "\n" << run.err;
        EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    }
}

// A data folder the program may not write to (read-only, or another user's): it starts
// with a warning, the add-on list opens and a fetch is answered with the storage alert.
// Tests run as root, whom permission bits refuse nothing, so the program runs as nobody.
TEST_F(CatalogueCliTest, AReadOnlyDataFolderStartsAndAnswersAFetchWithTheStorageAlert) {
    // Mode 0755 on the parent: another user can pass through it to the data folder and the script,
    // but can create nothing in it.
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const fs::path script = folder.path() / "fetch.script";
    // The unnamed stream is closed at the end of this statement, so the whole script is on disk
    // before the program starts. Its last line waits for the alert's text, which makes the script
    // itself the check that the fetch was answered.
    std::ofstream(script) << "waitfor page MainMenuPage 10\nwait 1\ntap \"Add-ons\"\nwaitfor page AddonsListPage 3\n"
                             "wait 1\ntap \"Castle Pack\"\nwaitfor page AddonPage 3\nwait 1\ntap \"Get add-on\"\n"
                             "waitfor page OpenModPage 3\nwaitfor text \"no access to its storage\" 10\n";
    std::vector<std::string> command;
    // As root the data folder keeps its mode, since it belongs to root and the program becomes
    // another user. The supplementary groups are dropped too, or one of root's groups could still
    // grant access.
    if (::geteuid() == 0) {
        command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        if (!fs::exists(command[0])) GTEST_SKIP() << "no setpriv to run the program as another user";
        std::vector<std::string> probe = command;
        // Tries the same prefix with --help first. A build folder closed to that user would
        // otherwise look like a failure of the storage handling, so it skips the test instead.
        probe.insert(probe.end(), {ADDON_CATALOGUE_PATH, "--help"});
        if (const auto run = AuthoringTests::RunProgram(probe); run.exitCode != 0)
            GTEST_SKIP() << "the program cannot run as nobody from where it was built: " << run.err;
    } else {
        // Run by an ordinary user, the program has the same owner as the folder, so taking away
        // the owner's write bit is enough. Listing and entering still work.
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    }
    command.insert(command.end(),
                   {ADDON_CATALOGUE_PATH, "--headless", "--data", data.string(), "--ads-profile",
                    std::string(AC_SOURCE_DIR) + "/assets/ads/no_ads.json", "--script", script.string()});
    const auto run = AuthoringTests::RunProgram(command);
    // The write bit comes back before the checks, whatever the run returned, so the folder can be
    // cleaned up afterwards.
    fs::permissions(data, fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // Joined because the warning and the script's complaints are looked for in either stream. The
    // language warning shows that a write was tried and refused, not just left out.
    const std::string all = run.out + run.err;
    EXPECT_NE(all.find("the language cannot be saved, it holds for this run only"), std::string::npos) << all;
    EXPECT_EQ(all.find("exception"), std::string::npos) << all;
    EXPECT_EQ(all.find("FAILED"), std::string::npos) << all;
    EXPECT_TRUE(fs::is_empty(data)) << "nothing was written";
}

}  // namespace

namespace {

TEST_F(CatalogueCliTest, TheStartRemovesUnfinishedFetchesOfNoRecord) {
    // The names differ by the .part suffix alone, and the fresh data folder has no record of
    // either. The start has to delete the first and leave the second, so a cleanup that matched on
    // "gone.mcaddon" would fail here.
    std::ofstream(data / "gone.mcaddon.part") << "half";
    std::ofstream(data / "gone.mcaddon") << "a file of the user's";
    const auto run = Catalogue({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(data / "gone.mcaddon.part"));
    EXPECT_TRUE(fs::exists(data / "gone.mcaddon"));
}

}  // namespace
