/*
 * Opens the privacy policy over a simple page and leaves it by either button or by the back key,
 * checking the page stack, the button events and the scroll position on each visit. The fixture
 * hands a page template to the scene and gives the pool and the creator the canvas pool and
 * controller they work with. Invoking the click list calls the pool, and the page then shows up on
 * the controller's stack. Settle runs after an opening and after a closing, so that the next check
 * or visit meets a page at rest.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../../page_framework/PageTestWorld.h"
#include "app/screens/privacy_policy/PrivacyPolicyCreator.h"
#include "app/screens/privacy_policy/PrivacyPolicyPool.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScrollRect.h"

using namespace UI::UIStates;
using Engine::GameObject;
using Engine::RectTransform;
using Strings = std::vector<std::string>;
using Tally = std::map<std::string, int>;

namespace {

// The policy page over a simple page "A", opened the way the main menu's
// privacy-policy event list opens it.
struct PolicyWorld : PageTests::PageTestWorld {
    PrivacyPolicyPool* pool = nullptr;
    Engine::ActionList onPrivacyPolicyClick;

    PolicyWorld() {
        auto tpl = GameObject::CreateDetached<RectTransform>("PrivacyPolicyPage");
        auto& page = tpl->AddComponent<PrivacyPolicyPage>();
        tpl->AddComponent<Engine::CanvasGroup>();
        tpl->AddComponent<UI::SimplePageAnimator>().animations = PageTests::SlideParameters();
        page.backButton = &tpl->CreateChild<RectTransform>("backButton").AddComponent<Engine::Button>();
        page.understandButton = &tpl->CreateChild<RectTransform>("understandButton").AddComponent<Engine::Button>();
        GameObject& scroll = tpl->CreateChild<RectTransform>("textScrollRect");
        page.textScrollRect = &scroll.AddComponent<Engine::ScrollRect>();
        page.textScrollRect->horizontal = false;
        page.textScrollRect->content = scroll.CreateChild<RectTransform>("content").GetTransform<RectTransform>();
        // The scene takes the template over, so tpl is empty from here on and the page is reached
        // through the pointer found on the scene's object.
        auto* pageTemplate = host.scene().AddTemplate(std::move(tpl)).GetComponent<PrivacyPolicyPage>();

        GameObject& policies = host.scene().CreateObject("PrivacyPolicy");
        pool = &policies.AddComponent<PrivacyPolicyPool>();
        pool->canvasPool = canvasPool;
        auto& creator = policies.AddComponent<PrivacyPolicyCreator>();
        creator.controller = controller;
        creator.pageTemplate = pageTemplate;
        // The method is bound by its name as text, so renaming ShowFree means changing this string
        // as well.
        onPrivacyPolicyClick.AddPersistentCall(pool, "ShowFree");

        controller->ShowPageLast(TakeSlide("A"));
        Settle();
    }
};

TEST(PrivacyPolicyPageTest, EachWayOutClosesThePageAndTheNextVisitStartsAtTheTop) {
    PolicyWorld world;
    PrivacyPolicyPage* first = nullptr;
    for (const std::string way : {"backButton", "understandButton", "back key"}) {
        world.onPrivacyPolicyClick.Invoke();
        world.Settle();
        ASSERT_EQ(world.controller->StackTypeNames(), (Strings{"SlidePage", "PrivacyPolicyPage"})) << way;
        auto& page = static_cast<PrivacyPolicyPage&>(*world.controller->Top());
        // The first visit's page is remembered, so that later passes can tell a reused page from a
        // new one by its address.
        if (!first) first = &page;
        EXPECT_EQ(&page, first) << "one page, reused";
        RectTransform& content = *page.textScrollRect->content;
        EXPECT_EQ(content.anchoredPosition(), (Engine::Vector2{0, 0})) << "the policy starts at the top: " << way;
        Tally tally;
        page.OnBackButtonClick.SubscribeUnbound([&tally] { ++tally["backButton"]; });
        page.OnUnderstandButtonClick.SubscribeUnbound([&tally] { ++tally["understandButton"]; });

        // Leaves the content 900 units from its start, so the next pass finds {0, 0} only if the
        // page was put back in between.
        content.SetAnchoredPosition({0, 900});  // read down the policy
        if (way == "backButton") page.backButton->Press();
        if (way == "understandButton") page.understandButton->Press();
        if (way == "back key") {
            Engine::Input::PushKeyDown(Engine::KeyCode::Escape);
            // The pushed key takes effect in a frame, while a button's Press above has closed the
            // page by the time it returns.
            world.host.RunFrames(1);
        }
        EXPECT_EQ(world.controller->StackTypeNames(), (Strings{"SlidePage"})) << way;
        // The back key raises neither button's event, so its tally stays empty; a button counts
        // once, under its own name.
        EXPECT_EQ(tally, way == "back key" ? Tally{} : (Tally{{way, 1}})) << way;
        world.Settle();
        EXPECT_TRUE(world.controller->Top()->gameObject().activeSelf()) << "the page beneath is shown again";
        EXPECT_EQ(world.pool->FreeCount(), 1u);
    }
}

}  // namespace
