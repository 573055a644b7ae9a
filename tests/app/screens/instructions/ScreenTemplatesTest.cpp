/*
 * Loads the real draft templates through the scene loader and opens each screen in turn, comparing
 * the texts on screen with those in the content files. DraftScene copies the needed assets to a
 * temporary data folder, writes a small scene around the templates and starts it with the short
 * instruction page. The single test then walks through the instruction pages, the privacy policy,
 * the message box and the dialogue box on one controller, so each part must leave the stack as it
 * found it. The log must hold no error at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ads/RegisterAdsComponents.h"
#include "app/localization/NowLanguage.h"
#include "app/localization/RegisterLocalizationComponents.h"
#include "app/page_framework/RegisterPageFrameworkComponents.h"
#include "app/page_framework/UIPagesController.h"
#include "app/screens/RegisterMoreScreenComponents.h"
#include "app/screens/dialogs/DialogueBoxPool.h"
#include "app/screens/dialogs/MessageBoxPool.h"
#include "app/screens/instructions/LongInstructionPage.h"
#include "app/screens/instructions/ShortInstructionFiller.h"
#include "app/screens/privacy_policy/PrivacyPolicyPool.h"
#include "app/ui_utils/RegisterUiUtilsComponents.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRuntime.h"
#include "support/TestHost.h"

using namespace UI::UIStates;
using Strings = std::vector<std::string>;

namespace {

namespace fs = std::filesystem;

// AC_SOURCE_DIR comes from the build, so the assets and content are read from the source tree
// whatever the working directory is.
const fs::path kSource(AC_SOURCE_DIR);
const fs::path kTemplatesFolder = kSource / "app/screens/content";

// Parsing throws on a missing or malformed file, so a broken content file ends the test at once
// and is not taken for an empty one.
nlohmann::json ReadContent(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The draft templates of the five screens and their pool objects, loaded as the
// bundled scene loads them, with the short instructions as the start page.
struct DraftScene {
    // The host is declared first and so destroyed last, after the UI systems and the registry that
    // were set up on top of it.
    Testing::TestHost host;
    std::unique_ptr<Engine::UiRuntime> ui;
    Engine::ComponentRegistry registry;
    UI::UIPagesController* controller = nullptr;

    DraftScene() {
        // The UI systems are installed only if no event system exists yet; otherwise ui stays null
        // and the present one is used.
        if (!Engine::EventSystem::Current()) ui = Engine::InstallUiSystems(host.host());
        // The component types have to be registered before the loader runs, because the scene text
        // names them only by strings.
        Engine::RegisterEngineComponents(registry);
        UI::RegisterPageFrameworkComponents(registry);
        Language::RegisterLocalizationComponents(registry);
        RegisterMoreScreenComponents(registry);
        // The pages keep the banner strip free.
        ::RegisterUiUtilsComponents(registry);
        App::RegisterAdsComponents(registry);  // the panels carry box colliders and their fitters

        const fs::path assets = host.dataFolder() / "assets";
        // Both folders must exist first, as fs::copy creates only the last level of its target.
        // Called without the recursive option, it takes just the files lying directly in each
        // source folder.
        fs::create_directories(assets / "pictures");
        fs::copy(kSource / "assets/animations", assets / "animations");
        fs::copy(kSource / "assets/pictures/ui", assets / "pictures/ui");
        fs::copy(kSource / "assets/pictures/flags", assets / "pictures/flags");
        fs::copy(kSource / "assets/pictures/instructions", assets / "pictures/instructions");
        // The file is stored under the name that the scene's include entry uses, and the two must
        // stay the same.
        fs::copy_file(fs::path(AC_SOURCE_DIR) / "assets/pages/screens_templates.json",
                      assets / "screen_templates.json");

        // The scene has three root objects: the canvas pool with its creator, the controller, and
        // "Pages", whose children come from the content folder. The controller names its start
        // page by the path "Pages/ShortInstruction", so that child must exist in
        // screen_objects.json.
        nlohmann::json scene = {
            {"include", {"screen_templates.json"}},
            {"objects",
             {{{"name", "PageCanvases"},
               {"transform", nlohmann::json::object()},
               {"components",
                {{{"type", "CanvasPool"}}, {{"type", "CanvasCreator"}, {"canvasTemplate", "PageCanvas"}}}}},
              {{"name", "UIPagesController"},
               {"transform", nlohmann::json::object()},
               {"components", {{{"type", "UIPagesController"}, {"startPageFiller", "Pages/ShortInstruction"}}}}},
              {{"name", "Pages"},
               {"transform", nlohmann::json::object()},
               {"children", ReadContent(kTemplatesFolder / "screen_objects.json").at("PagesChildren")}}}},
            {"templates",
             {{{"name", "PageCanvas"},
               {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
               {"components", {{{"type", "Canvas"}}, {{"type", "CanvasForPage"}}}}}}}};
        Engine::SceneLoader loader(host.scene(), assets, registry);
        loader.LoadText("scene.json", scene.dump());
        controller = host.scene().Find("UIPagesController")->GetComponent<UI::UIPagesController>();
        // One frame lets the scene start, and half a second more lets the start page finish its
        // opening animation. The test waits the same time after each later change of page.
        host.RunFrames(1);
        host.Advance(0.5);
    }

    template <class T>
    T& Top() const {
        // The cast gives null for an empty stack as well as for another type of page. Throwing
        // then stops the test with a clear message, so callers can use the reference without a
        // check.
        auto* page = dynamic_cast<T*>(controller->Top());
        if (!page) throw std::runtime_error("the top page is not the expected one");
        return *page;
    }

    // Releases the key before waiting, so that two calls in a row count as two separate presses.
    void BackKey() {
        Engine::Input::PushKeyDown(Engine::KeyCode::Escape);
        host.RunFrames(1);
        Engine::Input::PushKeyUp(Engine::KeyCode::Escape);
        host.Advance(0.5);
    }
};

// The English texts of a page's elements, in order; picture elements have none.
template <class TPage>
Strings ShownTexts(const TPage& page) {
    Strings texts;
    for (const auto& child : page.textScrollRect->content->gameObject().children()) {
        if (!child->activeSelf()) continue;
        // TPage makes the type of child dependent, so the template keyword is needed for the
        // compiler to read the angle brackets as template arguments.
        if (auto* text = child->template GetComponent<Engine::Text>()) texts.push_back(text->text());
    }
    return texts;
}

// The English texts the element list names for a kind and a page.
Strings ListedTexts(const std::string& kind, const std::string& page) {
    Strings texts;
    const nlohmann::json elements = ReadContent(kTemplatesFolder / "instructions/elements.json");
    for (const auto& element : elements.at(kind).at(page)) {
        // The first record of each text file is taken as the English one, so the files must list
        // English first. Elements without "texts" are skipped, just as ShownTexts skips objects
        // without a text component.
        if (element.contains("texts"))
            texts.push_back(ReadContent(kTemplatesFolder / element.at("texts").get<std::string>())[0].at("Item"));
    }
    return texts;
}

TEST(ScreenTemplatesTest, EveryScreenOpensFromTheDraftTemplatesWithItsTexts) {
    DraftScene scene;
    // The start page is there without any press, which shows that the controller found its filler
    // in the loaded scene. Its kind is the filler's initial one, expected to be "mcaddon".
    ASSERT_EQ(scene.controller->StackTypeNames(), Strings{"ShortInstructionPage"});
    auto& shortPage = scene.Top<ShortInstructionPage>();
    EXPECT_EQ(ShownTexts(shortPage), ListedTexts("mcaddon", "short"));

    shortPage.onLongInstructionButton->Press();
    scene.host.Advance(0.5);
    EXPECT_EQ(ShownTexts(scene.Top<LongInstructionPage>()), ListedTexts("mcaddon", "long"));
    scene.Top<LongInstructionPage>().backButton->Press();
    scene.host.Advance(0.5);

    // This is the same object that supplied the start page, so changing its kind affects the pages
    // it fills from now on and not the one already open.
    auto* filler = scene.host.scene().Find("Pages/ShortInstruction")->GetComponent<ShortInstructionFiller>();
    for (const char* kind : {"mcpack", "mcworld", "mcskins"}) {
        // Turns the name into the enum value: "mcpack" is 1, "mcworld" is 2 and "mcskins" falls
        // through to 3. The kind "mcaddon" is left out because the start page has covered it.
        filler->InstructionType = static_cast<InstructionType>(std::string(kind) == "mcpack"    ? 1
                                                               : std::string(kind) == "mcworld" ? 2
                                                                                                : 3);
        filler->ShowFilledPage();
        scene.host.Advance(0.5);
        EXPECT_EQ(ShownTexts(scene.Top<ShortInstructionPage>()), ListedTexts(kind, "short")) << kind;
        scene.Top<ShortInstructionPage>().onLongInstructionButton->Press();
        scene.host.Advance(0.5);
        EXPECT_EQ(ShownTexts(scene.Top<LongInstructionPage>()), ListedTexts(kind, "long")) << kind;
        // The first press closes the long page and the second the short page of this kind. The
        // start page stays at the bottom of the stack, which the check after the loop confirms.
        scene.BackKey();
        scene.BackKey();
    }
    ASSERT_EQ(scene.controller->StackTypeNames(), Strings{"ShortInstructionPage"});

    Engine::ActionList onPrivacyPolicyClick;
    // The pool's method is bound by name, in the way a button in the scene would call it, so this
    // also shows that "ShowFree" can be found by that name.
    onPrivacyPolicyClick.AddPersistentCall(
        scene.host.scene().Find("Pages/PrivacyPolicy")->GetComponent<PrivacyPolicyPool>(), "ShowFree");
    onPrivacyPolicyClick.Invoke();
    scene.host.Advance(0.5);
    auto& policy = scene.Top<PrivacyPolicyPage>();
    const Strings policyText = ShownTexts(policy);
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(policyText.size(), 1u);
    EXPECT_TRUE(policyText[0].starts_with("Last updated: ")) << policyText[0].substr(0, 40);
    EXPECT_GT(policy.textScrollRect->content->rect().height, policy.textScrollRect->viewRect()->rect().height)
        << "the policy is longer than its view, so it scrolls";
    policy.understandButton->Press();
    scene.host.Advance(0.5);

    MessageBox& message = UI::BasePool<MessageBox>::Instance->GetFree();
    // The text is set while the box is still hidden, and the check after showing it proves that
    // the opening does not replace it with the template's own text.
    message.Text()->SetLocales({{Localization::LanguageCode::English, "1.20 - 1.21"}});
    message.Text()->SetTextToActualLanguage();
    message.ShowWithPagesController();
    scene.host.Advance(0.5);
    EXPECT_EQ(message.Text()->GetComponent<Engine::Text>()->text(), "1.20 - 1.21");
    message.okButton->Press();
    scene.host.Advance(0.5);

    DialogueBox& dialogue = UI::BasePool<DialogueBox>::Instance->GetFree();
    dialogue.ShowWithPagesController();
    scene.host.Advance(0.5);
    // The whole stack is compared, so this also proves that the policy page and the message box
    // were really closed before.
    EXPECT_EQ(scene.controller->StackTypeNames(), (Strings{"ShortInstructionPage", "DialogueBox"}));
    dialogue.noButton->Press();
    scene.host.Advance(0.5);
    EXPECT_EQ(scene.controller->StackTypeNames(), Strings{"ShortInstructionPage"});
    // Errors thrown inside an action list end up in the log and do not reach the test, so this
    // count catches failures from loading and from every step above that no other check would
    // notice.
    EXPECT_EQ(scene.host.log().Count(Engine::LogLevel::Error), 0u);
}

}  // namespace
