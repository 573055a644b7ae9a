// The mirrors of a served catalogue: the order they are tried in, which addresses
// have copies, the choice that is remembered, and the attempt loop's failure classes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/addons/sources/Mirrors.h"
#include "engine/platform/AtomicFile.h"
#include "support/TestHost.h"
#include "support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using Addons::MirrorResult;
using Addons::Mirrors;
using Addons::MirrorTry;
using Pinned = Addons::Mirrors::Pinned;

// kOwn is kCatalogue up to and including its last slash, which is what OwnBase() must give. The
// three bases end in a slash, so a test makes an address by adding a file name.
const std::string kCatalogue = "https://a.example/shop/catalogue.json";
const std::string kOwn = "https://a.example/shop/";
const std::string kFirst = "https://b.example/copy/";
const std::string kSecond = "http://127.0.0.1:9/shop/";

class MirrorsTest : public ::testing::Test {
protected:
    MirrorsTest() {
        // SetClock is static, so one clock serves the Mirrors objects of a test. The lambda reads
        // now at each call, which lets a test move time by changing the member.
        Mirrors::SetClock([this] { return now; });
    }
    ~MirrorsTest() override {
        // The clock holds a pointer to this fixture and the registry is static too; left in place,
        // they would reach into the next test after this fixture is gone.
        Mirrors::SetClock({});
        Mirrors::Unregister(kCatalogue);
    }

    // Each call makes a new object over the same note file, so Make() stands for the next start of
    // the program: an earlier choice can reach it only through that file.
    std::shared_ptr<Mirrors> Make() const {
        return std::make_shared<Mirrors>(kCatalogue, std::vector<std::string>{kFirst, kSecond}, choice);
    }

    // Runs TryInTurn over `addresses`, each answering as `answers` says (Unreachable
    // when not listed); returns its result and the addresses tried, in order.
    MirrorTry Run(const std::shared_ptr<Mirrors>& mirrors, const std::vector<std::string>& addresses,
                  const std::map<std::string, MirrorResult>& answers, std::vector<std::string>& tried) {
        // Stays empty until the coroutine has ended, which is what the wait below looks for. After
        // a failed wait a default MirrorTry is returned, so the caller's checks still run.
        std::optional<MirrorTry> result;
        Addons::FetchOne one = [&](const std::string& address) {
            tried.push_back(address);
            const auto it = answers.find(address);
            return Answer(it == answers.end() ? MirrorResult::Unreachable : it->second);
        };
        auto task = [&]() -> Engine::Task<> {
            result = co_await Addons::TryInTurn(mirrors, addresses, "castle.mcaddon", one);
        };
        host.host().tasks().Start(task());
        Testing::WaitUntil(host, [&] { return result.has_value(); });
        EXPECT_TRUE(result) << "the loop did not end";
        return result.value_or(MirrorTry{});
    }

    static Engine::Task<MirrorTry> Answer(MirrorResult result) {
        // Waiting a frame makes the loop suspend at each address, as it would for a real request.
        // The text of a failure is the name of its class, so the log shows that name twice.
        co_await Engine::NextFrame();
        co_return MirrorTry{result, result == MirrorResult::Served ? "" : Addons::ToString(result), {}};
    }

