/*
 * Drives a link router against a page controller and a message box, and checks where each link
 * ends: at the add-on handler, at the source handler, or in a message on top of the page stack.
 * The shared world shows one slide page and installs handlers that record what they accept. A case
 * calls Open, lets the animations settle, then compares the records, the stack and the text of the
 * box. The last case covers the queue that holds links back while a ready check says no.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "../page_framework/PageTestWorld.h"
#include "app/links/LinkRouter.h"
#include "app/localization/NowLanguage.h"
#include "app/screens/dialogs/MessageBoxCreator.h"
#include "app/screens/dialogs/MessageBoxPool.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using Engine::GameObject;
using Engine::RectTransform;
using Links::LinkRouter;
using Links::LinkText;
using UI::UIStates::MessageBox;

namespace {

// A page "A" on the stack and the message box as the scene builds it; the router's
// handlers know the add-ons of one source, Main.
struct RouterWorld : PageTests::PageTestWorld {
    LinkRouter router;
    // Accepted add-ons as "source/file", in the order they were opened; a call that returns false
    // or throws leaves no entry.
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> sources;
    std::map<std::string, std::set<std::string>> known{{"Main", {"castle.mcaddon", "vehicles.mcaddon"}}};

    RouterWorld() {
        Engine::Scene& scene = host.scene();
        auto tpl = GameObject::CreateDetached<RectTransform>("MessageBox");
        auto& message = tpl->AddComponent<MessageBox>();
        tpl->AddComponent<Engine::CanvasGroup>();
        tpl->AddComponent<UI::OverlayPageAnimator>().animations = PageTests::FadeParameters();
        GameObject& scroll = tpl->CreateChild<RectTransform>("textScrollRect");
        auto& scrollRect = scroll.AddComponent<Engine::ScrollRect>();
        GameObject& content = scroll.CreateChild<RectTransform>("content");
        scrollRect.content = content.GetTransform<RectTransform>();
        message.textScrollRect = &scrollRect;
        GameObject& text = content.CreateChild<RectTransform>("text");
        // Text and TextLocalization sit on one object, and Message() relies on that: it goes from
        // box->text to the Text beside it.
        text.AddComponent<Engine::Text>();
        message.text = &text.AddComponent<Language::TextLocalization>();
        message.okButton = &tpl->CreateChild<RectTransform>("okButton").AddComponent<Engine::Button>();
        // The template is moved into the scene here, so the pointer the creator needs is taken
        // from the object AddTemplate returns, not from tpl.
        auto* messageTemplate = scene.AddTemplate(std::move(tpl)).GetComponent<MessageBox>();
        GameObject& boxes = scene.CreateObject("Messages");
        boxes.AddComponent<UI::UIStates::MessageBoxPool>().canvasPool = canvasPool;
        auto& creator = boxes.AddComponent<UI::UIStates::MessageBoxCreator>();
        creator.controller = controller;
        creator.pageTemplate = messageTemplate;

        // The page is shown and settled before a link is opened, so the stack starts as one
        // SlidePage and a message makes it two entries.
        controller->ShowPageLast(TakeSlide("A"));
        Settle();

        // Gives the three outcomes a handler can have. "Main" with "castle.mcaddon" is recorded
        // and returns true, "Elsewhere" has no entry in known and returns false, and
        // "throws.mcaddon" throws before the lookup, whatever its source. Both handlers hold this,
        // so the world has to stay where it was built.
        router.SetAddonHandler([this](const std::string& source, const std::string& file) {
            if (file == "throws.mcaddon") throw std::runtime_error("the page could not be filled");
            const auto it = known.find(source);
            if (it == known.end() || !it->second.count(file)) return false;
            opened.push_back(source + "/" + file);
            return true;
        });
        router.SetSourceHandler(
            [this](const std::string& url, const std::string& key) { sources.emplace_back(url, key); });
    }

    // The message the box on top shows, or "" when the top is not a message box.
    std::string Message() const {
        // The cast gives null both for a null top and for a page of another type, so either one
        // reads as "no message".
        auto* box = dynamic_cast<MessageBox*>(controller->Top());
        if (!box) return "";
        return box->text->GetComponent<Engine::Text>()->text();
    }
    // Takes the first entry of the list whatever language is current, so it matches Message() only
    // while the box shows the language of that entry.
    std::string Expected(LinkText text) const { return Links::LinkTexts::All(text).front().Item; }
    // Settling lets the hide animation finish, so the next link starts with the page alone on the
    // stack.
    void CloseMessage() {
        controller->HideLastState();
        Settle();
    }
};

// Goes into the links unescaped, with its "/" and "=", and has to reach the source handler
// unchanged.
const std::string kRouterTestKey = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";

TEST(LinkRouterTest, BadAndHostileLinksEndInTheMessageAndOpenNothing) {
    RouterWorld world;
    Testing::LogCapture log;
    struct LinkCase {
        std::string link;
        LinkText message;
    };
    // Refused stands for links whose form or target is rejected, UnknownAddon for well-formed
    // links whose add-on the handler denies. Percent escapes count by what they decode to:
    // "%2E%2E%2F" is "../", "%00" is a zero byte, and "%zz" is no escape at all because z is not a
    // hex digit.
    const LinkCase cases[] = {
        {"https://mods.example/addon/Main/castle.mcaddon", LinkText::Refused},
        {"javascript:alert(1)", LinkText::Refused},
        {"", LinkText::Refused},
        {"addon-catalogue://addon/Main/" + std::string(5000, 'a') + ".mcaddon", LinkText::Refused},
        {"addon-catalogue://addon/Main/%2E%2E%2F%2E%2E%2Fsettings.json", LinkText::Refused},
        {"addon-catalogue://addon/Main/../castle.mcaddon", LinkText::Refused},
        {"addon-catalogue://addon/Main/castle%00.mcaddon", LinkText::Refused},
        {"addon-catalogue://addon/Main/castle%zz.mcaddon", LinkText::Refused},
        {"addon-catalogue://addon/Main/%C0%AFcastle.mcaddon", LinkText::Refused},  // an overlong "/"
        {"addon-catalogue://addon/Main/castle.mcaddon#x", LinkText::Refused},
        {"addon-catalogue://source?url=file%3A%2F%2F%2Fetc%2Fpasswd&key=" + kRouterTestKey, LinkText::Refused},
        {"addon-catalogue://source?url=https%3A%2F%2Fa.example%2Fc.json&key=not-a-key", LinkText::Refused},
        {"addon-catalogue://addon/Elsewhere/castle.mcaddon", LinkText::UnknownAddon},
        {"addon-catalogue://addon/Main/none.mcaddon", LinkText::UnknownAddon},
        // Markup in a name is never shown: the message repeats nothing of the link.
        {"addon-catalogue://addon/Main/%3Clink%3D%22evil%22%3Ex.mcaddon", LinkText::UnknownAddon},
        // A target that fails on the way is a link that could not be opened.
        {"addon-catalogue://addon/Main/throws.mcaddon", LinkText::Refused},
    };
    for (const LinkCase& c : cases) {
        // Cut to 100 characters because one of the links carries a name of 5000 letters.
        SCOPED_TRACE(c.link.substr(0, 100));
        world.router.Open(c.link);
        world.Settle();
        // Exactly one box may lie over the page; a box left from the previous link would show up
        // here as a third entry.
        EXPECT_EQ(world.controller->StackTypeNames(), (std::vector<std::string>{"SlidePage", "MessageBox"}));
        EXPECT_EQ(world.Message(), world.Expected(c.message));
        world.CloseMessage();
    }
    // Nothing clears these lists during the loop, so one check at the end covers all the links.
    EXPECT_TRUE(world.opened.empty());
    EXPECT_TRUE(world.sources.empty());
    // The log keeps the detail that the box leaves out: the reason for refusing the overlong link,
    // the name of the unknown add-on and the text of the thrown exception.
    EXPECT_TRUE(log->Contains("a link was refused: This link cannot be opened: it is too long."));
    EXPECT_TRUE(log->Contains("the add-on none.mcaddon of Main, which the catalogue does not have"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "the page could not be filled"));
}

TEST(LinkRouterTest, GoodLinksGoToTheirHandlersWithNoMessage) {
    RouterWorld world;
    world.router.Open("addon-catalogue://addon/Main/castle.mcaddon");
    // The scheme is written in another letter case and "%2E" stands for the dot, yet the handler
    // must get plain "vehicles.mcaddon".
    world.router.Open("Addon-Catalogue://addon/Main/vehicles%2Emcaddon");
    world.router.Open("addon-catalogue://source?url=https%3A%2F%2Fmods.example%2Fc%2Fcatalogue.json&key=" +
                      kRouterTestKey);
    world.Settle();
    EXPECT_EQ(world.opened, (std::vector<std::string>{"Main/castle.mcaddon", "Main/vehicles.mcaddon"}));
    EXPECT_EQ(
        world.sources,
        (std::vector<std::pair<std::string, std::string>>{{"https://mods.example/c/catalogue.json", kRouterTestKey}}));
    // No box was pushed, so the page is still alone on the stack.
    EXPECT_EQ(world.controller->StackTypeNames(), std::vector<std::string>{"SlidePage"});

    // With no source handler, a source link says that sources are not added.
    world.router.SetSourceHandler({});
    world.router.Open("addon-catalogue://source?url=https%3A%2F%2Fmods.example%2Fc%2Fcatalogue.json&key=" +
                      kRouterTestKey);
    world.Settle();
    EXPECT_EQ(world.Message(), world.Expected(LinkText::NoSources));
}

TEST(LinkRouterTest, TheMessageIsInTheCurrentLanguage) {
    RouterWorld world;
    for (const auto& text : {LinkText::Refused, LinkText::UnknownAddon, LinkText::NoSources}) {
        std::set<Localization::LanguageCode> languages;
        // The set folds repeated codes together, so a language listed twice in place of another
        // makes the count fall short.
        for (const auto& item : Links::LinkTexts::All(text)) languages.insert(item.Language);
        EXPECT_EQ(languages.size(), Language::NowLanguage::Instance().PossibleLanguages().size());
    }
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::Russian);
    world.router.Open("addon-catalogue://addon/Main/none.mcaddon");
    world.Settle();
    // Written out in full because Expected() would give the first entry of the list, not the one
    // for the current language.
    EXPECT_EQ(world.Message(),
              "Дополнения из этой ссылки нет в каталоге. Возможно, его удалили, или оно из каталога, "
              "который вы не добавили.");
    Language::NowLanguage::Instance().SetLanguage(Localization::LanguageCode::English);
}

TEST(LinkRouterTest, LinksWaitInOrderUntilTheProgramIsReadyAndTheirNumberIsBounded) {
    RouterWorld world;
    bool ready = false;
    // The check reads ready by reference, so changing the variable changes the answer at the
    // router's next call.
    world.router.SetReadyCheck([&] { return ready; });
    world.router.Open("addon-catalogue://addon/Main/castle.mcaddon");
    world.router.Open("addon-catalogue://addon/Main/vehicles.mcaddon");
    // Asking for the waiting links while the check still says no must leave both of them queued.
    world.router.OpenWaiting();
    EXPECT_TRUE(world.opened.empty());
    EXPECT_EQ(world.router.WaitingCount(), 2u);

    ready = true;
    world.router.OpenWaiting();
    EXPECT_EQ(world.opened, (std::vector<std::string>{"Main/castle.mcaddon", "Main/vehicles.mcaddon"}));
    EXPECT_EQ(world.router.WaitingCount(), 0u);

    ready = false;
    // Capturing starts only now, so the warning count below belongs to the overfilled queue alone.
    Testing::LogCapture log;
    // Three links more than the queue holds: the count stops at kMostWaiting and each of the three
    // surplus links logs one warning. The add-on "x" is unknown, which does not matter because no
    // link is opened here.
    for (std::size_t i = 0; i < LinkRouter::kMostWaiting + 3; ++i) world.router.Open("addon-catalogue://addon/Main/x");
    EXPECT_EQ(world.router.WaitingCount(), LinkRouter::kMostWaiting);
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 3u);
    world.router.Clear();
    EXPECT_EQ(world.router.WaitingCount(), 0u);
}

}  // namespace
