#pragma once
// Shows one picture on the image of its object while sound plays (volumeOn) and
// another while it is muted (volumeOff), following the sound switch.
//
//   {"type": "OnAudioMuteSpriteChanger", "volumeOn": "pictures/ui/sound_on.png",
//    "volumeOff": "pictures/ui/sound_off.png"}

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace Audio {

class OnAudioMuteSpriteChanger : public Engine::Component {
    ENGINE_COMPONENT(OnAudioMuteSpriteChanger)
public:
    Engine::SpritePtr volumeOn;
    Engine::SpritePtr volumeOff;

    static void Describe(Engine::TypeBuilder<OnAudioMuteSpriteChanger>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ChangeVolume(bool isMute);

    Engine::Ref<Engine::Image> _image;
    Engine::Subscription _onVolumeChange;
};

}  // namespace Audio
