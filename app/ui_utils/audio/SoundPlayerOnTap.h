#pragma once
// Plays `sound` once on the audio source of its object whenever the primary
// pointer goes down (a touch begins or the primary mouse button is pressed).
// Taps in quick succession overlap; muting silences them through the master
// volume. Creating it brings the sound switch up from the stored setting.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Audio {

class SoundPlayerOnTap : public Engine::Component {
    ENGINE_COMPONENT(SoundPlayerOnTap)
public:
    std::shared_ptr<Engine::AudioClip> sound;

    static void Describe(Engine::TypeBuilder<SoundPlayerOnTap>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::AudioSource> _audioSource;
};

}  // namespace Audio
