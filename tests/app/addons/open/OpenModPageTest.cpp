/*
 * Drives the page that fetches an add-on and offers to open it, mostly by tapping through a whole
 * scene from the menu to the reward button. The loader reports start, progress and end through
 * events, and the tests compare what the page shows with the result that the scene recorded.
 * Transfers that must be caught midway come from a local server that stops at half or answers 503,
 * so frames are run until the page shows that state. The last test instead builds a bare page by
 * hand and raises the loader's events itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../../page_framework/PageTestWorld.h"
#include "../page/AddonScene.h"
#include "app/addons/open/LoadingPercentsText.h"
#include "app/addons/open/OpenModPage.h"
#include "app/page_framework/SimplePageAnimator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/FaultServer.h"

using namespace AddonPagesTesting;
using Addons::OpenModPage;
using nlohmann::json;

namespace {

json ModCatalogue(std::vector<json> records) {
    json list = json::array();
    for (auto& record : records) list.push_back(std::move(record));
    return {{"addons", list}};
}

json Served(const std::string& name, const std::string& address) {
    json record = Record(name, 1, 0, "", "");
    // With this key gone the record names its file only through the address, whose last part, such
    // as held.mcaddon, is the name the tests look for on disk.
    record.erase("ModFileName");
    record["IsLoadFromServer"] = true;
    record["ServerPathToMod"] = address;
    return record;
}

// A snapshot of the visible state that compares as a whole, so one expectation also catches a
// wrong mix, such as an enabled open button beside a wait text that is still showing.
struct PageState {
    float bar;
    std::string percents;
    bool waiting;
    bool ready;
    bool canOpen;
    friend bool operator==(const PageState&, const PageState&) = default;
};

// GoogleTest uses this operator to print both snapshots when a comparison fails; without it the
// message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const PageState& s) {
    return out << "{bar " << s.bar << ", " << s.percents << ", wait " << s.waiting << ", result " << s.ready
               << ", open " << s.canOpen << "}";
}

PageState StateOf(const OpenModPage& page) {
    // The values fill PageState by position, so their order must follow its fields; the last three
    // are all bool, and swapping them would still compile.
    return {page.loadingBar->value(), page.loadingBarPercentsText->text(), page.waitText->activeSelf(),
            page.resultText->activeSelf(), page.openAddonButton->interactable()};
}

TEST(OpenModPageTest, PercentagesAreCutTowardZero) {
    // The fraction is dropped, not rounded: 0.456 is 45.6 percent and shows 45, and 0.999 shows
    // 99, so 100 appears only once the progress really reaches 1.
    const std::vector<std::pair<float, const char*>> cases = {
        {0.0f, "0 %"}, {0.456f, "45 %"}, {0.5f, "50 %"}, {0.999f, "99 %"}, {1.0f, "100 %"}};
    for (const auto& [progress, shown] : cases)
        EXPECT_EQ(Addons::LoadingPercentsText::Format(progress), shown) << progress;
}

TEST(OpenModPageTest, ASuccessEnablesOpenAFailureOnlyFillsTheBarAndReloadStartsOver) {
    AddonScene scene(ModCatalogue({Record("Later", 1, 0, "", "later.mcaddon")}));
    scene.Tap("Add-ons");
    scene.Tap("Later");
    scene.TapNamed("rewardButton");  // the packaged file is not there yet
    const std::optional<LoadResult> failed = scene.RunUntilLoadEnd();
    // The result is empty if no end was seen, so this must hold before the value is read on the
    // next line.
    ASSERT_TRUE(failed.has_value());
    ASSERT_NE(*failed, LoadResult::Success);
    OpenModPage& page = scene.Top<OpenModPage>();
    // A failure fills the bar just as a success does; what tells them apart is that the result
    // text stays hidden and the open button stays disabled.
    EXPECT_EQ(StateOf(page), (PageState{1, "100 %", false, false, false}));
    EXPECT_TRUE(scene.alert->IsShowing()) << "the failure is told";
    scene.TapNamed("panel");
    EXPECT_FALSE(scene.alert->IsShowing()) << "a tap dismisses the alert";

    std::optional<PageState> atStart;
    // The snapshot is taken inside the start event, because progress may already have moved on by
    // the time the tap returns. It expects the page to have reset itself before this handler runs.
    scene.loader().OnModLoadStart.SubscribeUnbound([&] { atStart = StateOf(page); });
    // The file appears only now, so the same request that failed before can succeed on reload.
    std::ofstream(scene.PackagedFolder() / "later.mcaddon") << "PK";
    scene.TapNamed("reloadButton");
    ASSERT_TRUE(atStart.has_value()) << "reload starts a fetch";
    EXPECT_EQ(*atStart, (PageState{0, "0 %", true, false, false}));
    // The 2 asks for the second end, since the failed first fetch has already been recorded as
    // one.
    ASSERT_EQ(scene.RunUntilLoadEnd(2), LoadResult::Success);
    EXPECT_EQ(StateOf(page), (PageState{1, "100 %", false, true, true}));
    EXPECT_TRUE(scene.Shows("The add-on is ready."));

    scene.TapNamed("openAddonButton");
    // The path handed to the opener lies in the data folder, where the fetch put its copy, not in
    // the packaged folder it came from.
    EXPECT_EQ(scene.opener->opened, (std::vector<std::string>{(scene.DataFolder() / "later.mcaddon").string()}));
    scene.TapNamed("rateUsButton");
    scene.TapNamed("rateUsButton");
    EXPECT_EQ(scene.host.openedUrls(),
              (std::vector<std::string>(2, "https://play.google.com/store/apps/details?id=com.example.addons")));
}

TEST(OpenModPageTest, BackDuringATransferAbortsItWithoutAMessage) {
    Testing::FaultServer server;
    server.Serve("/mods/held.mcaddon", {.body = std::string(100000, 'x'), .fault = Testing::ServerFault::HoldAtHalf});
    AddonScene scene(ModCatalogue({Served("Held", server.Url("/mods/held.mcaddon"))}));
    scene.Tap("Add-ons");
    scene.Tap("Held");
    scene.TapNamed("rewardButton");
    OpenModPage& page = scene.Top<OpenModPage>();
    // The server stops after half of the 100000 bytes, so the bar settles at 0.5. The frame limit
    // makes a stuck transfer fail the test instead of hanging it, and the yield gives other
    // threads time to deliver data.
    for (int frame = 0; frame < 200000 && page.loadingBar->value() < 0.5f; ++frame) {
        scene.host.RunFrames(1);
        std::this_thread::yield();
    }
    EXPECT_EQ(StateOf(page), (PageState{0.5f, "50 %", true, false, false})) << "the page follows the progress";

    scene.TapNamed("backButton");
    EXPECT_EQ(scene.Stack().back(), "AddonPage");
    // The server is still holding the second half here, so the fetch cannot have ended by
    // completing; only leaving the page can have ended it.
    EXPECT_EQ(scene.RunUntilLoadEnd(), LoadResult::Abort);
    EXPECT_FALSE(scene.alert->IsShowing());
    EXPECT_FALSE(fs::exists(scene.DataFolder() / "held.mcaddon"));
    server.Release();
}

// The back key pops the page as the back button does, and stops its transfer as well:
// either way the next add-on's "Get add-on" then starts its own fetch, whose page
// shows only it.
TEST(OpenModPageTest, LeavingWithBackAbortsTheTransferAndTheNextAddonFetchesItsOwnFile) {
    for (const bool backKey : {true, false}) {
        SCOPED_TRACE(backKey ? "back key" : "back button");
        Testing::FaultServer server;
        server.Serve("/mods/held.mcaddon",
                     {.body = std::string(100000, 'x'), .fault = Testing::ServerFault::HoldAtHalf});
        AddonScene scene(
            ModCatalogue({Served("Held", server.Url("/mods/held.mcaddon")), Record("Next", 1, 0, "", "next.mcaddon")}));
        std::ofstream(scene.PackagedFolder() / "next.mcaddon") << "PK next";
        scene.Tap("Add-ons");
        scene.Tap("Held");
        scene.TapNamed("rewardButton");
        OpenModPage& held = scene.Top<OpenModPage>();
        for (int frame = 0; frame < 200000 && held.loadingBar->value() < 0.5f; ++frame) {
            scene.host.RunFrames(1);
            std::this_thread::yield();
        }
        ASSERT_GE(held.loadingBar->value(), 0.5f);

        if (backKey) {
            scene.BackKey();
        } else {
            scene.TapNamed("backButton");
        }
        ASSERT_EQ(scene.Stack().back(), "AddonPage");
        // The first step back leads to the held add-on's own page; this second one returns to the
        // list, where the next card can be tapped.
        scene.TapNamed("backButton");
        scene.Tap("Next");
        std::vector<std::string> seen;
        // These handlers join after the abort was asked for, and its end may or may not still
        // reach them. That is why the checks below look at the last entry and count one start,
        // rather than comparing the whole list.
        scene.loader().OnModLoadStart.SubscribeUnbound([&] { seen.push_back("start " + scene.loader().ModName); });
        scene.loader().OnModLoadEnd.SubscribeUnbound(
            [&](LoadResult r) { seen.push_back(std::string("end ") + ToString(r)); });
        scene.TapNamed("rewardButton");
        ASSERT_EQ(scene.Stack().back(), "OpenModPage");
        OpenModPage& next = scene.Top<OpenModPage>();
        ASSERT_EQ(scene.RunUntilLoadEnd(2), LoadResult::Success) << "the next add-on's fetch is not ignored";
        // The scene has recorded ends from the beginning, so its first one belongs to the held
        // transfer and the second to the next add-on.
        EXPECT_EQ(scene.ends.front(), LoadResult::Abort);
        EXPECT_EQ(seen.back(), "end Success");
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "start next.mcaddon"), 1);
        EXPECT_EQ(StateOf(next), (PageState{1, "100 %", false, true, true}));
        EXPECT_FALSE(scene.alert->IsShowing()) << "the abort tells nothing";
        EXPECT_FALSE(fs::exists(scene.DataFolder() / "held.mcaddon"));
        // Neither the finished name nor the .part name may be left behind by the aborted transfer.
        EXPECT_FALSE(fs::exists(scene.DataFolder() / "held.mcaddon.part"));

        scene.TapNamed("openAddonButton");
        EXPECT_EQ(scene.opener->opened, (std::vector<std::string>{(scene.DataFolder() / "next.mcaddon").string()}));
        server.Release();
    }
}

TEST(OpenModPageTest, APageDestroyedInTheStackAbortsItsTransfer) {
    Testing::FaultServer server;
    server.Serve("/mods/held.mcaddon", {.body = std::string(100000, 'x'), .fault = Testing::ServerFault::HoldAtHalf});
    AddonScene scene(ModCatalogue({Served("Held", server.Url("/mods/held.mcaddon"))}));
    scene.Tap("Add-ons");
    scene.Tap("Held");
    scene.TapNamed("rewardButton");
    OpenModPage& page = scene.Top<OpenModPage>();
    for (int frame = 0; frame < 200000 && page.loadingBar->value() < 0.5f; ++frame) {
        scene.host.RunFrames(1);
        std::this_thread::yield();
    }
    // No back action is involved here: the object is destroyed while its page is still on the
    // stack, so the abort has to come from the destruction itself. The page reference must not be
    // used after this.
    scene.host.scene().Destroy(page.gameObject());
    EXPECT_EQ(scene.RunUntilLoadEnd(), LoadResult::Abort);
    EXPECT_FALSE(fs::exists(scene.DataFolder() / "held.mcaddon.part"));
    server.Release();
}

TEST(OpenModPageTest, APageDestroyedDuringARetryWaitEndsTheFetchWithoutAMessage) {
    Testing::FaultServer server;
    server.Serve("/mods/busy.mcaddon", {.status = 503});
    AddonScene scene(ModCatalogue({Served("Busy", server.Url("/mods/busy.mcaddon"))}));
    scene.Tap("Add-ons");
    scene.Tap("Busy");
    scene.TapNamed("rewardButton");
    OpenModPage& page = scene.Top<OpenModPage>();
    // A 503 answer leads to a timed wait before another try, and the status text is the sign that
    // the wait has begun.
    for (int frame = 0; frame < 200000 && page.transferStatusText->text().find("Retrying in") == std::string::npos;
         ++frame) {
        scene.host.RunFrames(1);
        std::this_thread::yield();
    }
    ASSERT_EQ(page.transferStatusText->text(), "Retrying in 1 s");
    scene.host.scene().Destroy(page.gameObject());
    EXPECT_EQ(scene.RunUntilLoadEnd(), LoadResult::Abort);
    EXPECT_FALSE(scene.alert->IsShowing());
    // Eight seconds go well past the announced wait of 1 s, so a retry that was still pending
    // would show up as a second request.
    scene.host.Advance(8);
    EXPECT_EQ(server.RequestCount("GET", "/mods/busy.mcaddon"), 1) << "no try after the page went";
}

TEST(OpenModPageTest, WithoutAPercentTextTheBarAloneFollowsTheLoader) {
    AddonScene scene(ModCatalogue({}));
    Engine::GameObject& object = scene.host.scene().CreateObject<Engine::RectTransform>("BarOnlyPage");
    object.AddComponent<Engine::CanvasGroup>();
    object.AddComponent<UI::SimplePageAnimator>().animations = PageTests::SlideParameters();
    auto& page = object.AddComponent<OpenModPage>();
    page.loadingBar = &object.CreateChild<Engine::RectTransform>("loadingBar").AddComponent<Engine::Slider>();
    // The loop goes over the addresses of the page's button fields, so each field gets a button of
    // its own. The percent text is left unset, which is the case under test.
    for (auto* field : {&page.backButton, &page.reloadButton, &page.openAddonButton, &page.rateUsButton})
        *field = &object.CreateChild<Engine::RectTransform>("button").AddComponent<Engine::Button>();
    page.AddonLoader = &scene.loader();
    // The loader and the controls are assigned before this call, and from then on the page answers
    // the loader's events.
    page.Initialize();

    scene.loader().OnModLoadStart.Raise();
    EXPECT_EQ(page.loadingBar->value(), 0);
    // No fetch runs here; raising the event by hand gives an exact value, and 0.25 has an exact
    // float form, so plain equality is enough.
    scene.loader().OnModProgressUpdate.Raise(0.25f);
    EXPECT_EQ(page.loadingBar->value(), 0.25f);
    scene.loader().OnModLoadEnd.Raise(LoadResult::ConnectionError);
    EXPECT_EQ(page.loadingBar->value(), 1);
    EXPECT_FALSE(page.openAddonButton->interactable());
}

}  // namespace
