/*
 * Enters thirteen component types in the registry it is given, so that scene files can use them:
 * safe area and link helpers, the sound switch's followers, linked scrolling and tap effects among
 * them. It keeps no state of its own. AudioMuteChanger is absent because it is no component: its
 * Instance() makes it on first use.
 */
#include "app/ui_utils/RegisterUiUtilsComponents.h"

#include "app/ui_utils/ActiveSwitch.h"
#include "app/ui_utils/LinkInText.h"
#include "app/ui_utils/SaveZoneFitter.h"
#include "app/ui_utils/audio/AudioToggleButton.h"
#include "app/ui_utils/audio/OnAudioMuteSpriteChanger.h"
#include "app/ui_utils/audio/OnAudioMuteTextChanger.h"
#include "app/ui_utils/audio/SoundPlayerOnTap.h"
#include "app/ui_utils/linked_scroll/LinkedScrollRect.h"
#include "app/ui_utils/linked_scroll/LinkedScrollRectData.h"
#include "app/ui_utils/particles/Particle.h"
#include "app/ui_utils/particles/ParticlePool.h"
#include "app/ui_utils/particles/SetParticlesOnTap.h"
#include "app/ui_utils/text_size/TextSizeButton.h"
#include "engine/core/TypeBuilder.h"

void RegisterUiUtilsComponents(Engine::ComponentRegistry& registry) {
    registry.Register<SaveZoneFitter>();
    registry.Register<LinkInText>();
    registry.Register<ActiveSwitch>();
    // The four Audio components reach the same AudioMuteChanger by themselves, so nothing here has
    // to create it for them.
    registry.Register<Audio::AudioToggleButton>();
    registry.Register<Audio::OnAudioMuteSpriteChanger>();
    registry.Register<Audio::OnAudioMuteTextChanger>();
    registry.Register<Audio::SoundPlayerOnTap>();
    registry.Register<UI::LinkedScroll::LinkedScrollRectData>();
    registry.Register<UI::LinkedScroll::LinkedScrollRect>();
    registry.Register<Particles::Particle>();
    registry.Register<Particles::ParticlePool>();
    registry.Register<Particles::SetParticlesOnTap>();
    registry.Register<UiUtils::TextSizeButton>();
}
