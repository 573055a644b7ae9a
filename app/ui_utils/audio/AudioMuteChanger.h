#pragma once
// The application's one sound switch. Muting sets the master volume to 0 and
// un-muting to 1; the choice is kept under the "IsMute" setting and announced
// through OnVolumeChange. The switch has no state of its own: IsMute reads the
// master volume back.
//
//   auto& changer = Audio::AudioMuteChanger::Instance();
//   changer.SetIsMute(true);   // volume 0, "IsMute" = 1, OnVolumeChange(true)
//   Engine::Subscription sub = changer.ListenOnVolumeChange([](bool isMute) { ... });
//
// There is one instance per running host (like NowLanguage): it reaches the
// settings store through Engine::Host, so every test host gets a fresh one.

#include <functional>

#include "engine/core/Event.h"

namespace Audio {

class AudioMuteChanger {
public:
    static AudioMuteChanger& Instance();

    // True exactly while the master volume is 0.
    bool IsMute() const;
    // Applies, stores and announces every value, also the current one.
    void SetIsMute(bool value);

    // The subscription ends when the returned handle goes, so a component that
    // holds it as a member is never called after it is destroyed.
    [[nodiscard]] Engine::Subscription ListenOnVolumeChange(std::function<void(bool)> handler) {
        return _onVolumeChange.Listen(std::move(handler));
    }

    bool HasVolumeChangeSubscribers() const { return _onVolumeChange.HasSubscribers(); }

private:
    AudioMuteChanger();
    static constexpr const char* IsMuteSettingsKey = "IsMute";

    Engine::Event<bool> _onVolumeChange;
};

}  // namespace Audio
