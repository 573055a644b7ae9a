/*
 * Plays a scene component's clip: Awake and Play both end in PlayOneShot, which applies the mute
 * flag and the volumes, then hands the clip to AudioListener.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClipField.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/TypeBuilder.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(AudioSource)

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip);
    type.Field("volume", &AudioSource::volume);
    type.Field("mute", &AudioSource::mute);
    type.Field("playOnAwake", &AudioSource::playOnAwake);
    type.Method("Play", &AudioSource::Play);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (clip) PlayOneShot(*clip);
}

void AudioSource::PlayOneShot(const AudioClip& other, float volumeScale) {
    if (mute) return;
    ++_playCount;
    // A volume of 0.8 with a scale of 0.5 plays at 0.4; with a scale of 2 the 1.6 is cut to 1.
    AudioListener::PlayOneShot(other, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

}  // namespace Engine
