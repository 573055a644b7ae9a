/*
 * Follows a user from choosing an instruction kind to the short page, on to the long page and
 * back, and checks which elements each page shows. The templates carry elements whose names encode
 * page, kind and index, so a list of the active children tells at once whether the right ones were
 * chosen and in what order. The filler holds the chosen kind, takes a short page from the pool,
 * fills it and shows it; the short page's button then opens a long page of the same kind. Pages
 * are reused between rounds, so leftovers from an earlier kind would show up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "../../page_framework/PageTestWorld.h"
#include "app/screens/instructions/LongInstructionPageCreator.h"
#include "app/screens/instructions/LongInstructionPool.h"
#include "app/screens/instructions/ShortInstructionFiller.h"
#include "app/screens/instructions/ShortInstructionPageCreator.h"
#include "app/screens/instructions/ShortInstructionPool.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScrollRect.h"

using namespace UI::UIStates;
using Engine::GameObject;
using Engine::RectTransform;
using Strings = std::vector<std::string>;

namespace {

// The order must match the lists array in MakePageTemplate, which is indexed by the same number.
const char* const kKinds[] = {"mcaddon", "mcpack", "mcworld", "mcskins"};

// Element templates named "<page>.<kind>.<n>": two per kind, three for packs, and
// none for the long skins page.
std::size_t ElementCount(const std::string& page, const std::string& kind) {
    // The pack test comes first and applies to both pages, so "long" and "mcpack" also give 3. The
    // unequal counts, down to 0 for the long skins page, make a mix-up of kinds visible and cover
    // an empty list.
    if (kind == "mcpack") return 3;
    if (page == "long" && kind == "mcskins") return 0;
    return 2;
}

// For "short" and "mcpack" this gives short.mcpack.0, short.mcpack.1 and short.mcpack.2. The same
// names build the templates and serve as the expected result.
Strings ElementNames(const std::string& page, const std::string& kind) {
    Strings names;
    for (std::size_t i = 0; i < ElementCount(page, kind); ++i) names.push_back(fmt::format("{}.{}.{}", page, kind, i));
    return names;
}

template <class TPage>
TPage* MakePageTemplate(Engine::Scene& scene, const char* name, const std::string& label) {
    // Builds either page from the same parts and returns the component of the template now held by
    // the scene. The label becomes the first part of the element names and so keeps the two pages'
    // elements apart.
    auto tpl = GameObject::CreateDetached<RectTransform>(name);
    auto& page = tpl->AddComponent<TPage>();
    tpl->AddComponent<Engine::CanvasGroup>();
    tpl->AddComponent<UI::SimplePageAnimator>().animations = PageTests::SlideParameters();
    page.backButton = &tpl->CreateChild<RectTransform>("backButton").AddComponent<Engine::Button>();
    GameObject& scroll = tpl->CreateChild<RectTransform>("textScrollRect");
    page.textScrollRect = &scroll.AddComponent<Engine::ScrollRect>();
    page.textScrollRect->horizontal = false;
    // Unrestricted movement leaves the content where it is put. The test sets it to 400 and later
    // expects exactly that, which a pull back to the bounds would spoil.
    page.textScrollRect->movementType = Engine::ScrollRect::MovementType::Unrestricted;
    page.textScrollRect->content = scroll.CreateChild<RectTransform>("content").GetTransform<RectTransform>();
    // The branch is discarded when TPage is LongInstructionPage, so only the short page needs to
    // have this member.
    if constexpr (std::is_same_v<TPage, ShortInstructionPage>) {
        page.onLongInstructionButton =
            &tpl->CreateChild<RectTransform>("onLongInstructionButton").AddComponent<Engine::Button>();
    }
    // Pointers to the page's four lists in the order of kKinds, so that one index picks both the
    // kind's name and its list.
    std::vector<Engine::Ref<GameObject>>* lists[] = {
        &page.mcaddonContentTemplateElements, &page.mcpackContentTemplateElements, &page.mcworldContentTemplateElements,
        &page.mcskinsContentTemplateElements};
    for (int kind = 0; kind < 4; ++kind) {
        for (const std::string& element : ElementNames(label, kKinds[kind])) {
            // Each element is a scene template of its own and the page only refers to it. A kind
            // with no names leaves its list empty.
            lists[kind]->emplace_back(&scene.AddTemplate(GameObject::CreateDetached<RectTransform>(element)));
        }
    }
    return scene.AddTemplate(std::move(tpl)).GetComponent<TPage>();
}

// Both instruction pages over a simple page "A", with the filler beside the short
// page's pool as in the scene.
struct InstructionWorld : PageTests::PageTestWorld {
    // The scene objects own these components; the world only keeps pointers for the tests.
    ShortInstructionPool* shortPool = nullptr;
    LongInstructionPool* longPool = nullptr;
    ShortInstructionFiller* filler = nullptr;

    InstructionWorld() {
        Engine::Scene& scene = host.scene();
        auto* shortTemplate = MakePageTemplate<ShortInstructionPage>(scene, "ShortInstructionPage", "short");
        auto* longTemplate = MakePageTemplate<LongInstructionPage>(scene, "LongInstructionPage", "long");

        GameObject& shorts = scene.CreateObject("ShortInstruction");
        shortPool = &shorts.AddComponent<ShortInstructionPool>();
        shortPool->canvasPool = canvasPool;
        auto& shortCreator = shorts.AddComponent<ShortInstructionPageCreator>();
        shortCreator.controller = controller;
        shortCreator.pageTemplate = shortTemplate;
        filler = &shorts.AddComponent<ShortInstructionFiller>();

        GameObject& longs = scene.CreateObject("LongInstruction");
        longPool = &longs.AddComponent<LongInstructionPool>();
        longPool->canvasPool = canvasPool;
        auto& longCreator = longs.AddComponent<LongInstructionPageCreator>();
        longCreator.controller = controller;
        longCreator.pageTemplate = longTemplate;

        controller->ShowPageLast(TakeSlide("A"));
        Settle();
    }

    Strings Stack() const { return controller->StackTypeNames(); }
};

// Sends a full press: down, a frame, up, a frame. Without the release the key would still count as
// held when the next round presses it again in the same world.
void PressBackKey(Testing::TestHost& host) {
    Engine::Input::PushKeyDown(Engine::KeyCode::Escape);
    host.RunFrames(1);
    Engine::Input::PushKeyUp(Engine::KeyCode::Escape);
    host.RunFrames(1);
}

// The elements a page shows: the active children of its scroll content.
template <class TPage>
Strings Shown(const TPage& page) {
    Strings names;
    // The children are walked in their order in the content, so comparing the result with
    // ElementNames checks the order as well as the choice.
    for (const auto& child : page.textScrollRect->content->gameObject().children())
        if (child->activeSelf()) names.push_back(child->name());
    return names;
}

// Five rounds go through the four kinds, with "mcpack" both first and last, so that it is also
// filled after other kinds have used the same pages.
TEST(InstructionPagesTest, EachKindFillsBothPagesWithItsOwnElementsAndTheLongPageOpensOnce) {
    InstructionWorld world;
    const std::pair<const char*, const char*> choices[] = {{"mcpack", "SetMcpackInstructionType"},
                                                           {"mcaddon", "SetMcaddonInstructionType"},
                                                           {"mcworld", "SetMcworldInstructionType"},
                                                           {"mcskins", "SetMcskinsInstructionType"},
                                                           {"mcpack", "SetMcpackInstructionType"}};
    ShortInstructionPage* shortPage = nullptr;
    for (const auto& [kind, setter] : choices) {
        // As configuration wires a control: choose the kind, then show the filled page.
        Engine::ActionList onInstructionClick;
        // The calls are bound by method name and run in the order they were added. The setter has
        // to come first, because ShowFilledPage uses the kind the filler holds at that moment.
        onInstructionClick.AddPersistentCall(world.filler, setter);
        onInstructionClick.AddPersistentCall(world.filler, "ShowFilledPage");
        onInstructionClick.Invoke();
        world.Settle();
        ASSERT_EQ(world.Stack(), (Strings{"SlidePage", "ShortInstructionPage"})) << kind;
        auto& page = static_cast<ShortInstructionPage&>(*world.controller->Top());
        if (!shortPage) shortPage = &page;
        EXPECT_EQ(&page, shortPage) << "the short page is reused";
        EXPECT_EQ(Shown(page), ElementNames("short", kind)) << "only this kind's elements, in order";
        RectTransform& content = *page.textScrollRect->content;
        EXPECT_EQ(content.anchoredPosition(), (Engine::Vector2{0, 0})) << "starts at the top: " << kind;
        // This offset serves two checks: it must still be 400 after the long page closes, and it
        // must be back at 0 when the next round reuses the page.
        content.SetAnchoredPosition({0, 400});

        page.onLongInstructionButton->Press();
        // Checked without settling, as the press itself puts the page on the stack. If the reused
        // short page had kept an older subscription to its button, a second long page would appear
        // here.
        ASSERT_EQ(world.Stack(), (Strings{"SlidePage", "ShortInstructionPage", "LongInstructionPage"}))
            << "one long page per press, also on a reused short page: " << kind;
        auto& longPage = static_cast<LongInstructionPage&>(*world.controller->Top());
        EXPECT_EQ(longPage.GetInstructionType(), page.GetInstructionType());
        // For "mcskins" the expected list is empty, so the long page must open without elements
        // and without an error.
        EXPECT_EQ(Shown(longPage), ElementNames("long", kind)) << kind;
        world.Settle();

        longPage.backButton->Press();
        world.Settle();
        EXPECT_EQ(world.Stack(), (Strings{"SlidePage", "ShortInstructionPage"}));
        EXPECT_EQ(Shown(page), ElementNames("short", kind)) << "the short page is unchanged under the long one";
        EXPECT_EQ(content.anchoredPosition(), (Engine::Vector2{0, 400}));

        PressBackKey(world.host);
        world.Settle();
        EXPECT_EQ(world.Stack(), (Strings{"SlidePage"}));
        // Checked after settling, since the page reaches its pool only once its closing animation
        // is done.
        EXPECT_EQ(Shown(page), Strings{}) << "the elements go with the page's return to its pool";
    }
    // One free page in each pool after five rounds means that both pages were reused every time
    // and both came back.
    EXPECT_EQ(world.shortPool->FreeCount(), 1u);
    EXPECT_EQ(world.longPool->FreeCount(), 1u);
}

TEST(InstructionPagesTest, AnUnknownKindIsRefusedAndLeavesNoPageBehind) {
    InstructionWorld world;
    // One value just above the four kinds and one just below, so both ends of the range are
    // covered.
    for (int bad : {4, -1}) {
        world.filler->InstructionType = static_cast<InstructionType>(bad);
        try {
            world.filler->GetFreeWithFillData();
            // Reached only when nothing was thrown. A try block is used instead of EXPECT_THROW
            // because the exception's parameter name and message are checked too.
            ADD_FAILURE() << "kind " << bad << " was accepted";
        } catch (const Engine::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.paramName(), "_instructionType");
            EXPECT_NE(std::string(e.what()).find("Not expected instruction value"), std::string::npos) << e.what();
        }
        EXPECT_EQ(world.Stack(), (Strings{"SlidePage"}));
        // The count stays 1 in both rounds: the second call takes the page that the first one gave
        // back, so a lost page would show as 0.
        EXPECT_EQ(world.shortPool->FreeCount(), 1u) << "the page taken for the bad kind went back";
    }
    ShortInstructionPage& page = world.shortPool->GetFree();
    EXPECT_EQ(page.GetCanvas()->Canvas()->sortingOrder(), 1) << "its canvas went back too";
    // Called on the page directly, the setter stores the value before it refuses it. A caller that
    // catches the exception therefore still reads 7 from the page.
    EXPECT_THROW(page.SetInstructionType(static_cast<InstructionType>(7)), Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(static_cast<int>(page.GetInstructionType()), 7) << "the value is stored";
    EXPECT_EQ(Shown(page), Strings{}) << "and the page shows no element";

    // Through a configured list the error is written to the log and nothing opens.
    Engine::ActionList showInstructions;
    // The filler still holds -1 from the last round of the loop, so this call fails in the same
    // way. The action list catches the exception, so Invoke returns normally and only the log
    // tells of the error.
    showInstructions.AddPersistentCall(world.filler, "ShowFilledPage");
    showInstructions.Invoke();
    EXPECT_TRUE(world.host.log().Contains("Not expected instruction value"));
    EXPECT_EQ(world.Stack(), (Strings{"SlidePage"}));
}

}  // namespace
