#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

constexpr int kFirstVoices = 16;
constexpr int kMostVoices = 64;

// The one sound device of the process. Only the main thread touches it, but for the
// close, which runs on `closer` while the device counts as closed; whoever touches
// the mixer next waits for that thread first.
struct Device {
    bool exists = false;  // a backend is made
    bool open = false;
    bool failed = false;  // it would not open: the program is silent
    bool audioStarted = false;
    std::thread closer;
};

Device& TheDevice() {
    static Device device;
    return device;
}

void AwaitClose() {
    Device& device = TheDevice();
    if (device.closer.joinable()) device.closer.join();
}

int ToMixerVolume(float volume) {
    // 0.5 becomes 64 of the mixer's 128 steps.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

bool MixerAudioBackend::IsOpen() { return TheDevice().open; }

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    Device& device = TheDevice();
    if (device.exists) return nullptr;
    device.exists = true;
    device.failed = false;
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    Device& device = TheDevice();
    AwaitClose();
    if (device.open) {
        const MixerLibrary* mixer = MixerLibrary::Get();
        mixer->HaltChannel(-1);
        mixer->CloseAudio();
        device.open = false;
    }
    if (device.audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device.audioStarted = false;
    device.exists = false;
}

bool MixerAudioBackend::EnsureDevice() {
    Device& device = TheDevice();
    if (device.open) return true;
    if (device.failed) return false;
    AwaitClose();
    const MixerLibrary* mixer = MixerLibrary::Get();
    if (!mixer) {
        device.failed = true;
        Log::Warning("no sound: {}; the program runs on silently", MixerLibrary::Error());
        return false;
    }
    if (!device.audioStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            device.failed = true;
            Log::Warning("no sound: {}; the program runs on silently", SDL_GetError());
            return false;
        }
        device.audioStarted = true;
    }
    if (mixer->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        device.failed = true;
        Log::Warning("no sound device: {}; the program runs on silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device.audioStarted = false;
        return false;
    }
    device.open = true;
    _voices = mixer->AllocateChannels(std::max(_voices, kFirstVoices));
    if (_masterVolume >= 0) mixer->MasterVolume(_masterVolume);
    return true;
}

void MixerAudioBackend::Play(const AudioClip& clip, float volume) {
    if (!EnsureDevice()) return;
    const MixerLibrary* mixer = MixerLibrary::Get();
    Mix_Chunk* chunk = clip.Decode();
    if (!chunk) return;
    _lastVoiceTicks = SDL_GetTicks64();
    mixer->VolumeChunk(chunk, ToMixerVolume(volume));
    int channel = mixer->PlayChannelTimed(-1, chunk, 0, -1);
    if (channel < 0 && _voices < kMostVoices) {
        // Every voice is busy: one-shots overlap, so make room rather than drop it.
        _voices = mixer->AllocateChannels(std::min(_voices * 2, kMostVoices));
        channel = mixer->PlayChannelTimed(-1, chunk, 0, -1);
    }
    if (channel >= 0) mixer->Volume(channel, MIX_MAX_VOLUME);
}

void MixerAudioBackend::SetMasterVolume(float volume) {
    _masterVolume = ToMixerVolume(volume);
    if (IsOpen()) MixerLibrary::Get()->MasterVolume(_masterVolume);
}

void MixerAudioBackend::StopAll() {
    if (IsOpen()) MixerLibrary::Get()->HaltChannel(-1);
}

void MixerAudioBackend::CloseWhenQuiet(double quietSeconds) {
    Device& device = TheDevice();
    if (!device.open) return;
    const MixerLibrary* mixer = MixerLibrary::Get();
    const auto now = SDL_GetTicks64();
    if (mixer->Playing(-1) > 0) {
        _lastVoiceTicks = now;
        return;
    }
    if (static_cast<double>(now - _lastVoiceTicks) < quietSeconds * 1000) return;
    // Closing waits for SDL's audio thread to wake from its buffer's sleep; nothing
    // here needs to wait with it.
    device.open = false;
    device.closer = std::thread([mixer] { mixer->CloseAudio(); });
}

void MixerAudioBackend::FreeChunk(Mix_Chunk* chunk) {
    AwaitClose();
    MixerLibrary::Get()->FreeChunk(chunk);
}

}  // namespace Engine
