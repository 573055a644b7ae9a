/*
 * Packs temporary folders of add-on files into one .mcaddon archive and checks the archive, the
 * progress calls and what is left in the folder. The archive is read back by several independent
 * readers: ReadZipByHand for the raw header fields, libzip, and unzip, python3 or jar where they
 * are installed. The failure tests compare listings of the folder before and after, since a run
 * that fails must leave neither an archive nor a working folder. The disk-full cases run the
 * packing in a child process, so that the file-size limit they need does not reach the other
 * tests.
 */
#include "app/authoring/McaddonCreator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "AuthoringTestFiles.h"
#include "engine/core/Exceptions.h"
#include "support/CaseNames.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using Assets::Scripts::EditorScripts::McaddonCreator;
using Assets::Scripts::EditorScripts::McaddonCreatorInternals;
using AuthoringTests::Listing;
using AuthoringTests::ReadFile;
using AuthoringTests::ReadZipByHand;
using AuthoringTests::WriteFile;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr std::uint16_t utf8NameFlag = 1u << 11;

// The archive as libzip reads it, with its consistency checks on: entry name to bytes.
std::map<std::string, std::string> ReadZipWithLibzip(const fs::path& archive) {
    // The entries go into a map, so two entries of one name would show as one here; the tests that
    // call this also count the entries that ReadZipByHand finds.
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip == nullptr) throw std::runtime_error("libzip cannot open the archive: error " + std::to_string(error));
    std::map<std::string, std::string> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t info;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &info);
        std::string data(static_cast<std::size_t>(info.size), '\0');
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        // An entry that cannot be opened counts as -1 bytes read, which no size equals, so it ends
        // in the same error as a short read.
        const zip_int64_t read = file ? zip_fread(file, data.data(), data.size()) : -1;
        if (file) zip_fclose(file);
        if (read != static_cast<zip_int64_t>(data.size())) {
            zip_discard(zip);
            throw std::runtime_error(std::string("libzip cannot read ") + info.name);
        }
        entries[info.name] = std::move(data);
    }
    // Closes the archive without writing anything back to it.
    zip_discard(zip);
    return entries;
}

