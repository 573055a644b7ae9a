#include "app/ui_utils/audio/AudioMuteChanger.h"

#include <cstdint>
#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"

namespace Audio {
namespace {

struct InstanceSlot {
    std::uint64_t hostGeneration = 0;
    std::unique_ptr<AudioMuteChanger> instance;
};

InstanceSlot& Slot() {
    static InstanceSlot slot;
    return slot;
}

}  // namespace

AudioMuteChanger& AudioMuteChanger::Instance() {
    InstanceSlot& slot = Slot();
    const std::uint64_t generation = Engine::Host::Current().generation();
    if (!slot.instance || slot.hostGeneration != generation) {
        // A new host is a new run of the application (tests make one each).
        slot.hostGeneration = generation;
        slot.instance.reset(new AudioMuteChanger());
    }
    return *slot.instance;
}

AudioMuteChanger::AudioMuteChanger() {
    // Only a stored 1 means muted; an absent key or any other number plays sound,
    // and the setter writes the key back as 0 or 1 at once.
    const auto stored = Engine::Host::Current().settings().Find(IsMuteSettingsKey);
    SetIsMute(stored && *stored == 1);
}

bool AudioMuteChanger::IsMute() const { return Engine::AudioListener::volume() == 0.0f; }

void AudioMuteChanger::SetIsMute(bool value) {
    Engine::AudioListener::SetVolume(value ? 0.0f : 1.0f);
    try {
        Engine::Host::Current().settings().SetInt(IsMuteSettingsKey, value ? 1 : 0);
    } catch (const Engine::Exception& e) {
        // A read-only or full data folder: the choice holds for this run.
        Engine::Log::Warning("the sound setting cannot be saved, it holds for this run only: {}", e.what());
    }
    _onVolumeChange.Raise(value);
}

}  // namespace Audio
