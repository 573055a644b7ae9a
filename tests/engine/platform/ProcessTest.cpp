#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/platform/Process.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

using namespace Engine;

namespace {

// A started program is not waited for, and it is reaped when it ends: no zombie stays.
TEST(ProcessTest, StartReturnsWhileTheProgramRunsAndTheEndedChildIsReaped) {
    Testing::TemporaryFolder folder;
    const auto gate = folder.path() / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    // `cat` blocks on the pipe until the test opens it for writing.
    std::shared_ptr<const ProcessExit> cat = StartProcess({"cat", gate.string()});
    ASSERT_NE(cat, nullptr);
    EXPECT_FALSE(cat->HasEnded());
    EXPECT_EQ(::kill(cat->pid(), 0), 0) << "it runs";

    std::ofstream(gate).close();  // opened and closed: the program reads the end
    ASSERT_TRUE(Testing::WaitUntil([&] { return cat->HasEnded(); }));
    EXPECT_EQ(cat->Result().exitStatus, 0);
    EXPECT_EQ(::kill(cat->pid(), 0), -1) << "a zombie would still take the signal";
    EXPECT_EQ(errno, ESRCH);

    std::shared_ptr<const ProcessExit> failing = StartProcess({"false"});
    ASSERT_NE(failing, nullptr);
    ASSERT_TRUE(Testing::WaitUntil([&] { return failing->HasEnded(); }));
    EXPECT_EQ(failing->Result().exitStatus, 1);

    EXPECT_EQ(StartProcess({"/nonexistent/program"}), nullptr);
    EXPECT_EQ(StartProcess({}), nullptr);
}

}  // namespace
