/*
 * Checks two language dropdowns, one listing names and one listing flags, against the shared
 * current language. A choice in either goes to NowLanguage, which stores the number of the
 * language and moves the other picker. The fixture builds the pickers in the scene of a test host;
 * the name picker works at once, while the flag picker stays inactive until a test has its sprites
 * ready and switches it on. A frame is run before the selection is compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/localization/LanguageSpriteDropdown.h"
#include "app/localization/LanguageTextDropdown.h"
#include "app/localization/NowLanguage.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Texture.h"
#include "support/TestHost.h"

using Localization::LanguageCode;

namespace {

// Each call makes a sprite over a texture of its own, so the flags can be told apart by identity.
Engine::SpritePtr Flag() { return Engine::Sprite::Create(std::make_shared<Engine::Texture>(8, 8)); }

class LanguagePickerTest : public ::testing::Test {
protected:
    // The object is active while its components are added, so the options are there on return; the
    // first test reads them before it runs a frame.
    Engine::Dropdown& TextPicker() {
        Engine::GameObject& object = host.scene().CreateObject<Engine::RectTransform>("languageDropdown");
        auto& dropdown = object.AddComponent<Engine::Dropdown>();
        object.AddComponent<Language::LanguageTextDropdown>();
        return dropdown;
    }
    // Returns the object still inactive. The caller switches it on, and that is when the options
    // are built or the list is refused.
    Engine::GameObject& SpritePickerObject(std::vector<Localization::LocalizedSprite> sprites) {
        Engine::GameObject& object = host.scene().CreateObject<Engine::RectTransform>("languageFlagsDropdown");
        object.SetActive(false);  // configured before it wakes, as a scene file does
        object.AddComponent<Engine::Dropdown>();
        object.AddComponent<Language::LanguageSpriteDropdown>().dropdownSprites = std::move(sprites);
        return object;
    }
    // The flags are numbered by picker position but listed in another order, Spanish with flags[4]
    // first, so a picker that merely copied the list would be noticed.
    std::vector<Localization::LocalizedSprite> AllFlags() {
        return {{LanguageCode::Spanish, flags[4]},
                {LanguageCode::English, flags[0]},
                {LanguageCode::Portuguese, flags[3]},
                {LanguageCode::Russian, flags[1]},
                {LanguageCode::Indonesian, flags[2]}};
    }

    Testing::TestHost host;
    std::vector<Engine::SpritePtr> flags{Flag(), Flag(), Flag(), Flag(), Flag()};
};

TEST_F(LanguagePickerTest, TextOptionsAreTheOwnNamesInPickerOrderAndTheStoredLanguageIsSelected) {
    // 34 is the number of Spanish, which stands last in the picker and so becomes option 4 below.
    host.settings().SetInt("Language", 34);
    Engine::Dropdown& picker = TextPicker();
    std::vector<std::string> names;
    for (const auto& option : picker.options()) names.push_back(option.text);
    EXPECT_EQ(names, (std::vector<std::string>{"English", "Русский", "Bahasa Indonesia", "Português", "Español"}));
    host.RunFrames(1);
    EXPECT_EQ(picker.value(), 4);
    // A language can have a name here without being offered as an option.
    EXPECT_EQ(Language::LanguageTextDropdown::LanguageName(LanguageCode::Polish), "Polska");
}

TEST_F(LanguagePickerTest, AChoiceInOnePickerSetsTheLanguageAndMovesTheOther) {
    Engine::Dropdown& text = TextPicker();
    Engine::GameObject& spriteObject = SpritePickerObject(AllFlags());
    spriteObject.SetActive(true);
    auto& sprite = *spriteObject.GetComponent<Engine::Dropdown>();
    ASSERT_EQ(sprite.options().size(), 5u);
    EXPECT_EQ(sprite.options()[1].image, flags[1]) << "options follow the picker order, not the list order";
    host.RunFrames(1);

    // The dropdown speaks in positions and the setting in language numbers: option 1 is Russian,
    // stored as 30.
    text.SetValue(1);  // "Русский"
    EXPECT_EQ(Language::NowLanguage::Instance().GetLanguage(), LanguageCode::Russian);
    EXPECT_EQ(host.settings().Find("Language"), std::optional<int>(30));
    EXPECT_EQ(sprite.value(), 1);

    sprite.SetValue(3);  // the other way round
    EXPECT_EQ(Language::NowLanguage::Instance().GetLanguage(), LanguageCode::Portuguese);
    EXPECT_EQ(text.value(), 3);

    // Re-selecting the selected option announces nothing, so nothing is stored.
    host.settings().SetInt("Language", 99);
    text.SetValue(3);
    EXPECT_EQ(host.settings().Find("Language"), std::optional<int>(99));
}

TEST_F(LanguagePickerTest, BadFlagListsAreRefusedWhereTheyGoWrong) {
    auto missingIndonesian = AllFlags();
    // Index 4 in AllFlags() is Indonesian, the third language of the picker order. Options are
    // added in that order, so English and Russian are already in when the gap is met.
    missingIndonesian.erase(missingIndonesian.begin() + 4);
    Engine::GameObject& missing = SpritePickerObject(missingIndonesian);
    missing.SetActive(true);  // the error of a hook goes to the log
    EXPECT_TRUE(host.log().Contains("have none for language 20"));
    EXPECT_EQ(missing.GetComponent<Engine::Dropdown>()->options().size(), 2u) << "English and Russian stay";

    auto twice = AllFlags();
    // A repeat is found before the first option is added, so this picker ends up empty, unlike the
    // one with a gap.
    twice.push_back({LanguageCode::English, flags[0]});
    Engine::GameObject& repeated = SpritePickerObject(twice);
    repeated.SetActive(true);
    EXPECT_TRUE(host.log().Contains("name language 10 twice"));
    EXPECT_TRUE(repeated.GetComponent<Engine::Dropdown>()->options().empty());
}

TEST_F(LanguagePickerTest, ALanguageNoOptionStandsForLeavesThePickerAlone) {
    Engine::Dropdown& picker = TextPicker();
    host.RunFrames(1);
    picker.SetValue(2);
    // NowLanguage accepts French although the pickers do not offer it, so the picker has no
    // position to move to and stays on Indonesian.
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::French);
    EXPECT_EQ(picker.value(), 2);
    EXPECT_EQ(Language::NowLanguage::Instance().GetLanguage(), LanguageCode::French) << "not overwritten by a picker";
}

TEST_F(LanguagePickerTest, ADestroyedPickerIsNoLongerCalled) {
    Engine::Dropdown& picker = TextPicker();
    host.RunFrames(1);
    // The frame after Destroy lets the removal finish before the language changes; the picker
    // reference must not be used from here on.
    host.scene().Destroy(picker.gameObject());
    host.RunFrames(1);
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Spanish);  // would reach a freed picker
    EXPECT_EQ(Language::NowLanguage::Instance().GetLanguage(), LanguageCode::Spanish);
}

}  // namespace
