#pragma once
// Keeps the toggle of its object in step with the sound switch: the toggle is
// on while the sound is muted, and switching it mutes or un-mutes.
//
//   {"type": "Toggle", "graphic": "..."}, {"type": "AudioToggleButton"}

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

namespace Audio {

class AudioToggleButton : public Engine::Component {
    ENGINE_COMPONENT(AudioToggleButton)
public:
    static void Describe(Engine::TypeBuilder<AudioToggleButton>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ChangeVolume(bool isMute);

    Engine::Ref<Engine::Toggle> _volumeToggle;
    Engine::Subscription _onVolumeChange;
    Engine::Subscription _onToggleChange;
};

}  // namespace Audio
