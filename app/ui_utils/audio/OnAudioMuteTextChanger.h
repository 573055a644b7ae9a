#pragma once
// Gives the TextLocalization of its object one set of captions while sound plays
// (volumeOn) and another while it is muted (volumeOff), following the sound
// switch; language changes are followed by the TextLocalization itself.

#include <vector>

#include "app/localization/LocalizedString.h"
#include "app/localization/TextLocalization.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Audio {

class OnAudioMuteTextChanger : public Engine::Component {
    ENGINE_COMPONENT(OnAudioMuteTextChanger)
public:
    std::vector<Localization::LocalizedString> volumeOn;
    std::vector<Localization::LocalizedString> volumeOff;

    static void Describe(Engine::TypeBuilder<OnAudioMuteTextChanger>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ChangeVolume(bool isMute);

    Engine::Ref<Language::TextLocalization> _text;
    Engine::Subscription _onVolumeChange;
};

}  // namespace Audio
