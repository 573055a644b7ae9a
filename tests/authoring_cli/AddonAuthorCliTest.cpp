// addon-author as authors run it: a child process with an argument vector, checked by
// its exit status, its standard output and its one-line errors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Sha256.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "app/addons/catalogue/CatalogueSignature.h"
#include "app/authoring/AuthoringTestFiles.h"
#include "support/CaseNames.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using AuthoringTests::Listing;
using AuthoringTests::ProgramResult;
using AuthoringTests::WriteFile;
using testing::HasSubstr;

// Runs the program to its end and gives its exit code and both outputs. The list is taken by value
// because the program's path is put in front of it as argument zero.
ProgramResult Author(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), ADDON_AUTHOR_PATH);
    return AuthoringTests::RunProgram(arguments);
}

// Two blocks split by a line of dashes, each with a language code, a name and a description set
// apart by two blank lines. The lines end in CRLF and the last one has no end at all, so both have
// to be accepted.
const char* const castleTexts =
    "en\r\n\r\n\r\nCastle pack\r\n\r\n\r\nA castle with towers.\r\n\r\n---\r\n"
    "ru\r\n\r\n\r\nЗамок\r\n\r\n\r\nЗамок с башнями.";

// assets/pictures/castle with the texts, three pictures, two add-on files and a note.
struct CastleFolder {
    // The paths below are initialised in the order of their declaration, each from the one before,
    // so this order has to stay.
    Testing::TemporaryFolder temporary;
    fs::path assets = temporary.path() / "assets";
    fs::path castle = assets / "pictures" / "castle";

    CastleFolder() {
        fs::create_directories(castle);
        WriteFile(castle / "texts.txt", castleTexts);
        // The numbers are chosen so that sorting as text (1, 10, 2) differs from sorting as
        // numbers (1, 2, 10). Each file merely holds its own name, which is enough where the
        // picture is not decoded.
        for (const char* picture : {"10.png", "2.png", "1.png"}) WriteFile(castle / picture, picture);
        // Random bytes hardly compress, so the archive stays near 200000 bytes and its size can be
        // predicted. The double extension is there to be shortened to a.mcpack.
        WriteFile(castle / "a.mcpack.zip", AuthoringTests::RandomBytes(200000, 7));
        WriteFile(castle / "b.mcworld", "world");
        WriteFile(castle / "notes.txt", "not packed");
    }

    // Searches the whole temporary folder and not just the expected place, so an archive written
    // elsewhere is found too.
    std::vector<fs::path> Archives() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(temporary.path()))
            if (entry.path().extension() == ".mcaddon") found.push_back(entry.path());
        return found;
    }
};

