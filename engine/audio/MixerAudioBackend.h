#pragma once
// Sound through SDL2_mixer. Open() starts the sound device; when there is none (no
// sound card, or SDL_AUDIODRIVER names nothing usable) it logs one warning and
// returns nullptr, and the program runs on silently.
//
//   auto audio = Engine::MixerAudioBackend::Open();
//   Engine::AudioListener::SetBackend(audio.get());     // nullptr: silent

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class MixerAudioBackend final : public AudioBackend {
public:
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;

    void Play(const AudioClip& clip, float volume) override;
    void SetMasterVolume(float volume) override;
    void StopAll() override;

    int voices() const { return _voices; }
    // True while SDL2_mixer's device is open, so clips decode for it.
    static bool IsOpen();

private:
    MixerAudioBackend() = default;
    int _voices = 0;
};

}  // namespace Engine
