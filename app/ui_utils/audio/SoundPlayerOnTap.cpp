/*
 * Polls for a press in each Update and plays the clip, wherever on the screen the press falls.
 */
#include "app/ui_utils/audio/SoundPlayerOnTap.h"

#include "app/ui_utils/audio/AudioMuteChanger.h"
#include "engine/audio/AudioClipField.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Input.h"

namespace Audio {

ENGINE_DEFINE_COMPONENT(SoundPlayerOnTap)

void SoundPlayerOnTap::Describe(Engine::TypeBuilder<SoundPlayerOnTap>& type) {
    type.Field("sound", &SoundPlayerOnTap::sound);
}

void SoundPlayerOnTap::Awake() {
    // Re-applies the stored choice (and writes it back) before the first tap.
    auto& changer = AudioMuteChanger::Instance();
    // The value does not change, but listeners already attached are told it again.
    changer.SetIsMute(changer.IsMute());
    _audioSource = GetComponent<Engine::AudioSource>();
}

void SoundPlayerOnTap::Update() {
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    Engine::AudioSource* source = _audioSource.Get();
    // Mute is not tested here: a muted tap still starts the clip, at master volume 0.
    if (source && sound) source->PlayOneShot(*sound);
}

}  // namespace Audio
