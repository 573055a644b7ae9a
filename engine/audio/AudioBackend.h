#pragma once
// Where sounds go. The program installs the SDL2_mixer backend (MixerAudioBackend)
// when a sound device opens; tests install a recording one. With no backend the
// program is silent.

namespace Engine {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip on a free voice; clips may overlap. Volume 0..1.
    virtual void Play(const AudioClip& clip, float volume) = 0;
    // Scales every voice, those already playing too. Volume 0..1.
    virtual void SetMasterVolume(float volume) = 0;
    virtual void StopAll() = 0;
};

}  // namespace Engine
