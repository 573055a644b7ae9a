/*
 * Runs short scripts against a live scene and checks both the outcome and the words of the reason.
 * The fixture loads the scene from JSON, adds the headless renderer to the host's loop and gives
 * the driver a function that runs one frame, which is how a waiting command lets engine time pass.
 * Tests send a line through Do and read the effect from the Counter component, a slider, the
 * captured log or the command's output. Those that need other frames or a window build a second
 * driver on the same host.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sstream>

#include "engine/automation/Automation.h"
#include "engine/automation/Script.h"
#include "engine/automation/ScriptDriver.h"
#include "engine/automation/TimedConsoleLogSink.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// Counts the calls its buttons make, the back key, and shows "Ready" after a
// configured time of engine time.
class Counter : public Component {
    ENGINE_COMPONENT(Counter)
public:
    float readyAfter = 0;
    Ref<Text> readyText;
    int pokes = 0;
    int backs = 0;
    void Poke() { ++pokes; }
    static void Describe(TypeBuilder<Counter>& type) {
        type.Field("readyAfter", &Counter::readyAfter);
        type.Field("readyText", &Counter::readyText);
        type.Method("Poke", &Counter::Poke);
    }

protected:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) ++backs;
        // The test for an empty text makes this happen once; an unset readyText or a zero
        // readyAfter switches it off. The scene sets 2 seconds.
        if (readyText && readyAfter > 0 && Time::time() >= readyAfter && readyText->text().empty())
            readyText->SetText("Ready");
    }
};
ENGINE_DEFINE_COMPONENT(Counter)

// Buttons in every state a tap can meet: plain, disabled, faded out, covered,
// off screen; a slider; a text that appears later; a second canvas above.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "counter", "components": [{"type": "Counter", "readyAfter": 2, "readyText": "Canvas/status"}]},
    {"name": "okButton", "rect": {"anchoredPosition": [0, 600], "sizeDelta": [400, 100]},
     "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas/counter", "method": "Poke"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Press me", "raycastTarget": false}]}]},
    {"name": "disabledButton", "rect": {"anchoredPosition": [0, 400], "sizeDelta": [400, 100]},
     "components": [{"type": "Image"}, {"type": "Button", "interactable": false,
                    "onClick": [{"target": "Canvas/counter", "method": "Poke"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Disabled", "raycastTarget": false}]}]},
    {"name": "fadedButton", "rect": {"anchoredPosition": [0, 200], "sizeDelta": [400, 100]},
     "components": [{"type": "CanvasGroup", "alpha": 0}, {"type": "Image"},
                    {"type": "Button", "onClick": [{"target": "Canvas/counter", "method": "Poke"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Faded"}]}]},
    {"name": "coveredButton", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [400, 100]},
     "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas/counter", "method": "Poke"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Covered", "raycastTarget": false}]}]},
    {"name": "Cover", "rect": {"anchoredPosition": [0, 0], "sizeDelta": [600, 300]}, "components": [{"type": "Image"}]},
    {"name": "farButton", "rect": {"anchoredPosition": [3000, 0], "sizeDelta": [400, 100]},
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "volume", "rect": {"anchoredPosition": [0, -300], "sizeDelta": [800, 80]},
     "components": [{"type": "Slider", "fillRect": "Canvas/volume/Track/Fill"}],
     "children": [{"name": "Track", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "Image"}],
                   "children": [{"name": "Fill", "rect": {"sizeDelta": [0, 0]}}]}]},
    {"name": "status", "rect": {"anchoredPosition": [0, -600], "sizeDelta": [800, 80]},
     "components": [{"type": "Text", "text": ""}]}]},
  {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"name": "Badge", "rect": {"anchoredPosition": [0, 800], "sizeDelta": [400, 80]},
     "components": [{"type": "Text", "text": "On top", "raycastTarget": false}]}]}
]})";

// Holds the scene, the driver and what the driver refers to. The order of the members matters: the
// driver is given the renderer, the log and the output stream when it is constructed, so they are
// declared before it and destroyed after it.
class ScriptDriverTest : public ::testing::Test {
protected:
    ScriptDriverTest()
        : log(std::make_shared<CaptureLogSink>()),
          driver([this] { host.RunFrames(1); }, Testing::TestHost::kFrameStep, &renderer, log, out, host.dataFolder()) {
        Log::AddSink(log);
        // The JSON names component types, so the engine's types and Counter have to be in the
        // registry before LoadText meets them.
        RegisterEngineComponents(registry);
        registry.Register<Counter>();
        SceneLoader loader(host.scene(), host.dataFolder(), registry);
        loader.LoadText("scene.json", kScene);
        host.host().loop().AddSystem(renderer);
        host.RunFrames(1);
        counter = host.scene().Find("Canvas/counter")->GetComponent<Counter>();
    }
    ~ScriptDriverTest() override {
        // The provider is set through a static call and belongs to no fixture; left in place, it
        // would still be there for the next test.
        Automation::ClearPageStackProvider();
        Log::RemoveSink(log);
    }

    // Parses a single command and executes it on the fixture's driver. A line without a command
    // makes at(0) throw, so it cannot pass for a command that failed.
    ScriptDriver::Result Do(const std::string& line) {
        const Script script = Script::Parse(line, "t.script");
        return driver.Execute(script.commands().at(0));
    }

    Testing::TestHost host;
    ComponentRegistry registry;
    HeadlessRenderer renderer;
    std::shared_ptr<CaptureLogSink> log;
    std::ostringstream out;
    ScriptDriver driver;
    Counter* counter = nullptr;
};

// The rows run one after another on the same scene. For a tap, passing means that the touch
// reached the target, not that the button acted: the disabled button passes with 0 pokes. A touch
// passes even where the cover takes it.
TEST_F(ScriptDriverTest, TapsGoThroughTheEventSystemAndFailWhenTheyCannotReachTheTarget) {
    // The fields are in the order the table reads; a few bytes of padding in a test
    // table cost nothing.
    struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding)
        const char* command;
        bool passes;
        const char* reason;
        int pokes;
    };
    // The 540, 960 in the reasons is the centre of the 1080 x 1920 canvas, where coveredButton and
    // Cover both lie; farButton is centred at 540 + 3000 = 3540, far beyond the right edge.
    const Case cases[] = {
        {"tap \"Press me\"", true, "", 1},
        {"tap #okButton", true, "", 1},
        // A disabled control takes the tap and does nothing, as under a finger.
        {"tap \"Disabled\"", true, "", 0},
        {"tap \"Faded\"", false, "no visible text contains \"Faded\"", 0},
        {"tap #fadedButton", false, "\"Canvas/fadedButton\" is not visible (alpha 0)", 0},
        {"tap #coveredButton", false, "\"Canvas/coveredButton\" is covered at 540, 960 by \"Canvas/Cover\"", 0},
        {"tap \"Covered\"", false, "is covered at 540, 960 by \"Canvas/Cover\"", 0},
        {"tap #farButton", false, "\"Canvas/farButton\" is outside the screen", 0},
        {"tap #nothing", false, "no object named \"nothing\"", 0},
        {"tap \"Nothing like it\"", false, "no visible text contains \"Nothing like it\"", 0},
        // A touch goes down whatever covers the control: here the cover takes it.
        {"touch #coveredButton", true, "", 0},
        {"touch #okButton", true, "", 1},
        {"touch #nothing", false, "no object named \"nothing\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The counter keeps its value from row to row, so a row is judged by the difference.
        const int before = counter->pokes;
        const auto result = Do(c.command);
        EXPECT_EQ(result.passed, c.passes) << result.reason;
        // An empty expected reason is found in any string, so the passing rows put no demand on
        // the text.
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(counter->pokes - before, c.pokes);
    }
    host.scene().Find("Canvas/okButton")->SetActive(false);
    EXPECT_EQ(Do("tap #okButton").reason, "the object named \"okButton\" is not active");
}

TEST_F(ScriptDriverTest, NoLogPassesUntilAnEntryContainsTheText) {
    EXPECT_TRUE(Do("expect nolog \"clicked\"").passed);
    Log::Info("native ad clicked: Icon");
    const auto result = Do("expect nolog \"clicked\"");
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.reason, "a log entry contains it: \"native ad clicked: Icon\"");
}

TEST_F(ScriptDriverTest, DragsMoveControlsAndTheBackKeyArrives) {
    auto* slider = host.scene().Find("Canvas/volume")->GetComponent<Slider>();
    ASSERT_EQ(slider->value(), 0);
    // The slider is 800 wide around 540, 660, so it runs from 140 to 940. The drag ends at 900,
    // which is (900 - 140) / 800 = 0.95 of the way along; the bound of 0.8 leaves a margin below
    // that.
    EXPECT_TRUE(Do("drag 200 660 900 660 5").passed);
    EXPECT_GT(slider->value(), 0.8f);
    // The back key reaches the scene as Escape, which Counter looks for in Update, so the command
    // has to run a frame for it to be counted.
    EXPECT_TRUE(Do("key back").passed);
    EXPECT_EQ(counter->backs, 1);
}

TEST_F(ScriptDriverTest, WaitsRunFramesOfEngineTime) {
    const double before = Time::time();
    EXPECT_TRUE(Do("wait 0.5").passed);
    EXPECT_NEAR(Time::time() - before, 0.5, 1e-3);
    EXPECT_TRUE(Do("frames 3").passed);
    EXPECT_FALSE(Do("expect text \"Ready\"").passed);
    // "Ready" appears at 2 s of engine time; frames are cheap, so it comes long
    // before the real-time limit.
    EXPECT_TRUE(Do("waitfor text \"Ready\" 30").passed);
    EXPECT_GE(Time::time(), 2.0);
    EXPECT_TRUE(Do("expect text \"Ready\"").passed);
    // When the limit runs out, the reason puts the time waited in front of what the plain check
    // would say.
    const auto missing = Do("waitfor text \"Never\" 0.05");
    EXPECT_FALSE(missing.passed);
    EXPECT_EQ(missing.reason, "still waiting after 0.05 s: no visible text contains \"Never\"");

    // A log entry that another thread writes a moment later.
    std::thread writer([] {
        // The delay gives the wait time to begin before the entry exists, so the driver has to
        // look at the log more than once.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Log::Info("the catalogue came");
    });
    EXPECT_TRUE(Do("waitfor log \"catalogue came\" 30").passed);
    // Joined before the scope ends, as destroying a std::thread that is still joinable ends the
    // program.
    writer.join();
    EXPECT_EQ(Do("waitfor log \"never\" 0.05").reason, "still waiting after 0.05 s: no log entry contains \"never\"");
}

TEST_F(ScriptDriverTest, WaitsForAStillPictureAndForTheWindowsSize) {
    // A status line that changes in each of the first frames, as a slide would.
    int moving = 30;
    int frames = 0;
    auto* status = host.scene().Find("Canvas/status")->GetComponent<Text>();
    ScriptDriver sliding(
        [&] {
            ++frames;
            if (moving > 0) status->SetText("step " + std::to_string(moving--));
            host.RunFrames(1);
        },
        Testing::TestHost::kFrameStep, &renderer, log, out, host.dataFolder());
    const auto run = [&](ScriptDriver& d, const std::string& line) {
        return d.Execute(Script::Parse(line, "t.script").commands().at(0));
    };
    EXPECT_TRUE(run(sliding, "waitfor still 30").passed);
    EXPECT_EQ(moving, 0);
    // Frames 1 to 30 each set a new text, from "step 30" down to "step 1"; then kStillFrames
    // unchanged frames end the wait, with no frame to spare.
    EXPECT_EQ(frames, 30 + ScriptDriver::kStillFrames);
    moving = 1 << 30;
    EXPECT_EQ(run(sliding, "waitfor still 0.05").reason, "still waiting after 0.05 s: the picture keeps changing");
    // Without a renderer there is no picture to compare. The reason has no "still waiting" in
    // front, so this is a refusal and not a limit that ran out.
    ScriptDriver blind([&] { host.RunFrames(1); }, Testing::TestHost::kFrameStep, nullptr, log, out, ".");
    EXPECT_EQ(run(blind, "waitfor still 1").reason, "no renderer draws pictures here");

    EXPECT_EQ(Do("waitfor window 900 600 1").reason, "this program has no window to measure");
    // The window takes its new size some frames after someone outside asked.
    std::pair<int, int> size{540, 960};
    int framesToResize = 5;
    ScriptDriver resizing(
        [&] {
            // The countdown meets zero on the fifth frame and goes on below it, so the size
            // changes once. A value of zero or less afterwards shows that the wait lasted until
            // the change.
            if (--framesToResize == 0) size = {900, 600};
            host.RunFrames(1);
        },
        Testing::TestHost::kFrameStep, &renderer, log, out, host.dataFolder());
    resizing.SetWindowSize([&] { return size; });
    EXPECT_TRUE(run(resizing, "waitfor window 900 600 30").passed);
    EXPECT_LE(framesToResize, 0);
    EXPECT_EQ(run(resizing, "waitfor window 1080 1920 0.05").reason,
              "still waiting after 0.05 s: the window is 900 x 600");
}

TEST_F(ScriptDriverTest, PagesComeFromTheApplicationsProvider) {
    // Without a provider waitfor gives the same reason as expect, with no "still waiting" in
    // front, since there is nothing to wait for.
    for (const char* line : {"expect page MainMenuPage", "expect stack A", "waitfor page MainMenuPage 1"}) {
        EXPECT_EQ(Do(line).reason, "the application reports no page stack") << line;
    }
    std::vector<std::string> stack = {"StartPage"};
    // Captures the local stack by reference, so the changes made to it below show at the next
    // command.
    Automation::SetPageStackProvider([&stack] { return stack; });
    EXPECT_EQ(Do("expect page MainMenuPage").reason, "the top page is StartPage");
    stack.push_back("MainMenuPage");
    EXPECT_TRUE(Do("expect page MainMenuPage").passed);
    EXPECT_TRUE(Do("expect stack StartPage MainMenuPage").passed);
    // The names have to match the whole stack from the bottom up; the right page on top is not
    // enough.
    EXPECT_EQ(Do("expect stack MainMenuPage").reason, "the stack is StartPage > MainMenuPage");
    EXPECT_TRUE(Do("waitfor page MainMenuPage 1").passed);
    EXPECT_EQ(Do("dump").output.front(), "stack: StartPage > MainMenuPage");
    stack.clear();
    EXPECT_EQ(Do("expect page X").reason, "the page stack is empty");
    EXPECT_TRUE(Do("expect stack").passed);
}

TEST_F(ScriptDriverTest, DumpListsRootsAndVisibleTextsTopCanvasFirst) {
    const auto result = Do("dump");
    ASSERT_TRUE(result.passed);
    // "On top" comes first because Overlay has sorting order 5. "Faded" is missing since its group
    // has alpha 0, and the empty status text is left out as well, while "Covered" is listed
    // although an image lies over it. No stack line appears, as no provider is set.
    const std::vector<std::string> expected = {"roots: Canvas, Overlay", "text: \"On top\"", "text: \"Press me\"",
                                               "text: \"Disabled\"", "text: \"Covered\""};
    EXPECT_EQ(result.output, expected);
}

TEST_F(ScriptDriverTest, WhereTellsTheCentreInCanvasUnitsAndWindowPixels) {
    const auto plain = Do("where #okButton");
    ASSERT_TRUE(plain.passed) << plain.reason;
    // The button is anchored 600 above the centre of the canvas: 960 + 600 = 1560, with y counted
    // upwards.
    EXPECT_EQ(plain.output, std::vector<std::string>{"#okButton: canvas 540, 1560"});

    // A window at half the canvas's size, y down, as X11 counts.
    driver.SetWindowMapping([](Vector2 canvas) { return Vector2(canvas.x / 2, (1920 - canvas.y) / 2); });
    // 540 / 2 = 270 and (1920 - 1560) / 2 = 180.
    EXPECT_EQ(Do("where #okButton").output, std::vector<std::string>{"#okButton: window 270 180; canvas 540, 1560"});

    const auto missing = Do("where #nowhere");
    EXPECT_FALSE(missing.passed);
    EXPECT_NE(missing.reason.find("nowhere"), std::string::npos) << missing.reason;
}

// Run carries on after a failed command and returns false at the end, so all four lines are echoed
// with their results and the last line sums up: one ok, three failed.
TEST_F(ScriptDriverTest, RunEchoesEveryCommandAndCountsFailures) {
    Log::Info("catalogue loaded");
    const Script script = Script::Parse(
        "expect log \"catalogue loaded\"\nexpect log \"never logged\"\nexpect notext \"Press\"\nshot a.png\n",
        "t.script");
    EXPECT_FALSE(driver.Run(script));
    EXPECT_EQ(driver.failures(), 3);
    EXPECT_EQ(out.str(),
              "t.script:1: expect log \"catalogue loaded\": ok\n"
              "t.script:2: expect log \"never logged\": FAILED: no log entry contains \"never logged\"\n"
              "t.script:3: expect notext \"Press\": FAILED: a visible text contains it: \"Press me\"\n"
              "t.script:4: shot a.png: FAILED: the headless renderer has no pixels to save in " +
                  (host.dataFolder() / "a.png").string() +
                  "\n"
                  "t.script: 4 commands, 3 failed\n");
}

}  // namespace

namespace {

TEST_F(ScriptDriverTest, AppBackgroundAndForegroundGoToTheApplicationStateHandler) {
    EXPECT_FALSE(Do("app background").passed) << "a program that does not follow the state says so";
    std::vector<bool> states;
    // The handler gets true for foreground and false for background, so the two commands give
    // false, then true.
    driver.SetApplicationStateHandler([&](bool foreground) { states.push_back(foreground); });
    EXPECT_TRUE(Do("app background").passed);
    EXPECT_TRUE(Do("app foreground").passed);
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
}

TEST_F(ScriptDriverTest, OpenHandsTheLinkToTheLinkHandlerAsWrittenQuotedOrNot) {
    EXPECT_FALSE(Do("open addon-catalogue://addon/Main/a.mcaddon").passed) << "a program that opens no links";
    std::vector<std::string> links;
    driver.SetLinkHandler([&](const std::string& link) { links.push_back(link); });
    EXPECT_TRUE(Do("open addon-catalogue://addon/Main/a.mcaddon").passed);
    // The quotes fall away, while the percent escapes, the +, the / and the = arrive undecoded.
    EXPECT_TRUE(Do("open \"addon-catalogue://source?url=https%3A%2F%2Fa.example%2Fc.json&key=K+/=\"").passed);
    EXPECT_EQ(links,
              (std::vector<std::string>{"addon-catalogue://addon/Main/a.mcaddon",
                                        "addon-catalogue://source?url=https%3A%2F%2Fa.example%2Fc.json&key=K+/="}));
}

TEST(TimedConsoleLogSinkTest, EveryLineCarriesTheProgramsTimeAndItsLevel) {
    // The time is rounded to three decimals and padded to nine characters: 12.3454 becomes 12.345
    // behind three spaces, and 0 becomes 0.000 behind four.
    EXPECT_EQ(TimedConsoleLogSink::Format(12.3454, {LogLevel::Warning, "late"}), "[   12.345] warning: late");
    EXPECT_EQ(TimedConsoleLogSink::Format(0, {LogLevel::Exception, "x"}), "[    0.000] exception: x");
}

}  // namespace
