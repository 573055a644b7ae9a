/*
 * Swaps the caption set of a TextLocalization as the sound switch changes. Start applies the
 * current state and then subscribes; both paths go through ChangeVolume, which does nothing when
 * the object has no TextLocalization.
 */
#include "app/ui_utils/audio/OnAudioMuteTextChanger.h"

#include "app/localization/LocalizedStringTraits.h"
#include "app/ui_utils/audio/AudioMuteChanger.h"
#include "engine/core/TypeBuilder.h"

namespace Audio {

ENGINE_DEFINE_COMPONENT(OnAudioMuteTextChanger)

void OnAudioMuteTextChanger::Describe(Engine::TypeBuilder<OnAudioMuteTextChanger>& type) {
    type.Field("volumeOn", &OnAudioMuteTextChanger::volumeOn);
    type.Field("volumeOff", &OnAudioMuteTextChanger::volumeOff);
}

void OnAudioMuteTextChanger::Awake() { _text = GetComponent<Language::TextLocalization>(); }

void OnAudioMuteTextChanger::Start() {
    // IsMute reads the master volume, after the switch has applied the stored choice.
    auto& changer = AudioMuteChanger::Instance();
    ChangeVolume(changer.IsMute());
    _onVolumeChange = changer.ListenOnVolumeChange([this](bool isMute) { ChangeVolume(isMute); });
}

// Ends the subscription here, because its handler calls into this object.
void OnAudioMuteTextChanger::OnDestroy() { _onVolumeChange.Reset(); }

void OnAudioMuteTextChanger::ChangeVolume(bool isMute) {
    Language::TextLocalization* text = _text.Get();
    if (!text) return;
    // The captions are replaced before the text is refreshed, so the refresh works from the new
    // set.
    text->SetLocales(isMute ? volumeOff : volumeOn);
    text->SetTextToActualLanguage();
}

}  // namespace Audio
