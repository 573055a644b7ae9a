/*
 * Checks the way of a sound from an AudioSource or a direct one-shot through AudioListener to the
 * installed backend. A recording backend shows what is asked for and at which volume; the mixer
 * backend then runs against a driver that does not exist and against SDL's dummy driver. The
 * listener's backend and volume are shared by the whole process, so the fixture resets them after
 * each test. In the mixer tests the driver name has to be set before the first sound, because that
 * sound is what opens the device and decodes the clip.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <SDL_mixer.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneLoader.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

const std::filesystem::path kClick = std::filesystem::path(AC_SOURCE_DIR) / "assets/sounds/click.wav";

// Keeps a list of play requests in place of making sound. StopAll does nothing, so the list is a
// full history and its size counts every sound started since the backend was made.
class RecordingBackend final : public AudioBackend {
public:
    struct Played {
        // Not owned, and compared by address, so a test keeps its clip alive while it looks at the
        // record.
        const AudioClip* clip;
        float volume;
    };
    void Play(const AudioClip& clip, float volume) override { played.push_back({&clip, volume}); }
    void SetMasterVolume(float volume) override { master = volume; }
    void StopAll() override {}
    std::vector<Played> played;
    // The listener clamps volumes to 0 to 1, so -1 can only mean that no volume was ever passed
    // on.
    float master = -1;
};

class AudioTest : public ::testing::Test {
protected:
    // Keeps a later test from inheriting a pointer to a backend that ended with this test's body,
    // or a volume it did not set. The body runs before the members are destroyed, so the host
    // still exists here.
    ~AudioTest() override {
        AudioListener::SetBackend(nullptr);
        AudioListener::SetVolume(1);
    }
    Testing::TestHost host;
};

TEST_F(AudioTest, OneShotsGoToTheBackendScaledAndMutedByTheMasterVolume) {
    RecordingBackend backend;
    // Set while no backend is installed, so the 0.5 checked below can only have arrived through
    // SetBackend.
    AudioListener::SetVolume(0.5f);
    AudioListener::SetBackend(&backend);
    EXPECT_FLOAT_EQ(backend.master, 0.5f);  // a backend learns the volume when installed

    auto clip = AudioClip::Silent("click");
    auto& source = host.scene().CreateObject("Speaker").AddComponent<AudioSource>();
    source.clip = clip;
    source.volume = 0.4f;
    source.Play();
    source.Play();  // one-shots overlap: both start
    ASSERT_EQ(backend.played.size(), 2u);
    EXPECT_EQ(backend.played[0].clip, clip.get());
    // Still 0.4 and not 0.4 * 0.5 = 0.2: a play request carries the source's own volume, and the
    // backend gets the master volume separately.
    EXPECT_FLOAT_EQ(backend.played[1].volume, 0.4f);

    source.mute = true;
    source.Play();
    source.mute = false;
    // Out-of-range volumes are clamped: -3 becomes 0, and 7 further down becomes 1.
    AudioListener::SetVolume(-3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    source.Play();  // a muted application starts nothing
    // Still the two plays from the start: neither the muted source nor the zero master volume let
    // a request through.
    EXPECT_EQ(backend.played.size(), 2u);
    AudioListener::SetVolume(7);
    EXPECT_FLOAT_EQ(backend.master, 1);
}

TEST_F(AudioTest, ScenesNameClipsByAssetPathAndSourcesMayPlayOnAwake) {
    RecordingBackend backend;
    AudioListener::SetBackend(&backend);
    const auto assets = host.dataFolder() / "assets";
    std::filesystem::create_directories(assets / "sounds");
    // Clip names in a scene are relative to the assets folder given to the loader, so the sound is
    // copied to where "sounds/click.wav" leads.
    std::filesystem::copy_file(kClick, assets / "sounds/click.wav");
    ComponentRegistry registry;
    RegisterEngineComponents(registry);
    SceneLoader loader(host.scene(), assets, registry);
    loader.LoadText("scene.json", R"({"objects": [
      {"name": "A", "components": [{"type": "AudioSource", "clip": "sounds/click.wav", "playOnAwake": true}]},
      {"name": "B", "components": [{"type": "AudioSource", "clip": "sounds/click.wav", "volume": 0.25}]}]})");
    auto* a = host.scene().Find("A")->GetComponent<AudioSource>();
    auto* b = host.scene().Find("B")->GetComponent<AudioSource>();
    EXPECT_EQ(a->clip, b->clip);  // decoded once, shared
    // One request although two sources were loaded: A plays during loading, while B, without
    // playOnAwake, waits for a Play call.
    ASSERT_EQ(backend.played.size(), 1u);
    EXPECT_EQ(a->playCount(), 1);

    SceneLoader again(host.scene(), assets, registry);
    // Caught by hand because the text matters: it must lead to the faulty field by its path, with
    // indexes from 0, and name the missing asset.
    try {
        again.LoadText(
            "scene.json",
            R"({"objects": [{"name": "C", "components": [{"type": "AudioSource", "clip": "sounds/none.wav"}]}]})");
        FAIL() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("/objects/0/components/0/clip: missing asset \"sounds/none.wav\""),
                  std::string::npos)
            << e.what();
    }
}

// SDL reads the driver's name from the environment when sound starts.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* name) {
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) _old = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~ScopedAudioDriver() {
        // An empty string stands for "was not set", so the variable is removed again and not left
        // behind with an empty value.
        if (_old.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
        }
    }

private:
    std::string _old;
};

TEST_F(AudioTest, WithoutASoundDeviceTheFirstSoundWarnsOnceAndTheProgramRunsOnSilently) {
    // Declared before the backend and so destroyed after it: the driver name holds for the
    // backend's whole life.
    ScopedAudioDriver driver("no-such-driver");
    auto backend = MixerAudioBackend::Open();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(MixerAudioBackend::Open(), nullptr);  // one sound device
    AudioListener::SetBackend(backend.get());
    EXPECT_EQ(host.log().Count(LogLevel::Warning), 0u);  // nothing opens before a sound plays
    auto clip = AudioClip::Load(kClick.string());
    AudioListener::PlayOneShot(*clip);
    AudioListener::PlayOneShot(*clip);  // nothing to play it on, and nothing breaks
    EXPECT_EQ(host.log().Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "runs on silently"));
    EXPECT_FALSE(MixerAudioBackend::IsOpen());
    // Decoding waits for an open device, so after two attempts the clip still has no chunk. A
    // missing file is different: Load itself throws for it.
    EXPECT_EQ(clip->chunk(), nullptr);
    EXPECT_THROW(AudioClip::Load((host.dataFolder() / "none.wav").string()), IOException);
}

TEST_F(AudioTest, TheDeviceOpensForTheFirstSoundAndClosesWhenQuiet) {
    ScopedAudioDriver driver("dummy");
    auto backend = MixerAudioBackend::Open();
    AudioListener::SetBackend(backend.get());
    auto clip = AudioClip::Load(kClick.string());
    EXPECT_FALSE(MixerAudioBackend::IsOpen());
    EXPECT_EQ(clip->chunk(), nullptr);  // decoded when it first plays

    AudioListener::PlayOneShot(*clip);
    ASSERT_TRUE(MixerAudioBackend::IsOpen()) << "the dummy sound driver should open";
    ASSERT_NE(clip->chunk(), nullptr);
    EXPECT_NEAR(clip->length(), 0.06f, 0.01f);
    const int first = backend->voices();
    // With the sound already started this makes first + 5 overlapping plays, more than the voices
    // at hand; if first were 8, that would be 13. The backend has to add voices. The clip lasts
    // only about 0.06 s, so the plays must follow each other closely.
    for (int i = 0; i < first + 4; ++i) AudioListener::PlayOneShot(*clip);
    EXPECT_GT(backend->voices(), first);
    EXPECT_GT(Mix_Playing(-1), first);

    // While voices play, or within the quiet time after, the device stays open.
    backend->CloseWhenQuiet();
    EXPECT_TRUE(MixerAudioBackend::IsOpen());
    backend->StopAll();
    backend->CloseWhenQuiet();
    EXPECT_TRUE(MixerAudioBackend::IsOpen());
    // A quiet time of 0 has passed at once, so nothing holds the device open now that StopAll has
    // ended the voices. The call before it used the default time and came too early.
    backend->CloseWhenQuiet(0);
    EXPECT_FALSE(MixerAudioBackend::IsOpen());

    // The next sound opens it again, with the voices it had, and the decoded clip plays
    // without decoding again, while the close may still be under way.
    Mix_Chunk* const decoded = clip->chunk();
    AudioListener::PlayOneShot(*clip);
    EXPECT_TRUE(MixerAudioBackend::IsOpen());
    EXPECT_EQ(clip->chunk(), decoded);
    EXPECT_GE(backend->voices(), first + 4);
    // Just the new sound: the voices stopped before the close do not come back with the device.
    EXPECT_EQ(Mix_Playing(-1), 1);

    // A clip that does not decode warns once and plays as silence.
    const auto junk = host.dataFolder() / "junk.wav";
    std::ofstream(junk) << "not a sound";
    // Loading succeeds because the content is not looked at until the first play. The count of 1
    // below also shows that opening, closing and reopening logged no warning.
    auto bad = AudioClip::Load(junk.string());
    AudioListener::PlayOneShot(*bad);
    AudioListener::PlayOneShot(*bad);
    EXPECT_EQ(host.log().Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "cannot decode the sound"));

    // A clip freed while the device closes waits for the close.
    backend->StopAll();
    backend->CloseWhenQuiet(0);
    // The order is the point: the clip goes right after the close was asked for, while the backend
    // still exists. The listener then lets go of the backend before it is destroyed.
    clip.reset();
    AudioListener::SetBackend(nullptr);
    backend.reset();
    EXPECT_FALSE(MixerAudioBackend::IsOpen());
}

}  // namespace
