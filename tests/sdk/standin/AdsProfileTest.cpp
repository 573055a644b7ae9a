/*
 * Checks how AdsProfile turns JSON into consent settings and ad behaviour per network. Parse takes
 * the text plus the name that error messages carry, while Load takes a path. The first two tests
 * read values from a parsed profile, one filled in and one empty, so the defaults are pinned as
 * well. The other two feed bad text and unreadable paths and compare the message of the
 * AdsProfileException, so a change of wording shows up here.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "sdk/standin/AdsProfile.h"
#include "support/TestHost.h"

namespace {

using StandIns::AdsProfile;
using StandIns::AdsProfileException;
using StandIns::LoadOutcome;
using StandIns::ShowKind;

TEST(AdsProfileTest, ReadsEveryPartOfAProfile) {
    const AdsProfile profile = AdsProfile::Parse(R"({
      "consent":  { "update": "ok", "form": "required", "delayMs": 50 },
      "networkA": {
        "initialize":   { "delayMs": 100 },
        "interstitial": { "loads": ["fill"], "delayMs": 100, "show": "user" },
        "rewarded":     { "loads": [{ "error": 2, "message": "Network error" }, "fill"], "show": "reward-then-close",
                          "showMs": 3000 },
        "appOpen":      { "loads": ["nofill"] },
        "banner":       { "loads": ["fill"] }
      },
      "networkB": {
        "initialize":   { "error": "INTERNAL_ERROR", "message": "no game id" },
        "interstitial": { "loads": ["fill", { "error": "NO_FILL", "message": "none" }], "show": "skip" }
      }
    })",
                                                 "p.json");
    EXPECT_FALSE(profile.consent.updateError);
    EXPECT_EQ(profile.consent.form, StandIns::ConsentProfile::Form::Required);
    EXPECT_EQ(profile.consent.delayMs, 50);
    EXPECT_EQ(profile.networkA.initialize.delayMs, 100);
    EXPECT_EQ(profile.networkA.interstitial.delayMs, 100);

    const auto& rewarded = profile.networkA.rewarded;
    EXPECT_EQ(rewarded.show, ShowKind::RewardThenClose);
    EXPECT_EQ(rewarded.showMs, 3000);
    // OutcomeOf takes the number of the load, counted from 0, so index 0 is the error entry and
    // index 1 the "fill" after it.
    EXPECT_EQ(rewarded.OutcomeOf(0).kind, LoadOutcome::Kind::Error);
    EXPECT_EQ(rewarded.OutcomeOf(0).code, 2);
    EXPECT_EQ(rewarded.OutcomeOf(0).message, "Network error");
    // The last outcome repeats.
    EXPECT_EQ(rewarded.OutcomeOf(1).kind, LoadOutcome::Kind::Fill);
    EXPECT_EQ(rewarded.OutcomeOf(7).kind, LoadOutcome::Kind::Fill);
    EXPECT_EQ(profile.networkA.appOpen.OutcomeOf(0).code, 3) << "no fill is network A's code 3";

    EXPECT_EQ(*profile.networkB.initialize.error, "INTERNAL_ERROR");
    EXPECT_EQ(profile.networkB.initialize.message, "no game id");
    EXPECT_EQ(profile.networkB.interstitial.show, ShowKind::Skip);
    // An error object named NO_FILL counts as NoFill rather than Error in network B, and its name
    // is kept beside the kind.
    EXPECT_EQ(profile.networkB.interstitial.OutcomeOf(1).kind, LoadOutcome::Kind::NoFill);
    EXPECT_EQ(profile.networkB.interstitial.OutcomeOf(1).errorName, "NO_FILL");
}

TEST(AdsProfileTest, AnEmptyProfileHasNoAdsAndNoForm) {
    const AdsProfile profile = AdsProfile::Parse("{}", "empty.json");
    EXPECT_EQ(profile.consent.form, StandIns::ConsentProfile::Form::NotRequired);
    EXPECT_FALSE(profile.consent.updateError);
    // Both networks share one type, so one loop covers them; network B therefore has an appOpen
    // member here, although a profile that names appOpen for it is refused.
    for (const auto* network : {&profile.networkA, &profile.networkB}) {
        EXPECT_FALSE(network->initialize.never) << "a network left out initialises";
        for (const auto* format : {&network->interstitial, &network->rewarded, &network->appOpen, &network->banner})
            EXPECT_EQ(format->OutcomeOf(0).kind, LoadOutcome::Kind::NoFill) << "a format left out never fills";
    }
}

TEST(AdsProfileTest, ABadProfileIsRefusedWithItsFileThePathAndWhatWasExpected) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is the start of the expected text: file name, slash-separated path to the
    // offending value, then what was expected. Array elements appear by index, so loads/0 is the
    // first load. A load's error must be an integer in networkA and a string in networkB.
    const Case cases[] = {
        {"[]", "bad.json: /: expected an object"},
        {R"({"networkC": {}})", "bad.json: /networkC: expected one of the keys"},
        {R"({"networkA": {"interstitial": {"loads": ["maybe"]}}})",
         "bad.json: /networkA/interstitial/loads/0: expected \"fill\", \"nofill\" or {\"error\": CODE"},
        {R"({"networkA": {"rewarded": {"loads": [{"error": "NO_FILL"}]}}})",
         "bad.json: /networkA/rewarded/loads/0/error: expected an integer error code"},
        {R"({"networkB": {"interstitial": {"loads": [{"error": 3}]}}})",
         "bad.json: /networkB/interstitial/loads/0/error: expected a string"},
        {R"({"networkA": {"interstitial": {"show": "skip"}}})", "bad.json: /networkA/interstitial/show: expected"},
        {R"({"networkB": {"appOpen": {}}})", "bad.json: /networkB/appOpen: expected one of the keys"},
        {R"({"networkA": {"initialize": {"delayMs": -5}}})",
         "bad.json: /networkA/initialize/delayMs: expected a whole"},
        {R"({"consent": {"form": "sometimes"}})", "bad.json: /consent/form: expected \"not-required\""},
        {R"({"consent": {"update": {"error": 7}}})", "bad.json: /consent/update/error: expected a string"},
        {"{", "bad.json: parse error at line 1"},
    };
    for (const Case& c : cases) {
        try {
            AdsProfile::Parse(c.json, "bad.json");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const AdsProfileException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(AdsProfile::Load("/nonexistent/profile.json"), AdsProfileException);
}

// The profile is read as every input file is: what is no file, or too large a one, is
// refused at once with the file named.
TEST(AdsProfileTest, AProfileThatIsNoFileOrTooLargeIsRefusedAtOnce) {
    Testing::TemporaryFolder folder;
    const auto large = folder.path() / "large.json";
    // An empty object followed by 2 MiB of spaces is valid JSON, so its size alone can cause the
    // refusal. The unnamed stream is destroyed at the end of the statement, which flushes and
    // closes the file before Load opens it.
    std::ofstream(large) << "{}" << std::string(2 * 1024 * 1024, ' ');
    const auto fifo = folder.path() / "fifo.json";
    // Nobody opens the FIFO for writing, so a plain blocking open for reading would hang the test.
    // The ASSERT stops here if the FIFO could not be made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {large, "larger than the 1 MiB"},
        {"/dev/zero", "a character device, not a regular file"},
        {fifo, "a FIFO, not a regular file"},
        {folder.path(), "a folder, not a regular file"},
    };
    for (const auto& [file, reason] : cases) {
        try {
            AdsProfile::Load(file);
            ADD_FAILURE() << "accepted " << file;
        } catch (const AdsProfileException& e) {
            // rfind with position 0 matches at the start of the text alone, so the message must
            // open with the file's path, unlike the substring search used for parse errors.
            EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": cannot be read: " + reason, 0), 0u) << e.what();
        }
    }
}

}  // namespace
