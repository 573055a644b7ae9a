// addon-catalogue (and addon-author's texts reader) as users start them: every bad command line and every input that is
// no regular file of a sensible size ends with one clear line and exit status 2,
// never a hang, an abort or a silent success.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "app/authoring/AuthoringTestFiles.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

class CatalogueCliTest : public ::testing::Test {
protected:
    CatalogueCliTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fs::create_directories(data);
        fs::create_directories(emptyFolder);
    }

    AuthoringTests::ProgramResult Catalogue(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{ADDON_CATALOGUE_PATH, "--headless", "--data", data.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return AuthoringTests::RunProgram(all);
    }

    Testing::TemporaryFolder folder;
    fs::path data = folder.path() / "data";
    fs::path emptyFolder = folder.path() / "emptydir";
};

TEST_F(CatalogueCliTest, BadArgumentsAndInputsEndWithOneLineAndStatus2) {
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--opener", ""}, "--opener must name a program"},
        {{"--fps", "nan"}, "--fps must be a number from 1 to 1000"},
        {{"--size", "900"}, "--size must be WIDTHxHEIGHT, each from 1 to 16384, not \"900\""},
        {{"--size", "0x600"}, "--size must be WIDTHxHEIGHT"},
        {{"--size", "900x600x2"}, "--size must be WIDTHxHEIGHT"},
        {{"--size", "900x99999"}, "--size must be WIDTHxHEIGHT"},
        {{"--size", "-9x600"}, "--size must be WIDTHxHEIGHT"},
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
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// addon-author keeps its own convention: every failure is one line and status 1.
TEST_F(CatalogueCliTest, TheTextsCommandRefusesADeviceOrAFolder) {
    for (const std::string& file : {std::string("/dev/zero"), emptyFolder.string()}) {
        const auto run = AuthoringTests::RunProgram({ADDON_AUTHOR_PATH, "texts", file});
        EXPECT_EQ(run.exitCode, 1) << file << "\n" << run.err;
        EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    }
}

}  // namespace

namespace {

TEST_F(CatalogueCliTest, TheStartRemovesUnfinishedFetchesOfNoRecord) {
    std::ofstream(data / "gone.mcaddon.part") << "half";
    std::ofstream(data / "gone.mcaddon") << "a file of the user's";
    const auto run = Catalogue({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(data / "gone.mcaddon.part"));
    EXPECT_TRUE(fs::exists(data / "gone.mcaddon"));
}

}  // namespace
