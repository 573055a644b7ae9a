#pragma once
// Plays a clip of the scene: a button's click, a page's whoosh. Each Play starts a
// one-shot, so quick repeats overlap instead of cutting each other off. The master
// volume (AudioListener) scales it.
//
//   {"type": "AudioSource", "clip": "sounds/click.wav", "volume": 0.8, "playOnAwake": false}
//   button.onClick: [{"target": "Canvas/Main/playButton", "method": "Play"}]

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

template <class T>
class TypeBuilder;

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)

public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void PlayOneShot(const AudioClip& other, float volumeScale = 1.0f);
    // How many times Play or PlayOneShot started a sound (muted ones excluded).
    int playCount() const { return _playCount; }

    static void Describe(TypeBuilder<AudioSource>& type);

protected:
    void Awake() override;

private:
    int _playCount = 0;
};

}  // namespace Engine