    Testing::TestHost host;
    // Built from host, so it must stay declared after it.
    fs::path choice = host.dataFolder() / "catalogue" / "mirror";
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

TEST_F(MirrorsTest, OnlyAPlainPathUnderTheCataloguesBaseWithPinnedBytesHasCopies) {
    const auto mirrors = Make();
    EXPECT_EQ(mirrors->OwnBase(), kOwn);
    EXPECT_EQ(mirrors->AddressesFor(kOwn + "pictures/a%20b.png", Pinned::ByDigest),
              (std::vector<std::string>{kOwn + "pictures/a%20b.png", kFirst + "pictures/a%20b.png",
                                        kSecond + "pictures/a%20b.png"}));
    // In order: another host, a step up, the same step percent-encoded in mixed case, a single
    // dot, a query, a fragment, an empty segment, the bare base, and a folder that shares the
    // letters "shop" but not "shop/".
    for (const std::string& alone :
         {std::string("https://other.example/shop/castle.mcaddon"), kOwn + "../castle.mcaddon",
          kOwn + "x/%2E%2e/castle.mcaddon", kOwn + "./castle.mcaddon", kOwn + "castle.mcaddon?v=2",
          kOwn + "castle.mcaddon#a", kOwn + "a//b", kOwn, std::string("https://a.example/shopping/castle.mcaddon")}) {
        EXPECT_EQ(mirrors->AddressesFor(alone, Pinned::ByDigest), std::vector<std::string>{alone}) << alone;
    }
    // Bytes nothing checks come from the catalogue's own address alone.
    EXPECT_EQ(mirrors->AddressesFor(kOwn + "castle.mcaddon", Pinned::No),
              std::vector<std::string>{kOwn + "castle.mcaddon"});
    // Mirrors are numbered from 1 in the order the catalogue lists them, so kSecond is mirror 2.
    EXPECT_EQ(mirrors->Describe(kSecond + "x.png"), "mirror 2 " + kSecond);
    EXPECT_EQ(mirrors->Describe(kOwn + "x.png"), "the catalogue's own address " + kOwn);

    // The loader finds them by the file's address.
    Mirrors::Register(mirrors);
    EXPECT_EQ(Mirrors::For(kOwn + "castle.mcaddon"), mirrors);
    EXPECT_EQ(Mirrors::For("https://a.example/other/castle.mcaddon"), nullptr);
    // The key is the catalogue's address, not the object.
    Mirrors::Unregister(kCatalogue);
    EXPECT_EQ(Mirrors::For(kOwn + "castle.mcaddon"), nullptr);
}

// One row of the table: what each full address answers, and what must follow. The tried list holds
// bases; the test adds the file name before it compares.
struct RuleCase {
    const char* name;
    std::map<std::string, MirrorResult> answers;
    MirrorResult result;
    std::vector<std::string> tried;
    std::string remembered;  // the base, or empty
};

// The same class can mean different things by place: Refused from the own address ends the turn,
// while Refused from a mirror only passes it over.
TEST_F(MirrorsTest, EachFailureClassGoesOnOrStopsAsItShould) {
    const std::string file = "castle.mcaddon";
    const RuleCase cases[] = {
        {"the own address serves", {{kOwn + file, MirrorResult::Served}}, MirrorResult::Served, {kOwn}, ""},
        {"a refused connection goes on",
         {{kOwn + file, MirrorResult::Unreachable}, {kFirst + file, MirrorResult::Served}},
         MirrorResult::Served,
         {kOwn, kFirst},
         kFirst},
        {"a 5xx goes on",
         {{kOwn + file, MirrorResult::ServerError},
          {kFirst + file, MirrorResult::ServerError},
          {kSecond + file, MirrorResult::Served}},
         MirrorResult::Served,
         {kOwn, kFirst, kSecond},
         kSecond},
        {"a 4xx is no fail-over", {{kOwn + file, MirrorResult::Refused}}, MirrorResult::Refused, {kOwn}, ""},
        {"a mirror without a copy is passed over",
         {{kOwn + file, MirrorResult::ServerError},
          {kFirst + file, MirrorResult::Refused},
          {kSecond + file, MirrorResult::Served}},
         MirrorResult::Served,
         {kOwn, kFirst, kSecond},
         kSecond},
        {"with every mirror without a copy, the own address's failure is told",
         {{kFirst + file, MirrorResult::Refused}, {kSecond + file, MirrorResult::Refused}},
         MirrorResult::Unreachable,
         {kOwn, kFirst, kSecond},
         ""},
        {"wrong bytes are refused and the next is tried",
         {{kOwn + file, MirrorResult::WrongBytes}, {kFirst + file, MirrorResult::Served}},
         MirrorResult::Served,
         {kOwn, kFirst},
         kFirst},
        {"all down", {}, MirrorResult::Unreachable, {kOwn, kFirst, kSecond}, ""},
        {"wrong bytes tell more than an outage after them",
         {{kFirst + file, MirrorResult::WrongBytes}},
         MirrorResult::WrongBytes,
         {kOwn, kFirst, kSecond},
         ""},
        {"an abort stops the turn", {{kOwn + file, MirrorResult::Aborted}}, MirrorResult::Aborted, {kOwn}, ""},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a mirror remembered by the case before would be tried first and change the
        // expected order.
        fs::remove(choice);
        const auto mirrors = Make();
        std::vector<std::string> tried;
        const MirrorTry got = Run(mirrors, mirrors->AddressesFor(kOwn + file, Pinned::ByDigest), c.answers, tried);
        EXPECT_EQ(got.result, c.result);
        std::vector<std::string> expected;
        for (const std::string& base : c.tried) expected.push_back(base + file);
        EXPECT_EQ(tried, expected);
        // Here the own address and the second mirror are unreachable and the first sends wrong
        // bytes; the result must carry the first's address, not that of the last one tried.
        if (c.result == MirrorResult::WrongBytes) {
            EXPECT_EQ(got.address, kFirst + file) << "the mirror at fault";
        }
        EXPECT_EQ(mirrors->Remembered(), c.remembered);
        // The note exists only while a mirror is remembered, so a case that ends at the own
        // address or fails everywhere leaves no file.
        EXPECT_EQ(fs::exists(choice), !c.remembered.empty());
        // The next start tries the one that worked first.
        EXPECT_EQ(Make()->Bases().front(), c.remembered.empty() ? kOwn : c.remembered);
    }
    // The log gathers lines from the whole table, so these are checked once, after the loop.
    EXPECT_TRUE(host.log().Contains("castle.mcaddon came from mirror 2 " + kSecond));
    EXPECT_TRUE(host.log().Contains("castle.mcaddon did not come from the catalogue's own address " + kOwn +
                                    " (server error: server error); trying mirror 1 " + kFirst));
}

TEST_F(MirrorsTest, TheRememberedChoiceHoldsADayAndOnlyForABaseTheCatalogueStillLists) {
    const auto mirrors = Make();
    mirrors->Remember(kSecond + "catalogue.json");
    // The remembered base moves to the front and the others keep the catalogue's order behind it.
    EXPECT_EQ(Make()->Bases(), (std::vector<std::string>{kSecond, kOwn, kFirst}));

    // Its own use does not renew it: after a day the catalogue's order has its turn.
    now += std::chrono::hours(23);
    // Used at 23 h, the choice keeps its first date: two hours later it is 25 h old and lapses. A
    // renewed one would be 2 h old and still lead.
    mirrors->Remember(kSecond + "pictures/a.png");
    EXPECT_EQ(Make()->Bases().front(), kSecond);
    now += std::chrono::hours(2);
    EXPECT_EQ(mirrors->Bases().front(), kOwn);
    EXPECT_EQ(Make()->Bases().front(), kOwn);
    // A choice from a clock that went back is not trusted either.
    now -= std::chrono::hours(48);
    // The clock now stands 23 h before the choice was made, so a test of age alone would take the
    // note as fresh.
    EXPECT_EQ(Make()->Bases().front(), kOwn);
    now += std::chrono::hours(48);

    // The catalogue's own address serving again forgets the mirror.
    mirrors->Remember(kFirst + "castle.mcaddon");
    EXPECT_EQ(Make()->Bases().front(), kFirst);
    mirrors->Remember(kOwn + "castle.mcaddon");
    EXPECT_FALSE(fs::exists(choice));

    // A remembered mirror that carries no copy of a file leaves it to the others.
    mirrors->Remember(kSecond + "catalogue.json");
    std::vector<std::string> tried;
    // The remembered mirror refuses and the own address serves, so kFirst is not asked, and
    // serving from the own address clears the choice.
    EXPECT_EQ(
        Run(mirrors, mirrors->AddressesFor(kOwn + "new.mcaddon", Pinned::ByDigest),
            {{kSecond + "new.mcaddon", MirrorResult::Refused}, {kOwn + "new.mcaddon", MirrorResult::Served}}, tried)
            .result,
        MirrorResult::Served);
    EXPECT_EQ(tried, (std::vector<std::string>{kSecond + "new.mcaddon", kOwn + "new.mcaddon"}));
    EXPECT_EQ(mirrors->Remembered(), "");

    // A mirror the new edition no longer lists, or a damaged note, is not used.
    mirrors->Remember(kSecond + "catalogue.json");
    EXPECT_EQ(Mirrors(kCatalogue, {kFirst}, choice).Bases(), (std::vector<std::string>{kOwn, kFirst}));
    // The last text names a listed mirror, but its second line is no time, so the base alone is
    // not enough.
    for (const std::string text : {"garbage", "", "https://b.example/copy/\nsoon\n"}) {
        Engine::WriteFileAtomically(choice, text);
        EXPECT_EQ(Make()->Bases().front(), kOwn) << text;
    }
    // A catalogue without mirrors keeps no note.
    Mirrors alone(kCatalogue, {}, choice);
    alone.Remember(kOwn + "castle.mcaddon");
    EXPECT_EQ(alone.Bases(), std::vector<std::string>{kOwn});
}

}  // namespace