TEST(AddonAuthorCliTest, RecordMakesAWholeCatalogueRecord) {
    CastleFolder folder;
    const auto run =
        Author({"record", folder.castle.string(), "--assets", folder.assets.string(), "--versions", "1.20 – 1.21"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const auto record = nlohmann::json::parse(run.out);
    // Parsed a second time because nlohmann::json sorts its keys, while ordered_json keeps them as
    // printed.
    const auto ordered = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;  // In the record's declared order.
    for (auto it = ordered.begin(); it != ordered.end(); ++it) keys.push_back(it.key());
    EXPECT_THAT(keys, testing::ElementsAre("AddonName", "ModMainImage", "LocalizedDescriptions", "Images",
                                           "SupportedVersions", "RewardAdType", "ModFileName", "FileSize",
                                           "IsLoadFromServer", "ServerPathToMod", "Sha256"));
    // The codes en and ru of the texts file become the numbers 10 and 30 in the record.
    EXPECT_EQ(record["AddonName"], nlohmann::json::parse(R"([{"Language": 10, "Item": "Castle pack"},
                                                            {"Language": 30, "Item": "Замок"}])"));
    EXPECT_EQ(record["LocalizedDescriptions"],
              nlohmann::json::parse(R"([{"Language": 10, "Item": "A castle with towers."},
                                        {"Language": 30, "Item": "Замок с башнями."}])"));
    // The main picture is the one with the lowest number. Paths are relative to the assets folder
    // and not to the add-on's own.
    EXPECT_EQ(record["ModMainImage"], "pictures/castle/1.png");
    EXPECT_EQ(record["Images"],
              nlohmann::json::parse(R"(["pictures/castle/1.png", "pictures/castle/2.png", "pictures/castle/10.png"])"));
    EXPECT_EQ(record["SupportedVersions"], "1.20 – 1.21");
    EXPECT_EQ(record["RewardAdType"], 0);
    EXPECT_EQ(record["IsLoadFromServer"], false);
    EXPECT_EQ(record["ServerPathToMod"], "");

    // The archive sits at the root of the assets folder, under the record's bare file name.
    const std::string modFileName = record["ModFileName"];
    // The match is for the full list, so a second archive anywhere would fail as well.
    EXPECT_THAT(folder.Archives(), testing::ElementsAre(folder.assets / modFileName));
    // Hashed again from the file on disk, so the record must describe the finished archive.
    EXPECT_EQ(record["Sha256"], Engine::Sha256::OfFile(folder.assets / modFileName).value());
    EXPECT_EQ(record["FileSize"], "0.2");  // About 200 kB, in megabytes with one decimal.
    std::vector<std::string> names;
    for (const auto& entry : AuthoringTests::ReadZipByHand(folder.assets / modFileName)) names.push_back(entry.name);
    // The order of entries in the archive is left open; what matters is that the texts, the
    // pictures and the note stay out.
    EXPECT_THAT(names, testing::UnorderedElementsAre("a.mcpack", "b.mcworld"));
    // The source folder changes in one way: a.mcpack.zip has been renamed to a.mcpack. No working
    // folder or archive is left in it.
    EXPECT_THAT(Listing(folder.castle),
                testing::ElementsAre("1.png", "10.png", "2.png", "a.mcpack", "b.mcworld", "notes.txt", "texts.txt"));
}

// A small add-on's size never reads "0.0": below a tenth of a megabyte it has two
// significant digits.
TEST(AddonAuthorCliTest, RecordGivesASmallAddonASizeThatIsNotZero) {
    CastleFolder folder;
    // Replaces the 200000-byte file that the folder was made with. 13000 bytes are about 0.012
    // megabytes, which one decimal would round to 0.0.
    WriteFile(folder.castle / "a.mcpack.zip", AuthoringTests::RandomBytes(13000, 7));
    const auto run = Author({"record", folder.castle.string(), "--assets", folder.assets.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto record = nlohmann::json::parse(run.out);
    // A megabyte is 1024 x 1024 bytes here, and the size is that of the archive, not of the files
    // that went into it.
    const double megabytes =
        static_cast<double>(fs::file_size(folder.assets / record["ModFileName"].get<std::string>())) / 1048576.0;
    const std::string size = record["FileSize"];
    // Three decimals are wanted, the second of them not zero, so the value has two significant
    // digits.
    EXPECT_THAT(size, testing::MatchesRegex("0\\.0[1-9][0-9]")) << "about 13 kB";
    // Half a unit of the third decimal, the most that correct rounding can be off.
    EXPECT_NEAR(std::stod(size), megabytes, 0.0005);
}

TEST(AddonAuthorCliTest, SmallCommandsPrintTheirResults) {
    Testing::TemporaryFolder temporary;
    // The file lies alone in a folder, so the command needs neither pictures nor an assets folder.
    WriteFile(temporary.path() / "texts.txt", castleTexts);
    const auto texts = Author({"texts", (temporary.path() / "texts.txt").string()});
    ASSERT_EQ(texts.exitCode, 0) << texts.err;
    EXPECT_EQ(nlohmann::json::parse(texts.out), nlohmann::json::parse(R"({
        "AddonName": [{"Language": 10, "Item": "Castle pack"}, {"Language": 30, "Item": "Замок"}],
        "LocalizedDescriptions": [{"Language": 10, "Item": "A castle with towers."},
                                  {"Language": 30, "Item": "Замок с башнями."}]})"));

    // Only the number in the file name counts for the order; the folder in front is kept in the
    // output and ignored in sorting.
    EXPECT_EQ(Author({"sort", "10.png", "pictures/2.png", "1.png"}).out, "1.png\npictures/2.png\n10.png\n");
    EXPECT_EQ(Author({"unique", "1.png", "2.png"}).out, "true\n");
    EXPECT_EQ(Author({"unique", "1.png", "2.png", "1.png"}).out, "false\n");
    // The pieces put together give the text back, line break included. The sentences run out
    // before the third piece, which is then empty and not left out.
    EXPECT_EQ(nlohmann::json::parse(Author({"split", "One. Two.\nThree.", "3"}).out),
              nlohmann::json::parse(R"(["One. Two.", "\nThree.", ""])"));

    WriteFile(temporary.path() / "a.mcpack", "pack");
    const auto pack = Author({"pack", temporary.path().string()});
    ASSERT_EQ(pack.exitCode, 0) << pack.err;
    // Takes off the line end, leaving the path exactly as printed.
    const fs::path archive = pack.out.substr(0, pack.out.size() - 1);
    EXPECT_EQ(archive.parent_path(), temporary.path());
    // Reads the entry back from the archive, so the content is checked and not only the name.
    EXPECT_EQ(AuthoringTests::ReadZipByHand(archive).at(0).data, "pack");
}

// The names in a folder that a pack made beside its own files: the archive's
// temporary (".NAME.mcaddon.PID-....tmp"), the working folder (NAME) and the archive.
std::vector<std::string> PackLeftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Any folder counts, whatever its name, so a test using this must not make subfolders of
        // its own in there.
        if (name.ends_with(".tmp") || entry.is_directory() || name.ends_with(".mcaddon")) names.push_back(name);
    }
    // A directory iterator gives no fixed order, so the names are sorted to make the result
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Starts `addon-author pack FOLDER` and gives its process once its archive's temporary
// is there, which is when it has allocated the whole archive and copies into it.
pid_t StartPackAndWaitForItsTemporary(const fs::path& folder) {
    // posix_spawn takes pointers to writable characters, so the arguments are held in strings that
    // live until the call is done.
    std::string program = ADDON_AUTHOR_PATH, command = "pack", where = folder.string();
    char* argv[] = {program.data(), command.data(), where.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Nobody reads the child's output, so it goes to /dev/null; its errors still appear with the
    // test's own.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    EXPECT_EQ(::posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Up to 20000 looks with 200 microseconds between them, so at least four seconds pass before
    // it gives up. The short pause matters, as the temporary exists only while the pack is
    // running.
    for (int i = 0; i < 20000; ++i) {
        for (const auto& name : PackLeftovers(folder))
            if (name.ends_with(".tmp")) return child;
        int status = 0;
        // With WNOHANG the call returns 0 while the child runs. Getting its id back means that it
        // has ended and been reaped, so the id must not be used again and -1 is returned in its
        // place.
        if (::waitpid(child, &status, WNOHANG) == child) {
            ADD_FAILURE() << "the pack ended before its temporary was seen";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ADD_FAILURE() << "no temporary appeared";
    // The child is still running here, so its id is returned and the caller can stop it and wait
    // for it.
    return child;
}

// Returns the raw status, which still tells an exit from a death by signal. A wait broken off by a
// signal to the test itself is taken up again.
int WaitForExit(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// A pack stopped by SIGINT or SIGTERM removes the archive it had allocated in whole
// and its working folder, and ends by the signal. One killed outright leaves them,
// and the next pack in the folder removes them.
TEST(AddonAuthorCliTest, AnInterruptedPackLeavesNothingAndTheNextPackClearsAKilledOnesLeftovers) {
    Testing::TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "large";
    fs::create_directories(folder);
    {
        // Sparse: the pack reads 1 GiB of zeros without the test writing them, which
        // takes long enough (a fifth of a second) to be stopped on the way.
        { std::ofstream created(folder / "world.mcworld", std::ios::binary); }
        fs::resize_file(folder / "world.mcworld", std::uintmax_t{1024} * 1024 * 1024);
    }
    // Both rounds use the same folder, so the first must leave no temporary: the second would take
    // it for its own and send the signal too early.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const pid_t child = StartPackAndWaitForItsTemporary(folder);
        // This has to stop the test on -1, since kill with that id would signal every process the
        // user may reach.
        ASSERT_GT(child, 0);
        ::kill(child, signal);
        const int status = WaitForExit(child);
        // WTERMSIG has a meaning only when WIFSIGNALED holds, hence the order. A program that
        // caught the signal and exited with a code would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(PackLeftovers(folder), std::vector<std::string>{});
    }

    // SIGKILL can't be caught, so the program gets no chance to tidy up and the leftovers are
    // certain to be its own.
    const pid_t killed = StartPackAndWaitForItsTemporary(folder);
    ASSERT_GT(killed, 0);
    ::kill(killed, SIGKILL);
    WaitForExit(killed);
    const std::vector<std::string> left = PackLeftovers(folder);
    // Stops here if the leftovers are not there, because the clean-up below would then prove
    // nothing.
    ASSERT_EQ(left.size(), 2u) << "the killed run's temporary and working folder";
    // This run goes to its end over the whole gigabyte, in the folder that still holds the killed
    // run's leftovers.
    const auto pack = Author({"pack", folder.string()});
    ASSERT_EQ(pack.exitCode, 0) << pack.err;
    const std::vector<std::string> after = PackLeftovers(folder);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0].ends_with(".mcaddon")) << after[0];
    // The one name left is the archive that the program reported, not something of the killed run.
    EXPECT_EQ(folder / after[0], fs::path(pack.out.substr(0, pack.out.size() - 1)));
}

TEST(AddonAuthorCliTest, KeygenAndSignMakeASignatureThatTheProgramChecks) {
    Testing::TemporaryFolder temporary;
    const fs::path key = temporary.path() / "catalogue.key";
    const auto keygen = Author({"keygen", "--key", key.string()});
    ASSERT_EQ(keygen.exitCode, 0) << keygen.err;
    // The public key is the first line of the output; what follows it is not looked at.
    const std::string publicKey = keygen.out.substr(0, keygen.out.find('\n'));
    EXPECT_TRUE(Addons::CatalogueSignature::IsPublicKey(publicKey)) << publicKey;
    // The mask leaves the nine permission bits, which must be exactly 600.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "the private key is its owner's alone";

    const fs::path catalogue = temporary.path() / "catalogue.json";
    // Kept in a variable because a signature covers exact bytes: the same string is written to the
    // file and given to the check.
    const std::string bytes = R"({"Version": 4, "addons": []})";
    WriteFile(catalogue, bytes);
    const auto sign = Author({"sign", catalogue.string(), "--key", key.string()});
    ASSERT_EQ(sign.exitCode, 0) << sign.err;
    EXPECT_EQ(sign.out, catalogue.string() + ".sig\n");
    std::ifstream in(catalogue.string() + ".sig");
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string signature((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty optional is the good answer; a value would be a complaint.
    EXPECT_EQ(Addons::CatalogueSignature::Check(bytes, signature, publicKey), std::nullopt);
    // No partly written signature may stay beside the finished one.
    EXPECT_FALSE(fs::exists(catalogue.string() + ".sig.part"));
    EXPECT_EQ(sign.err, "") << "a key of its owner's alone signs without a word";

    // A key that others may read signs, with a warning.
    for (const fs::perms readable : {fs::perms::group_read, fs::perms::others_read}) {
        // This sets the whole mode and does not add to it, so the second round has 604 and not
        // 644.
        fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write | readable);
        const auto shared = Author({"sign", catalogue.string(), "--key", key.string()});
        // The signature of the earlier run is still there, so signing replaces it without
        // complaint, unlike keygen with an existing key.
        EXPECT_EQ(shared.exitCode, 0) << shared.err;
        EXPECT_EQ(shared.err,
                  "addon-author: warning: " + key.string() + ": the private key can be read by others (mode " +
                      (readable == fs::perms::group_read ? "640" : "604") + "); chmod 600 " + key.string() + "\n");
    }
}

TEST(AddonAuthorCliTest, SiteWritesTheWebCatalogueOfTheBundledCatalogue) {
    Testing::TemporaryFolder temporary;
    const fs::path out = temporary.path() / "public";
    // The source and build folders come from the build as macros, so the test needs the packaged
    // and the served files to be there already.
    const fs::path source(AC_SOURCE_DIR);
    const fs::path build(AC_BINARY_DIR);
    // --files is given twice because the add-on files lie in two folders.
    const auto run = Author({"site", (source / "assets/catalogue.json").string(), (source / "assets").string(),
                             out.string(), "--files", (build / "packaged-assets").string(), "--files",
                             (build / "served-addons").string(), "--page-size", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, (out / "index.html").string() + "\n");
    // The summary goes to the error output even on success, which leaves standard output with
    // nothing but the path of the index.
    EXPECT_THAT(run.err, HasSubstr("9 add-ons, "));
    // Nine add-ons at four a page make pages of 4, 4 and 1, so page 3 is the last.
    EXPECT_TRUE(fs::is_regular_file(out / "ru/page-3.html"));
    EXPECT_TRUE(fs::is_regular_file(out / "es/addon/castle.mcaddon.html"));
    EXPECT_TRUE(fs::is_regular_file(out / "site/files/castle.mcaddon"));
}

TEST(AddonAuthorCliTest, HelpIsThereForTheProgramAndEachCommand) {
    for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{{"--help"},
                                                                                    {"texts", "--help"},
                                                                                    {"pack", "--help"},
                                                                                    {"sort", "--help"},
                                                                                    {"unique", "--help"},
                                                                                    {"record", "--help"},
                                                                                    {"keygen", "--help"},
                                                                                    {"sign", "--help"},
                                                                                    {"split", "--help"},
                                                                                    {"site", "--help"}}) {
        const auto run = Author(arguments);
        // Asking for help is a success and is printed on standard output, unlike the mistakes
        // tested below, which exit with 1 and leave it empty.
        EXPECT_EQ(run.exitCode, 0) << arguments[0];
        EXPECT_THAT(run.out, HasSubstr("Usage")) << arguments[0];
    }
}

struct ErrorCase {
    // Also the source of the test's name through NameByWhat. GoogleTest wants those names unique,
    // so no two cases should share their text.
    const char* what;
    std::vector<std::string> arguments;  // "@" stands for the castle folder, "#" for the assets folder.
    // Changes the fresh castle folder before the program runs. An empty function means that the
    // folder is used as it is.
    std::function<void(const CastleFolder&)> prepare;
    std::string message;  // Found in the one error line; "@" and "#" are replaced as above.
};

// GoogleTest finds this by the type of its argument and prints the description; otherwise it would
// show the case as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.what; }

// Holds nothing itself: each case builds its own folder in the test, so the changes of one never
// reach another.
class AddonAuthorErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(AddonAuthorErrors, PrintOneLineAndExitWithOne) {
    CastleFolder folder;
    // Runs before the program starts, and only if the case has something to prepare.
    if (GetParam().prepare) GetParam().prepare(folder);
    // Puts the real folders in for the marks, so "@/texts.txt" becomes the path of the castle's
    // texts file. Each search starts again from the beginning, so the temporary path must not hold
    // a mark itself, or the replacing would not end.
    const auto substitute = [&](std::string text) {
        for (auto at = text.find('@'); at != std::string::npos; at = text.find('@'))
            text.replace(at, 1, folder.castle.string());
        for (auto at = text.find('#'); at != std::string::npos; at = text.find('#'))
            text.replace(at, 1, folder.assets.string());
        return text;
    };
    std::vector<std::string> arguments;
    for (const auto& argument : GetParam().arguments) arguments.push_back(substitute(argument));

    const auto run = Author(arguments);

    EXPECT_EQ(run.exitCode, 1) << GetParam().what;
    // A failed command prints no partial result, so a script reading its output can't take one for
    // the real thing.
    EXPECT_EQ(run.out, "") << GetParam().what;
    // Counts line ends, so a message that quotes several lines of input has to escape them to
    // pass.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << GetParam().what << ": " << run.err;
    // Where a case has two things wrong, the message also fixes which is reported first: a
    // catalogue without Version is refused for that, although texts.txt is no key either.
    EXPECT_THAT(run.err, HasSubstr(substitute(GetParam().message))) << GetParam().what;
    // A refused record leaves no archive anywhere.
    EXPECT_TRUE(folder.Archives().empty()) << GetParam().what;
}

// Makes a prepare step that deletes one file of the castle folder. Only the pointer to the name is
// kept, so it has to be a literal or something else that outlives the case.
const auto removeFile = [](const char* name) {
    return [name](const CastleFolder& folder) { fs::remove(folder.castle / name); };
};
// Makes a prepare step that adds a file to the castle folder or replaces one, such as its texts.
// The content ends at the first NUL, so the NUL case writes its file with a step of its own.
const auto writeFile = [](const char* name, const char* content) {
    return [name, content](const CastleFolder& folder) { WriteFile(folder.castle / name, content); };
};

// Some inputs are chosen for a fine point. "Ёж" has two characters in four bytes, so a limit of 2
// shows that characters are counted. The NUL text is built with its length of 10, as the literal
// would otherwise end after "Na". 01.png clashes with 1.png because both read as the number 1. The
// bad block spans several lines, and its breaks come back escaped to keep the error on one line.
INSTANTIATE_TEST_SUITE_P(
    AddonAuthorCliTest, AddonAuthorErrors,
    testing::Values(
        ErrorCase{"no command", {}, {}, "A subcommand is required"},
        ErrorCase{"unknown option", {"texts", "--frobnicate", "x"}, {}, "frobnicate"},
        ErrorCase{"missing texts file", {"texts", "@/missing.txt"}, {}, "@/missing.txt: No such file or directory"},
        ErrorCase{"unknown language",
                  {"texts", "@/texts.txt"},
                  writeFile("texts.txt", "ua\n\n\nName"),
                  "@/texts.txt: Неизвестный язык ua"},
        ErrorCase{"no add-on file",
                  {"pack", "@"},
                  [](const CastleFolder& f) {
                      // Both add-on files have to go, as either alone would be enough to pack. The
                      // note, the texts and the pictures remain and don't count.
                      fs::remove(f.castle / "a.mcpack.zip");
                      fs::remove(f.castle / "b.mcworld");
                  },
                  "None addon is exist in folder @"},
        ErrorCase{"name that is not a number",
                  {"sort", "1.png", "cover.png"},
                  {},
                  "cover.png: the file name is not an integer"},
        ErrorCase{"split into more pieces than letters", {"split", "Hi.", "4"}, {}, "COUNT must be from 1 to"},
        ErrorCase{"split into no pieces", {"split", "Hi.", "0"}, {}, "COUNT must be from 1 to"},
        ErrorCase{"split into more pieces than characters",
                  {"split", "Ёж", "3"},
                  {},
                  "COUNT must be from 1 to the length of the text (2), not 3"},
        ErrorCase{"NUL byte in a texts file",
                  {"texts", "@/texts.txt"},
                  [](const CastleFolder& f) { WriteFile(f.castle / "texts.txt", std::string("en\n\n\nNa\0me", 10)); },
                  "@/texts.txt: the text holds a NUL byte (line 4)"},
        ErrorCase{"record without --assets", {"record", "@"}, {}, "--assets is required"},
        ErrorCase{"folder outside the assets", {"record", "#", "--assets", "@"}, {}, "is not inside the assets folder"},
        ErrorCase{"record without texts",
                  {"record", "@", "--assets", "#"},
                  removeFile("texts.txt"),
                  "@/texts.txt: No such file or directory"},
        ErrorCase{"record with a bad block",
                  {"record", "@", "--assets", "#"},
                  writeFile("texts.txt", "en\n\n\nName\n\n---\nxx\n\nline\nline"),
                  "Неизвестный язык xx\\n\\nline\\nline"},
        ErrorCase{"two pictures with one number",
                  {"record", "@", "--assets", "#"},
                  writeFile("01.png", "again"),
                  "have the same number"},
        ErrorCase{"picture that is not a number",
                  {"record", "@", "--assets", "#"},
                  writeFile("cover.png", "x"),
                  "cover.png: the file name is not an integer"},
        ErrorCase{"record without add-on files",
                  {"record", "@", "--assets", "#"},
                  [](const CastleFolder& f) {
                      // The same emptying as for pack, here to show that record passes the refusal
                      // on after its texts and pictures were in order.
                      fs::remove(f.castle / "a.mcpack.zip");
                      fs::remove(f.castle / "b.mcworld");
                  },
                  "None addon is exist in folder "},
        ErrorCase{"keygen over an existing file",
                  {"keygen", "--key", "@/texts.txt"},
                  {},
                  "@/texts.txt: exists already; keygen never replaces a key"},
        ErrorCase{"sign a catalogue without Version",
                  {"sign", "@/catalogue.json", "--key", "@/texts.txt"},
                  writeFile("catalogue.json", R"({"addons": []})"),
                  "/Version: a served catalogue needs a Version from 1"},
        ErrorCase{"sign something that is not a catalogue",
                  {"sign", "@/texts.txt", "--key", "@/texts.txt"},
                  {},
                  "@/texts.txt: not JSON"},
        ErrorCase{"sign with a file that is not a key",
                  {"sign", "@/catalogue.json", "--key", "@/texts.txt"},
                  writeFile("catalogue.json", R"({"Version": 1, "addons": []})"),
                  "@/texts.txt: the key is not an Ed25519 private key in PEM"},
        ErrorCase{"site of a catalogue whose add-on file is nowhere",
                  {"site", "@/catalogue.json", "#", "@/site"},
                  [](const CastleFolder& f) {
                      // The castle's own 1.png holds only its name, so a real picture takes its
                      // place. It exists already, and without overwrite_existing the copy would
                      // fail.
                      fs::copy_file(fs::path(AC_SOURCE_DIR) / "assets/addons/castle/1.png", f.castle / "1.png",
                                    fs::copy_options::overwrite_existing);
                      // Everything this record names is there except gone.mcaddon, so the missing
                      // add-on file is what gets reported, with the place of the record in the
                      // catalogue.
                      WriteFile(f.castle / "catalogue.json",
                                R"({"addons": [{"AddonName": [{"Language": 10, "Item": "Castle"}],
                                    "ModMainImage": "pictures/castle/1.png", "LocalizedDescriptions": [],
                                    "Images": ["pictures/castle/1.png"], "RewardAdType": 0,
                                    "ModFileName": "gone.mcaddon", "FileSize": "1.0", "IsLoadFromServer": false}]})");
                  },
                  "catalogue.json: /addons/0: the add-on file gone.mcaddon is in none of #"},
        ErrorCase{"site of a folder that is not one",
                  {"site", "@/catalogue.json", "@/texts.txt", "@/site"},
                  writeFile("catalogue.json", R"({"addons": []})"),
                  "@/texts.txt: no such folder (the assets folder)"},
        ErrorCase{"sign with a folder as the key",
                  {"sign", "@/catalogue.json", "--key", "@"},
                  writeFile("catalogue.json", R"({"Version": 1, "addons": []})"),
                  ", not a regular file"}),
    Testing::NameByWhat);

}  // namespace
