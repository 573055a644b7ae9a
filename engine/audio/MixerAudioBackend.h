#pragma once
// Sound through SDL2_mixer, which costs nothing until a sound plays: the library is
// loaded and the sound device opened when the first clip is to play, and the device
// is closed again once nothing has played for a while (SDL's audio thread wakes for
// every buffer, paused or not, so a still program keeps no device open). The close
// runs on a thread of its own, so neither a frame nor the exit waits for the audio
// thread to wake. When there is no device (no sound card, or SDL_AUDIODRIVER names
// nothing usable) the first sound logs one warning and the program runs on silently.
//
//   auto audio = Engine::MixerAudioBackend::Open();
//   Engine::AudioListener::SetBackend(audio.get());
//   ... each frame: audio->CloseWhenQuiet();

#include <memory>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace Engine {

class MixerAudioBackend final : public AudioBackend {
public:
    // Seconds without a playing voice after which the device closes.
    static constexpr double kQuietSeconds = 2.0;

    // The backend, or nullptr when one exists already (there is one sound device).
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;

    void Play(const AudioClip& clip, float volume) override;
    void SetMasterVolume(float volume) override;
    void StopAll() override;

    // Closes the device when no voice has played for `quietSeconds`; the program calls
    // it once a frame.
    void CloseWhenQuiet(double quietSeconds = kQuietSeconds);

    int voices() const { return _voices; }
    // True while SDL2_mixer's device is open.
    static bool IsOpen();
    // Frees a chunk that a clip decoded, after any close in progress.
    static void FreeChunk(Mix_Chunk* chunk);

private:
    MixerAudioBackend() = default;
    bool EnsureDevice();

    int _voices = 0;
    int _masterVolume = -1;
    unsigned long long _lastVoiceTicks = 0;
};

}  // namespace Engine