TEST(McaddonCreatorTest, PacksTheAddonFilesOfAFolderStoredAtTheRoot) {
    Testing::TemporaryFolder folder;
    const std::string pack = AuthoringTests::RandomBytes(300000, 1), world = AuthoringTests::RandomBytes(5000, 2);
    WriteFile(folder.path() / "a.mcpack.zip", pack);
    WriteFile(folder.path() / "b.mcworld", world);
    WriteFile(folder.path() / "c.txt", "notes");

    std::uint64_t lastDone = 0, lastTotal = 0;
    bool monotonic = true;
    std::vector<std::string> namesWhilePacking;
    const auto archive =
        McaddonCreator::PileUpAddonsInOneAddon(folder.path(), [&](std::uint64_t done, std::uint64_t total) {
            // The result of all calls is folded into one flag. Equal values in a row are allowed;
            // a step back, or more done than the total, clears it for good.
            monotonic = monotonic && done >= lastDone && done <= total;
            lastDone = done;
            lastTotal = total;
            // Each call replaces the list, so what is checked below is the folder at the last
            // call, when the working folder must still be there.
            namesWhilePacking = Listing(folder.path());
        });

    ASSERT_TRUE(archive.has_value());
    const std::string name = archive->filename().string();
    // Eight characters, a dot and three more, as in abcd1234.xyz.mcaddon; the working folder of
    // that run would be abcd1234.xyz.
    EXPECT_TRUE(std::regex_match(name, std::regex("[a-z0-9]{8}\\.[a-z0-9]{3}\\.mcaddon"))) << name;
    EXPECT_EQ(archive->parent_path(), folder.path());
    // The zipped add-on was renamed in place, c.txt is untouched and the working folder is gone.
    EXPECT_THAT(Listing(folder.path()), UnorderedElementsAre("a.mcpack", "b.mcworld", "c.txt", name));
    EXPECT_EQ(ReadFile(folder.path() / "a.mcpack"), pack);
    EXPECT_EQ(ReadFile(folder.path() / "c.txt"), "notes");

    const auto entries = ReadZipByHand(*archive);
    // The count is asserted, not just expected, because the code below reads the first two entries
    // by index.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.method, 0) << entry.name;  // Stored.
        EXPECT_EQ(entry.compressedSize, entry.size) << entry.name;
        EXPECT_EQ(entry.crc, AuthoringTests::Crc32(entry.data)) << entry.name;
        // Any name but a.mcpack is held against the bytes of the world here; the names themselves
        // are checked after the loop.
        EXPECT_EQ(entry.data, entry.name == "a.mcpack" ? pack : world) << entry.name;
    }
    EXPECT_THAT((std::vector<std::string>{entries[0].name, entries[1].name}),
                UnorderedElementsAre("a.mcpack", "b.mcworld"));

    EXPECT_TRUE(monotonic);
    EXPECT_EQ(lastDone, lastTotal);
    // 300000 + 5000 = 305000: the total counts the bytes of the add-ons alone, without the headers
    // and the directory of the archive.
    EXPECT_EQ(lastTotal, pack.size() + world.size());  // Each byte is written once.
    // While packing, the working folder has the archive's name without its extension.
    const std::string workingFolder = name.substr(0, name.size() - std::string(".mcaddon").size());
    EXPECT_THAT(namesWhilePacking, testing::Contains(workingFolder));

    EXPECT_EQ(ReadZipWithLibzip(*archive),
              (std::map<std::string, std::string>{{"a.mcpack", pack}, {"b.mcworld", world}}));

    // unzip -t reads every entry and compares its checksum; where the program is not installed
    // this check is left out.
    if (fs::exists("/usr/bin/unzip")) {
        const auto check = AuthoringTests::RunProgram({"/usr/bin/unzip", "-tq", archive->string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
}

// Large files are packed in pieces on several threads; the pieces' checksums must join
// into the file's, and the pieces must land in order.
TEST(McaddonCreatorTest, AFileOfManyPiecesKeepsItsBytesAndChecksum) {
    Testing::TemporaryFolder folder;
    // 33 MiB and 5 bytes is an odd size, so a division into pieces of any even length leaves a
    // short last piece.
    const std::string big = AuthoringTests::RandomBytes((33u << 20) + 5, 7), small = "small";
    WriteFile(folder.path() / "big.mcworld", big);
    WriteFile(folder.path() / "small.mcpack", small);

    const auto archive = McaddonCreator::PileUpAddonsInOneAddon(folder.path());

    ASSERT_TRUE(archive.has_value());
    const auto entries = ReadZipByHand(*archive);
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        const std::string& expected = entry.name == "big.mcworld" ? big : small;
        EXPECT_EQ(entry.crc, AuthoringTests::Crc32(expected)) << entry.name;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, 33 MiB each,
        // when they differ.
        EXPECT_TRUE(entry.data == expected) << entry.name;
    }
    EXPECT_TRUE(ReadZipWithLibzip(*archive) ==
                (std::map<std::string, std::string>{{"big.mcworld", big}, {"small.mcpack", small}}));
    if (fs::exists("/usr/bin/unzip")) {
        const auto check = AuthoringTests::RunProgram({"/usr/bin/unzip", "-tq", archive->string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
}

// The caller may stop the packing from its progress call; what it raises comes out
// and nothing of the run stays behind.
TEST(McaddonCreatorTest, AFailingProgressCallStopsThePackingAndLeavesNothing) {
    // A type of its own, not derived from std::exception, shows that the very object thrown by the
    // caller comes through, unwrapped.
    struct Stop {};
    // The first round stops at the first progress call, the second only when all bytes are
    // reported done, which is the latest point at which the caller can stop the run through a byte
    // count.
    for (const bool atTheEnd : {false, true}) {
        Testing::TemporaryFolder folder;
        WriteFile(folder.path() / "big.mcworld", AuthoringTests::RandomBytes(1u << 20, 3));
        const auto stop = [atTheEnd](std::uint64_t done, std::uint64_t total) {
            if (!atTheEnd || done == total) throw Stop{};
        };
        EXPECT_THROW(McaddonCreator::PileUpAddonsInOneAddon(folder.path(), stop), Stop) << atTheEnd;
        EXPECT_THAT(Listing(folder.path()), ElementsAre("big.mcworld")) << atTheEnd;
    }
}

TEST(McaddonCreatorTest, FlagsNonAsciiNamesAsUtf8) {
    Testing::TemporaryFolder folder;
    WriteFile(folder.path() / "замок.mcpack", "castle");
    const auto archive = McaddonCreator::PileUpAddonsInOneAddon(folder.path());
    ASSERT_TRUE(archive.has_value());
    const auto entries = ReadZipByHand(*archive);
    ASSERT_EQ(entries.size(), 1u);
    // ReadZipByHand returns the name's bytes as stored, so this also shows that they are the UTF-8
    // bytes and not a conversion to another code page.
    EXPECT_EQ(entries[0].name, "замок.mcpack");
    EXPECT_TRUE(entries[0].flags & utf8NameFlag);
    EXPECT_EQ(entries[0].data, "castle");
}

// Names and times as other archivers read them back: Python's zipfile (which reads the
// DOS date as it is stored, and gives the extended-timestamp field to us to read), Java's
// jar (which refuses a whole archive over one name flagged UTF-8 that is not) and
// Info-ZIP's unzip.
TEST(McaddonCreatorTest, NamesAndTimesReadBackInOtherArchivers) {
    Testing::TemporaryFolder folder;
    // A zone with summer time, where the local DOS time and UTC differ by one hour or two.
    struct Zone {
        // Empty when TZ was not set at all, which must be restored differently from a TZ set to
        // some value.
        std::optional<std::string> before;
        // The packing and the localtime_r call below both run under this zone. The tzset call is
        // needed because localtime_r is not bound to look at TZ again by itself.
        Zone() {
            if (const char* tz = std::getenv("TZ")) before = tz;
            ::setenv("TZ", "Europe/Berlin", 1);
            ::tzset();
        }
        // The zone belongs to the whole process, so it is put back in a destructor, which also
        // runs when an assertion or the skip below leaves the test early.
        ~Zone() {
            if (before) {
                ::setenv("TZ", before->c_str(), 1);
            } else {
                ::unsetenv("TZ");
            }
            ::tzset();
        }
    } zone;
    struct File {
        const char* name;
        std::time_t modified;
        bool utf8;             // flagged as a UTF-8 name
        std::string dosTime;   // as zipfile gives it; empty: the local time of `modified`
        std::string unixTime;  // in the 0x5455 field; "none" when it is not there
    };
    // A DOS date keeps the year in seven bits counted from 1980, so it ends at 2107. The year 2150
    // is 170 years on, and 170 - 128 = 42 would wrap to 2022 if it were not held at the limit. Its
    // seconds are also beyond 2147483647, the largest signed 32-bit value, so that entry has no
    // 0x5455 field.
    const File files[] = {
        {"замок.mcpack", 1907668800, true, "", "1907668800"},                // 2030-06-15 12:00 UTC
        {"early.mcpack", 86400, false, "1980-01-01 00:00:00", "86400"},      // 1970-01-02: the earliest DOS date
        {"late.mcworld", 5680281600, false, "2107-12-31 23:59:58", "none"},  // 2150: the latest, not 2022
        {"summer.mcpack", 1719835200, false, "", "1719835200"},              // 2024-07-01 12:00 UTC, summer time
    };
    for (const File& f : files) {
        WriteFile(folder.path() / f.name, f.name);
        // Access and modification time are both set to whole seconds, so no fraction is there to
        // be rounded.
        const struct timespec times[2] = {{f.modified, 0}, {f.modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder.path() / f.name).c_str(), times, 0), 0) << f.name;
    }
    const auto archive = McaddonCreator::PileUpAddonsInOneAddon(folder.path());
    ASSERT_TRUE(archive.has_value());

    if (!fs::exists("/usr/bin/python3") && !fs::exists("/usr/local/bin/python3")) GTEST_SKIP() << "no python3";
    // Prints one line per entry: name, UTF-8 flag, DOS time and Unix time. The loop walks the
    // extra field, where each record is a two-byte tag, a two-byte size and then its body. In the
    // 0x5455 record the first byte holds flags; bit 0 says that a modification time follows in
    // four signed bytes, hence the least size of 5.
    const auto read = AuthoringTests::RunProgram({"/usr/bin/env", "python3", "-c", R"(
import struct, sys, zipfile
for info in zipfile.ZipFile(sys.argv[1]).infolist():
    unix, extra = "none", info.extra
    while len(extra) >= 4:
        tag, size = struct.unpack("<HH", extra[:4])
        if tag == 0x5455 and size >= 5 and extra[4] & 1:
            unix = str(struct.unpack("<i", extra[5:9])[0])
        extra = extra[4 + size:]
    print(info.filename, bool(info.flag_bits & 0x800), "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time, unix)
)",
                                                  archive->string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::vector<std::string> expected;
    for (const File& f : files) {
        std::string dos = f.dosTime;
        if (dos.empty()) {
            std::tm local{};
            ASSERT_NE(::localtime_r(&f.modified, &local), nullptr);
            // DOS times count in steps of two seconds, so an odd second is rounded down, 59 to 58.
            // For summer.mcpack this gives 2024-07-01 14:00:00, two hours ahead of UTC.
            dos = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", local.tm_year + 1900, local.tm_mon + 1,
                              local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec / 2 * 2);
        }
        // Must follow the script's print line exactly, down to Python's spelling of True and
        // False.
        expected.push_back(fmt::format("{} {} {} {}", f.name, f.utf8 ? "True" : "False", dos, f.unixTime));
    }
    std::vector<std::string> lines;
    std::istringstream out(read.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    // The order of the entries in the archive is left open, so the lines are compared without
    // regard to it.
    EXPECT_THAT(lines, testing::UnorderedElementsAreArray(expected));

    if (fs::exists("/usr/bin/jar")) {
        const auto listed = AuthoringTests::RunProgram({"/usr/bin/jar", "tf", archive->string()});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_THAT(listed.out, testing::HasSubstr("замок.mcpack\n"));
    }
    if (fs::exists("/usr/bin/unzip")) {
        const auto check = AuthoringTests::RunProgram({"/usr/bin/unzip", "-tq", archive->string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
}

// A name in another encoding than UTF-8 (Latin-1 here) would be flagged falsely or reach
// the game as another name: the packing is refused with the file's path.
TEST(McaddonCreatorTest, AFileNameThatIsNotUtf8IsRefusedWithItsPath) {
    Testing::TemporaryFolder folder;
    const fs::path latin1 = folder.path() / "ch\xE2teau.mcpack";
    WriteFile(latin1, "castle");
    WriteFile(folder.path() / "good.mcpack", "good");
    try {
        McaddonCreator::PileUpAddonsInOneAddon(folder.path());
        ADD_FAILURE() << "packed";
    } catch (const Engine::IOException& e) {
        EXPECT_EQ(std::string(e.what()), latin1.string() + ": the file name is not valid UTF-8; rename the file");
    }
    // The good file is not packed by itself either: one bad name refuses the whole run.
    EXPECT_THAT(Listing(folder.path()), UnorderedElementsAre("ch\xE2teau.mcpack", "good.mcpack"));
}

TEST(McaddonCreatorTest, AnEarlierArchiveIsPackedByTheNextRun) {
    Testing::TemporaryFolder folder;
    WriteFile(folder.path() / "a.mcpack", "pack");
    const auto first = McaddonCreator::PileUpAddonsInOneAddon(folder.path());
    ASSERT_TRUE(first.has_value());
    // The first archive lies in the same folder and has the extension .mcaddon, so it counts as an
    // add-on like any other and goes in whole, not unpacked.
    const auto second = McaddonCreator::PileUpAddonsInOneAddon(folder.path());
    ASSERT_TRUE(second.has_value());
    ASSERT_NE(*first, *second);

    std::vector<std::string> names;
    for (const auto& entry : ReadZipByHand(*second)) names.push_back(entry.name);
    EXPECT_THAT(names, UnorderedElementsAre("a.mcpack", first->filename().string()));
    EXPECT_EQ(ReadZipByHand(*second).size(), 2u);
}

TEST(McaddonCreatorTest, FolderWithoutAddonsIsLoggedAndLeftAlone) {
    Testing::TemporaryFolder folder;
    WriteFile(folder.path() / "c.txt", "notes");
    WriteFile(folder.path() / "x.zip", "zip");
    WriteFile(folder.path() / "d.MCPACK", "upper case is not an add-on");
    fs::create_directory(folder.path() / "sub.mcpack");  // Folders are not files.
    // Must exist before the call, since it is what collects the message checked below.
    Testing::LogCapture log;

    EXPECT_EQ(McaddonCreator::PileUpAddonsInOneAddon(folder.path()), std::nullopt);

    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "None addon is exist in folder " + folder.path().string()));
    EXPECT_THAT(Listing(folder.path()), ElementsAre("c.txt", "d.MCPACK", "sub.mcpack", "x.zip"));
}

TEST(McaddonCreatorTest, RenamingOntoAnExistingNameFailsAndOverwritesNothing) {
    Testing::TemporaryFolder folder;
    WriteFile(folder.path() / "a.mcpack", "original");
    // Dropping the .zip would give a.mcpack, which is taken. The error comes before any file is
    // changed, so both keep their names and bytes.
    WriteFile(folder.path() / "a.mcpack.zip", "zipped");

    EXPECT_THROW(McaddonCreator::PileUpAddonsInOneAddon(folder.path()), Engine::IOException);

    EXPECT_THAT(Listing(folder.path()), ElementsAre("a.mcpack", "a.mcpack.zip"));
    EXPECT_EQ(ReadFile(folder.path() / "a.mcpack"), "original");
    EXPECT_EQ(ReadFile(folder.path() / "a.mcpack.zip"), "zipped");
}

TEST(McaddonCreatorTest, MissingFolderIsAnIoError) {
    Testing::TemporaryFolder folder;
    EXPECT_THROW(McaddonCreator::PileUpAddonsInOneAddon(folder.path() / "missing"), Engine::IOException);
}

TEST(McaddonCreatorTest, GathersAddonFilesAndRenamesZippedOnes) {
    Testing::TemporaryFolder folder;
    for (const char* name : {"a.mcpack.zip", "b.mcaddon", "c.mcworld.zip", "d.MCPACK.zip", "e.txt.zip", "f.mcworld"})
        WriteFile(folder.path() / name, name);

    std::vector<std::string> gathered;
    for (const auto& path : McaddonCreatorInternals::GetAddonsPathes(folder.path()))
        gathered.push_back(path.filename().string());

    EXPECT_THAT(gathered, UnorderedElementsAre("a.mcpack", "b.mcaddon", "c.mcworld", "f.mcworld"));
    EXPECT_THAT(Listing(folder.path()),
                ElementsAre("a.mcpack", "b.mcaddon", "c.mcworld", "d.MCPACK.zip", "e.txt.zip", "f.mcworld"));
    // Each file was filled with its first name, so the old name as content proves that the file
    // was moved and not made anew.
    EXPECT_EQ(ReadFile(folder.path() / "a.mcpack"), "a.mcpack.zip");
}

TEST(McaddonCreatorTest, AddonExtensionsAreExactAndCaseSensitive) {
    // The dot is part of the extension, and a trailing space makes it another one; nothing is
    // trimmed or lower-cased before the comparison.
    const std::pair<const char*, bool> cases[] = {{".mcpack", true},   {".mcaddon", true},  {".mcworld", true},
                                                  {".MCPACK", false},  {".McWorld", false}, {"mcpack", false},
                                                  {".mcpack ", false}, {".zip", false},     {"", false}};
    for (const auto& [extension, expected] : cases)
        EXPECT_EQ(McaddonCreatorInternals::IsExtensionIsMineAddon(extension), expected) << '"' << extension << '"';
}

// A failure part-way must leave the folder as it was (apart from the rename) with no
// working folder and no archive, complete or partial. The failure is a real one: a
// child process packs under a file-size limit, so the archive write stops with "file
// too large" (tests run as root, so permissions would not stop a write).
struct FailureCase {
    const char* what;
    // One add-on file is made for each size, named 0.mcpack, 1.mcpack and so on.
    std::vector<std::size_t> fileSizes;
    // The largest size in bytes to which the child may grow a file.
    rlim_t sizeLimit;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class PackingFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(PackingFailure, LeavesNothingBehind) {
    Testing::TemporaryFolder folder;
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < GetParam().fileSizes.size(); ++i) {
        // The index is the seed, so files of equal size still differ and a mix-up between them
        // would show.
        contents.push_back(AuthoringTests::RandomBytes(GetParam().fileSizes[i], static_cast<unsigned>(i)));
        WriteFile(folder.path() / (std::to_string(i) + ".mcpack"), contents.back());
    }
    WriteFile(folder.path() / "z.mcworld.zip", "zipped world");
    // The listing expected after the failure: the rename of z.mcworld.zip is done before the
    // packing and stays, and nothing else may differ.
    const auto before = [&] {
        auto names = Listing(folder.path());
        std::replace(names.begin(), names.end(), std::string("z.mcworld.zip"), std::string("z.mcworld"));
        std::sort(names.begin(), names.end());
        return names;
    }();

    // The inputs are written before this point because the limit would stop them too: one case has
    // a file of 3 MiB under a limit of 2 MiB. Set in the child alone, the limit ends with it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Takes effect as an error only because SIGXFSZ is ignored above; by default that signal
        // would kill the child before the packing could clean up.
        const rlimit limit{GetParam().sizeLimit, GetParam().sizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit status is how the child reports to the parent: 0 for DiskFullException, 1 for
        // another exception, 2 when the packing succeeded. The child then leaves through _exit, so
        // it neither runs the remaining tests nor the exit handlers it shares with the parent.
        int code = 3;
        try {
            McaddonCreator::PileUpAddonsInOneAddon(folder.path());
            code = 2;
        } catch (const Engine::DiskFullException&) {
            code = 0;
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to read, so this is settled first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << GetParam().what << ": 0 is the expected disk-full error, 2 no error";

    EXPECT_EQ(Listing(folder.path()), before) << GetParam().what;
    for (std::size_t i = 0; i < contents.size(); ++i)
        EXPECT_EQ(ReadFile(folder.path() / (std::to_string(i) + ".mcpack")), contents[i]) << GetParam().what;
}

// In the second case each file has 1.5 MiB and fits alone, but 3 MiB together do not. In the
// third, 200 bytes remain beside the large file. Even without extra fields, the two local headers
// with names take 77, the small world 12, the directory 109 and the end record 22, which is 220 in
// all; the first two fit and the directory does not.
INSTANTIATE_TEST_SUITE_P(
    McaddonCreatorTest, PackingFailure,
    testing::Values(FailureCase{"a file's data crosses the limit", {1 << 20, 1 << 20, 3 << 20}, 2 << 20},
                    FailureCase{"two files cross it together", {3 << 19, 3 << 19}, 2 << 20},
                    // The data fits; the directory at the end does not.
                    FailureCase{"the directory crosses it", {(2u << 20) - 200}, 2 << 20}),
    Testing::NameByWhat);

}  // namespace
