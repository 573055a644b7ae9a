#pragma once
// The master volume and the one-shot sounds of the process. Muting the
// application sets the master volume to 0; every sound goes through here.
//
//   Engine::AudioListener::SetVolume(0);          // mute
//   Engine::AudioListener::PlayOneShot(*clip, 0.8f);
//
// The volume is kept even while no backend is installed, and given to the backend
// when one is.

namespace Engine {

class AudioBackend;
class AudioClip;

class AudioListener {
public:
    static float volume() { return _volume; }
    // Clamped to 0..1.
    static void SetVolume(float volume);

    static void PlayOneShot(const AudioClip& clip, float volume = 1.0f);

    // The program's side: nullptr makes the process silent.
    static void SetBackend(AudioBackend* backend);
    static AudioBackend* backend() { return _backend; }

private:
    static inline float _volume = 1.0f;
    static inline AudioBackend* _backend = nullptr;
};

}  // namespace Engine
