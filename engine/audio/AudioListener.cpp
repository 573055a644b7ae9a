#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace Engine {

void AudioListener::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_backend) _backend->SetMasterVolume(_volume);
}

void AudioListener::PlayOneShot(const AudioClip& clip, float volume) {
    // A muted application starts no voice at all, so nothing leaks out when the
    // volume comes back.
    if (!_backend || _volume <= 0.0f) return;
    _backend->Play(clip, std::clamp(volume, 0.0f, 1.0f));
}

void AudioListener::SetBackend(AudioBackend* backend) {
    _backend = backend;
    if (_backend) _backend->SetMasterVolume(_volume);
}

}  // namespace Engine
