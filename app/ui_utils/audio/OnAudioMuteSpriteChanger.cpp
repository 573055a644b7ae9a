/*
 * Swaps an image between two sprites as the sound switch changes. Awake finds the image, Start
 * shows the current state and then subscribes, and each later change arrives through ChangeVolume.
 */
#include "app/ui_utils/audio/OnAudioMuteSpriteChanger.h"

#include "app/ui_utils/audio/AudioMuteChanger.h"
#include "engine/core/TypeBuilder.h"

namespace Audio {

ENGINE_DEFINE_COMPONENT(OnAudioMuteSpriteChanger)

void OnAudioMuteSpriteChanger::Describe(Engine::TypeBuilder<OnAudioMuteSpriteChanger>& type) {
    type.Field("volumeOn", &OnAudioMuteSpriteChanger::volumeOn);
    type.Field("volumeOff", &OnAudioMuteSpriteChanger::volumeOff);
}

void OnAudioMuteSpriteChanger::Awake() { _image = GetComponent<Engine::Image>(); }

void OnAudioMuteSpriteChanger::Start() {
    // IsMute reads the master volume, after the switch has applied the stored choice.
    auto& changer = AudioMuteChanger::Instance();
    // Set by hand, since the listener below hears only changes made after it is attached.
    ChangeVolume(changer.IsMute());
    _onVolumeChange = changer.ListenOnVolumeChange([this](bool isMute) { ChangeVolume(isMute); });
}

// The handler captures this, so it must not outlive the component.
void OnAudioMuteSpriteChanger::OnDestroy() { _onVolumeChange.Reset(); }

void OnAudioMuteSpriteChanger::ChangeVolume(bool isMute) {
    if (Engine::Image* image = _image.Get()) image->SetSprite(isMute ? volumeOff : volumeOn);
}

}  // namespace Audio
