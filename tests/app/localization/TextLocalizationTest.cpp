/*
 * Checks that a localized text shows the entry for the current language, falls back to English,
 * and fits its height to what it shows. The fixture places texts in a fixed-width panel with a
 * height of 10 to start from, so a height above 10 means a re-fit took place and exactly 10 means
 * none did. Tests set the entries, apply them directly or run a frame so that the component starts
 * listening, and then change the language.
 */
#include <gtest/gtest.h>

#include "app/localization/NowLanguage.h"
#include "app/localization/TextLocalization.h"
#include "engine/core/Exceptions.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRuntime.h"
#include "support/TestHost.h"

using Localization::LanguageCode;

namespace {

class TextLocalizationTest : public ::testing::Test {
protected:
    TextLocalizationTest() {
        // The UI systems are installed only when no event system is current.
        if (!Engine::EventSystem::Current()) _ui = Engine::InstallUiSystems(host.host());
        panel = &host.scene().CreateObject<Engine::RectTransform>("Panel");
        panel->GetTransform<Engine::RectTransform>()->SetSizeDelta({400, 1000});
    }

    // Wrapping at a width of 400 is what turns a long string into several lines; with auto-sizing
    // on, the font is meant to adapt instead of the height.
    Language::TextLocalization& MakeText(const std::string& name, bool autoSize = false) {
        Engine::GameObject& object = panel->CreateChild<Engine::RectTransform>(name);
        object.GetTransform<Engine::RectTransform>()->SetSizeDelta({400, 10});
        auto& text = object.AddComponent<Engine::Text>();
        text.SetWrapping(true);
        text.SetEnableAutoSizing(autoSize);
        return object.AddComponent<Language::TextLocalization>();
    }
    static Engine::Text& TextOf(Language::TextLocalization& l) { return *l.GetComponent<Engine::Text>(); }
    static float HeightOf(Language::TextLocalization& l) {
        return l.gameObject().GetTransform<Engine::RectTransform>()->rect().height;
    }

    Testing::TestHost host;
    // Declared after host and therefore destroyed before it, since it was made from that host.
    std::unique_ptr<Engine::UiRuntime> _ui;
    Engine::GameObject* panel = nullptr;
};

TEST_F(TextLocalizationTest, FallsBackToEnglishFollowsChangesAndRefitsHeight) {
    auto& now = Language::NowLanguage::Instance();
    now.SetLanguage(LanguageCode::Indonesian);
    auto& localized = MakeText("Title");
    const std::string longRussian(400, 'x');
    // Indonesian has no entry here, and English is listed second, so "Short" can only come from
    // the fallback and not from the position in the list.
    localized.SetLocales({{LanguageCode::Russian, longRussian}, {LanguageCode::English, "Short"}});
    localized.SetTextToActualLanguage();
    host.RunFrames(1);
    EXPECT_EQ(TextOf(localized).text(), "Short");
    const float shortHeight = HeightOf(localized);
    EXPECT_GT(shortHeight, 10) << "re-fitted to one line";
    // SetTextToActualLanguage is not called again: after the frame above, the component follows
    // the change by itself.
    now.SetLanguage(LanguageCode::Russian);
    EXPECT_EQ(TextOf(localized).text(), longRussian);
    EXPECT_GT(HeightOf(localized), shortHeight) << "several lines at the same width";
}

TEST_F(TextLocalizationTest, NeitherCurrentNorEnglishKeepsTheTextButStillRefits) {
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Portuguese);
    auto& localized = MakeText("Title");
    TextOf(localized).SetText("as it was");
    // With Portuguese current and only Spanish given, there is neither a match nor a fallback, so
    // the text is left alone while the height still changes.
    localized.SetLocales({{LanguageCode::Spanish, "Hola"}});
    localized.SetTextToActualLanguage();
    EXPECT_EQ(TextOf(localized).text(), "as it was");
    EXPECT_GT(HeightOf(localized), 10);
}

TEST_F(TextLocalizationTest, NewListsReplaceOldOnesAndRepeatsAreRefused) {
    auto& localized = MakeText("Title");
    localized.SetLocales({{LanguageCode::Russian, "a"}, {LanguageCode::English, "b"}});
    localized.SetLocales({{LanguageCode::English, "c"}});
    EXPECT_EQ(localized.Texts().size(), 1u);
    // English comes again as the third entry. The old list is already gone by then and the first
    // two new entries are in, so two remain after the exception.
    EXPECT_THROW(localized.SetLocales(
                     {{LanguageCode::English, "a"}, {LanguageCode::Russian, "b"}, {LanguageCode::English, "c"}}),
                 Engine::ArgumentException);
    EXPECT_EQ(localized.Texts().size(), 2u) << "the entries before the repeat stay";
}

TEST_F(TextLocalizationTest, AutoSizedTextKeepsItsHeight) {
    auto& localized = MakeText("Title", true);
    // The same 400 letters take several lines in the first test, so an unchanged height here is
    // due to auto-sizing.
    localized.SetLocales({{LanguageCode::English, std::string(400, 'x')}});
    localized.SetTextToActualLanguage();
    EXPECT_EQ(HeightOf(localized), 10);
}

TEST_F(TextLocalizationTest, DestroyedComponentsLeaveTheEventAndOthersStillRun) {
    auto& gone = MakeText("Gone");
    auto& kept = MakeText("Kept");
    gone.SetLocales({{LanguageCode::English, "en"}, {LanguageCode::Russian, "ru"}});
    kept.SetLocales({{LanguageCode::English, "en"}, {LanguageCode::Russian, "ru"}});
    host.RunFrames(1);  // both start and subscribe
    host.scene().Destroy(gone.gameObject());
    host.RunFrames(1);
    // The event must pass over the destroyed component and still reach the one subscribed after
    // it.
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Russian);
    EXPECT_EQ(TextOf(kept).text(), "ru");
}

}  // namespace
