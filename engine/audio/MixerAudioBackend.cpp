/*
 * Drives the process's one SDL2_mixer device. Open starts SDL audio, then the device, and the
 * destructor undoes both in reverse. The open flag guards against a second backend and tells
 * AudioClip::Load whether it can decode.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

bool open = false;
constexpr int kFirstVoices = 16;
constexpr int kMostVoices = 64;

int ToMixerVolume(float volume) {
    // 0.5 becomes 64 of the mixer's 128 steps.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

bool MixerAudioBackend::IsOpen() { return open; }

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    // A second backend would share the global mixer, and destroying it would close the device
    // under the first.
    if (open) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no sound: {}; the program runs on silently", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning("no sound device: {}; the program runs on silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    open = true;
    auto backend = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
    backend->_voices = Mix_AllocateChannels(kFirstVoices);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
}

void MixerAudioBackend::Play(const AudioClip& clip, float volume) {
    Mix_Chunk* chunk = clip.chunk();
    if (!chunk) return;
    Mix_VolumeChunk(chunk, ToMixerVolume(volume));
    int channel = Mix_PlayChannel(-1, chunk, 0);
    // Voices double from 16 to 32 to 64; with all 64 busy the clip is dropped.
    if (channel < 0 && _voices < kMostVoices) {
        // Every voice is busy: one-shots overlap, so make room rather than drop it.
        _voices = Mix_AllocateChannels(std::min(_voices * 2, kMostVoices));
        channel = Mix_PlayChannel(-1, chunk, 0);
    }
    // The clip's volume already sits on the chunk, so the voice itself stays at full and does not
    // scale it twice.
    if (channel >= 0) Mix_Volume(channel, MIX_MAX_VOLUME);
}

void MixerAudioBackend::SetMasterVolume(float volume) { Mix_MasterVolume(ToMixerVolume(volume)); }

void MixerAudioBackend::StopAll() { Mix_HaltChannel(-1); }

}  // namespace Engine
