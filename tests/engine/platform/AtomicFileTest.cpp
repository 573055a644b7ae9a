/*
 * Checks that a file is replaced as a whole or not at all. Contents go to a temporary beside the
 * target, and a commit renames it into place; a disk that can be told to fail records the steps
 * and breaks one of them at a time. After each outcome the tests look at the target's text and at
 * the names left in the folder, which shows both a damaged target and a forgotten temporary. Both
 * the throwing calls and the ones that return an errno value are covered.
 */
#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "support/FaultyDisk.h"
#include "support/FolderContents.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

using Testing::FolderNames;
using Testing::ReadText;

// A folder with "target.json" holding "old".
struct Fixture {
    // Declared before the target, whose path is built from it; members are initialised in this
    // order.
    Testing::TemporaryFolder folder;
    std::filesystem::path target = folder.path() / "target.json";
    Testing::FaultyDisk disk;

    Fixture() { std::ofstream(target) << "old"; }
};

TEST(AtomicFileTest, ACommitPutsTheNewFileInPlaceThroughFlushRenameAndFolderFlush) {
    struct Case {
        const char* name = "";
        bool replace = true;
        const char* target = "";
        bool flush = true;
    };
    const Case cases[] = {
        {"over the old file", true, "target.json"},
        {"under a new name without replacing", false, "new.json"},
        // An output made again at will: the rename alone, no wait for the device.
        {"without the device flush", true, "target.json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const auto target = f.folder.path() / c.target;
        {
            // The inner block destroys the file before the folder is examined, so the checks after
            // it see what remains once the destructor has run.
            AtomicFile file(target, f.disk);
            if (!c.flush) file.SkipDeviceFlush();
            EXPECT_EQ(file.temporary().parent_path(), target.parent_path()) << "beside the target";
            file.Write("new ");
            file.Write(std::string(100'000, 'x'));
            EXPECT_EQ(ReadText(target), c.replace ? "old" : "") << "nothing shows before the commit";
            c.replace ? file.Commit() : file.CommitWithoutReplacing();
            EXPECT_TRUE(file.IsCommitted());
        }
        EXPECT_EQ(ReadText(target), "new " + std::string(100'000, 'x'));
        // The order matters: flushing the data before the rename keeps the name from pointing at
        // contents not yet on the device, and flushing the folder afterwards makes the rename
        // itself last.
        EXPECT_EQ(f.disk.Journal(), c.flush ? (std::vector<std::string>{"sync", "rename", "sync folder"})
                                            : (std::vector<std::string>{"rename"}));
        const auto names = FolderNames(f.folder.path());
        // Replacing leaves target.json alone; the new name leaves new.json next to the old
        // target.json.
        EXPECT_EQ(names.size(), c.replace ? 1u : 2u) << "no temporary left";
    }
}

TEST(AtomicFileTest, AFailedStepThrowsWithThePathAndLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        std::function<void(Testing::FaultyDisk&)> fault;
        const char* message;  // what the error starts with
        bool replace = true;
    };
    // The last case injects no fault: the fixture's own target.json already holds the name, which
    // is enough for a commit without replacing to refuse.
    const Case cases[] = {
        {"create refused", [](auto& d) { d.openError = EACCES; }, "cannot create "},
        {"disk full", [](auto& d) { d.writeError = ENOSPC, d.writeLimit = 2; }, "cannot write "},
        {"flush fails", [](auto& d) { d.syncError = EIO; }, "cannot flush "},
        {"rename fails", [](auto& d) { d.renameError = EIO; }, "cannot replace "},
        {"the name is taken", [](auto&) {}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.fault(f.disk);
        std::string message;
        try {
            // Lives inside the try block, so it is already destroyed when the catch runs and the
            // folder checks see the state after clean-up.
            AtomicFile file(f.target, f.disk);
            file.Write("new contents");
            c.replace ? file.Commit() : file.CommitWithoutReplacing();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            message = e.what();
        }
        if (c.replace) {
            EXPECT_TRUE(message.starts_with(c.message)) << message;
            EXPECT_NE(message.find(f.folder.path().string()), std::string::npos) << message;
        } else {
            // Compared in full, unlike the disk errors, of which only the start and the folder
            // path are fixed.
            EXPECT_EQ(message, f.target.string() + ": a file of that name already exists");
        }
        EXPECT_EQ(ReadText(f.target), "old");
        EXPECT_EQ(FolderNames(f.folder.path()), (std::vector<std::string>{"target.json"}));
    }
}

TEST(AtomicFileTest, TheErrnoFaceNamesTheFileOfTheFailedStep) {
    Fixture f;
    f.disk.renameError = EXDEV;
    AtomicFile file(f.target, f.disk);
    ASSERT_EQ(file.TryWrite("abc", 3), 0);
    // The Try calls hand back the error number instead of throwing, and FailedFile tells which
    // path it belongs to: for a rename that is the target, not the temporary.
    EXPECT_EQ(file.TryCommit(), EXDEV);
    EXPECT_EQ(file.FailedFile(), f.target);
    EXPECT_EQ(ReadText(f.target), "old");
    // The file object is still alive here, so the failed commit itself has removed the temporary,
    // not the destructor.
    EXPECT_EQ(FolderNames(f.folder.path()), (std::vector<std::string>{"target.json"}));
}

TEST(AtomicFileTest, AnAbandonedWriteIsRemovedUnlessItsTemporaryIsKeptForAResume) {
    Fixture f;
    const auto part = f.folder.path() / "target.json.part";
    {
        // Three writers use the same part file in turn, each destroyed before the next opens it.
        // The first ends without a commit and takes its part with it.
        AtomicFile abandoned(f.target, part, f.disk);
        ASSERT_EQ(abandoned.TryOpen(AtomicFile::Start::Empty), 0);
        abandoned.Write("half");
    }
    EXPECT_FALSE(std::filesystem::exists(part));
    {
        AtomicFile kept(f.target, part, f.disk);
        ASSERT_EQ(kept.TryOpen(AtomicFile::Start::Empty), 0);
        kept.Write("first ");
        // Without this call the destructor would remove the part, as it did above.
        kept.KeepTemporary();
    }
    EXPECT_EQ(ReadText(part), "first ");
    {
        AtomicFile resumed(f.target, part, f.disk);
        ASSERT_EQ(resumed.TryOpen(AtomicFile::Start::Resume), 0);
        // The seek measures the part, 6 bytes for "first ", and also leaves the descriptor at its
        // end.
        ASSERT_EQ(::lseek(resumed.fd(), 0, SEEK_END), 6) << "a resume keeps what is there";
        resumed.Write("second");
        resumed.Commit();
    }
    EXPECT_EQ(ReadText(f.target), "first second");
    EXPECT_EQ(FolderNames(f.folder.path()), (std::vector<std::string>{"target.json"}));
}

TEST(AtomicFileTest, AFolderThatCannotBeFlushedIsAWarningAndTheWriteStands) {
    Fixture f;
    Testing::LogCapture log;
    // The folder flush comes after the rename, so the new contents are already in place when it
    // fails; an exception here would fail the test.
    f.disk.folderSyncError = EIO;
    WriteFileAtomically(f.target, "new", f.disk);
    EXPECT_EQ(ReadText(f.target), "new");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, std::strerror(EIO)));
}

}  // namespace
