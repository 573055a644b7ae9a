#include "app/ui_utils/audio/AudioToggleButton.h"

#include "app/ui_utils/audio/AudioMuteChanger.h"
#include "engine/core/TypeBuilder.h"

namespace Audio {

ENGINE_DEFINE_COMPONENT(AudioToggleButton)

void AudioToggleButton::Describe(Engine::TypeBuilder<AudioToggleButton>&) {}

void AudioToggleButton::Awake() { _volumeToggle = GetComponent<Engine::Toggle>(); }

void AudioToggleButton::Start() {
    // The switch is made from the stored setting on first use, so the volume read
    // here is the stored choice even when nothing has used the switch yet.
    auto& changer = AudioMuteChanger::Instance();
    Engine::Toggle* toggle = _volumeToggle.Get();
    // Shown before the listener below is attached, so this writes no setting.
    if (toggle) toggle->SetIsOn(changer.IsMute());
    _onVolumeChange = changer.ListenOnVolumeChange([this](bool isMute) { ChangeVolume(isMute); });
    // The toggle announces only real changes, which ends the round trip toggle →
    // IsMute → OnVolumeChange → toggle after one pass.
    if (toggle)
        _onToggleChange = toggle->onValueChanged.Listen([](bool on) { AudioMuteChanger::Instance().SetIsMute(on); });
}

void AudioToggleButton::OnDestroy() {
    _onVolumeChange.Reset();
    _onToggleChange.Reset();
}

void AudioToggleButton::ChangeVolume(bool isMute) {
    if (Engine::Toggle* toggle = _volumeToggle.Get()) toggle->SetIsOn(isMute);
}

}  // namespace Audio
