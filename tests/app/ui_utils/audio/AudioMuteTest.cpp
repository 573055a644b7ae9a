/*
 * Follows the mute setting from its stored number through the master volume to the switch, its
 * icon, its caption and the tap sound. AudioMuteChanger is the centre: it takes the stored value,
 * applies it to the listener, writes it back and tells its subscribers. The toggle both drives it
 * and follows it, while the icon and caption only follow. A stored value has to be in the settings
 * before the changer is first used, because it is read just once. The listener's volume and
 * backend are static state, so the tests put them back when they finish.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/localization/NowLanguage.h"
#include "app/localization/TextLocalization.h"
#include "app/ui_utils/audio/AudioMuteChanger.h"
#include "app/ui_utils/audio/AudioToggleButton.h"
#include "app/ui_utils/audio/OnAudioMuteSpriteChanger.h"
#include "app/ui_utils/audio/OnAudioMuteTextChanger.h"
#include "app/ui_utils/audio/SoundPlayerOnTap.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture.h"
#include "engine/ui/Toggle.h"
#include "support/TestHost.h"

using Audio::AudioMuteChanger;
using Localization::LanguageCode;

namespace {

// Stands in for the sound device: it counts the sounds that reach it and keeps the last master
// volume it was given.
class CountingBackend final : public Engine::AudioBackend {
public:
    void Play(const Engine::AudioClip&, float) override { ++played; }
    void SetMasterVolume(float volume) override { master = volume; }
    void StopAll() override {}
    int played = 0;
    // Below the range of real volumes, so a backend that was never given a volume can't pass for a
    // muted one.
    float master = -1;
};

Engine::SpritePtr Picture() { return Engine::Sprite::Create(std::make_shared<Engine::Texture>(8, 8)); }

class AudioMuteTest : public ::testing::Test {
protected:
    // The backends are locals of the tests, so the listener must not keep pointing at one; the
    // volume goes back to 1 because a test may end muted.
    ~AudioMuteTest() override {
        Engine::AudioListener::SetBackend(nullptr);
        Engine::AudioListener::SetVolume(1);
    }

    // The sound switch of the main menu: a toggle, its icon and its caption.
    struct Switch {
        Engine::Toggle* toggle;
        Engine::Image* icon;
        Engine::Text* caption;
    };
    // Builds the switch from its parts and returns pointers into the scene, which are good only
    // until the toggle's object is destroyed.
    Switch MakeSwitch() {
        Engine::GameObject& root = host.scene().CreateObject<Engine::RectTransform>("soundToggle");
        auto& toggle = root.AddComponent<Engine::Toggle>();
        root.AddComponent<Audio::AudioToggleButton>();
        Engine::GameObject& iconObject = root.CreateChild<Engine::RectTransform>("Icon");
        auto& icon = iconObject.AddComponent<Engine::Image>();
        auto& sprites = iconObject.AddComponent<Audio::OnAudioMuteSpriteChanger>();
        sprites.volumeOn = on;
        sprites.volumeOff = off;
        Engine::GameObject& captionObject = root.CreateChild<Engine::RectTransform>("Caption");
        auto& caption = captionObject.AddComponent<Engine::Text>();
        captionObject.AddComponent<Language::TextLocalization>();
        auto& texts = captionObject.AddComponent<Audio::OnAudioMuteTextChanger>();
        texts.volumeOn = {{LanguageCode::English, "Sound on"}, {LanguageCode::Russian, "Звук включён"}};
        texts.volumeOff = {{LanguageCode::English, "Sound off"}, {LanguageCode::Russian, "Звук выключен"}};
        // The components are fully set up before this frame runs, so they show the current mute
        // state by the time the switch is returned.
        host.RunFrames(1);
        return {&toggle, &icon, &caption};
    }

    Testing::TestHost host;
    Engine::SpritePtr on = Picture();
    // A second picture of its own, so that comparing sprites tells on from off.
    Engine::SpritePtr off = Picture();
};

TEST(AudioMuteChangerTest, TheStoredChoiceIsReadOnceAndWrittenBackAsZeroOrOne) {
    struct Case {
        std::optional<int> stored;
        bool muted;
    };
    // Only a stored 1 means muted. Nothing stored, 0, 2 and -1 all mean sound on.
    for (const Case& c : std::vector<Case>{{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}}) {
        // Each case gets its own host, so the changer reads the setting afresh and does not keep
        // the previous case's answer.
        Testing::TestHost fresh;
        if (c.stored) fresh.settings().SetInt("IsMute", *c.stored);
        auto& changer = AudioMuteChanger::Instance();
        // Used only in the failure messages, where -99 marks the case with nothing stored.
        const int stored = c.stored.value_or(-99);
        EXPECT_EQ(changer.IsMute(), c.muted) << "stored " << stored;
        EXPECT_FLOAT_EQ(Engine::AudioListener::volume(), c.muted ? 0.0f : 1.0f) << "stored " << stored;
        // The value is normalised in the settings too: a stored 2 comes back as 0, and a missing
        // one is written as 0.
        EXPECT_EQ(fresh.settings().Find("IsMute"), std::optional<int>(c.muted ? 1 : 0)) << "stored " << stored;
    }
    // This test has no fixture to restore the volume, and its cases may leave it at 0.
    Engine::AudioListener::SetVolume(1);
}

TEST_F(AudioMuteTest, EveryWriteIsAppliedStoredAndAnnouncedEvenTheCurrentValue) {
    CountingBackend backend;
    Engine::AudioListener::SetBackend(&backend);
    auto& changer = AudioMuteChanger::Instance();
    std::vector<bool> heard;
    // The subscription is kept in a variable so that it lasts through all three writes below.
    Engine::Subscription sub = changer.ListenOnVolumeChange([&](bool isMute) {
        // Handlers run after the volume is set and the value stored.
        EXPECT_EQ(Engine::AudioListener::volume() == 0.0f, isMute);
        EXPECT_EQ(host.settings().Find("IsMute"), std::optional<int>(isMute ? 1 : 0));
        heard.push_back(isMute);
    });
    changer.SetIsMute(true);
    EXPECT_FLOAT_EQ(backend.master, 0.0f) << "the master volume reaches the sound device";
    // Writing the value it already has is announced again, which is why two trues come first in
    // the list of what was heard.
    changer.SetIsMute(true);
    changer.SetIsMute(false);
    EXPECT_FLOAT_EQ(backend.master, 1.0f);
    EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
}

TEST_F(AudioMuteTest, AStoredMuteShowsTheMutedSwitchAndTheToggleDrivesEverything) {
    // Stored before MakeSwitch, since the changer is first used while the switch is being built.
    host.settings().SetInt("IsMute", 1);
    Switch sw = MakeSwitch();
    EXPECT_TRUE(sw.toggle->isOn());
    EXPECT_EQ(sw.icon->sprite(), off);
    EXPECT_EQ(sw.caption->text(), "Sound off");

    sw.toggle->SetIsOn(false);  // what a tap on it does
    EXPECT_FALSE(AudioMuteChanger::Instance().IsMute());
    EXPECT_EQ(host.settings().Find("IsMute"), std::optional<int>(0));
    EXPECT_EQ(sw.icon->sprite(), on);
    EXPECT_EQ(sw.caption->text(), "Sound on");

    AudioMuteChanger::Instance().SetIsMute(true);  // from elsewhere: the toggle follows
    // The toggle changes here without a tap, so following the changer must not flip the value
    // back; the stored 1 below confirms it.
    EXPECT_TRUE(sw.toggle->isOn());
    EXPECT_EQ(sw.icon->sprite(), off);
    EXPECT_EQ(host.settings().Find("IsMute"), std::optional<int>(1));
}

TEST_F(AudioMuteTest, TheCaptionFollowsALanguageChangeByItself) {
    Switch sw = MakeSwitch();
    EXPECT_EQ(sw.caption->text(), "Sound on");
    // Nothing writes the mute state here, so the new caption can come only from the language
    // change.
    Language::NowLanguage::Instance().SetLanguage(LanguageCode::Russian);
    EXPECT_EQ(sw.caption->text(), "Звук включён");
    AudioMuteChanger::Instance().SetIsMute(true);
    EXPECT_EQ(sw.caption->text(), "Звук выключен");
}

TEST_F(AudioMuteTest, ADestroyedSwitchIsNoLongerCalled) {
    Switch sw = MakeSwitch();
    EXPECT_TRUE(AudioMuteChanger::Instance().HasVolumeChangeSubscribers());
    host.scene().Destroy(sw.toggle->gameObject());
    host.RunFrames(1);
    // The icon, the caption and the toggle all hang under the destroyed object, so none of the
    // three may leave a subscription behind.
    EXPECT_FALSE(AudioMuteChanger::Instance().HasVolumeChangeSubscribers());
    // Freed components would be reached here (AddressSanitizer reports it).
    AudioMuteChanger::Instance().SetIsMute(true);
    AudioMuteChanger::Instance().SetIsMute(false);
    // A new switch still works beside the gone one.
    Switch again = MakeSwitch();
    AudioMuteChanger::Instance().SetIsMute(true);
    EXPECT_TRUE(again.toggle->isOn());
}

TEST_F(AudioMuteTest, EveryTapPlaysTheSoundOverlappingAndSilentWhileMuted) {
    CountingBackend backend;
    Engine::AudioListener::SetBackend(&backend);
    Engine::GameObject& player = host.scene().CreateObject("TapSound");
    auto& source = player.AddComponent<Engine::AudioSource>();
    auto& tap = player.AddComponent<Audio::SoundPlayerOnTap>();
    tap.sound = Engine::AudioClip::Silent("tap");
    // Checked before any frame has run: adding the component is enough for the changer to exist
    // and write its default.
    EXPECT_EQ(host.settings().Find("IsMute"), std::optional<int>(0)) << "created from the setting at once";
    host.RunFrames(1);

    host.Tap({100, 100});
    host.Tap({200, 200});
    EXPECT_EQ(source.playCount(), 2);
    EXPECT_EQ(backend.played, 2);
    host.RunFrames(3);  // no tap, no sound
    EXPECT_EQ(source.playCount(), 2);

    AudioMuteChanger::Instance().SetIsMute(true);
    host.Tap({100, 100});
    // The source counts each start, the backend only what reaches the device. The third tap
    // therefore raises one count and not the other.
    EXPECT_EQ(source.playCount(), 3) << "played at master volume 0";
    EXPECT_EQ(backend.played, 2) << "which is silence";
}

}  // namespace
