#pragma once
// SDL2_mixer, loaded when the first sound is to play rather than with the program:
// the library and its decoders (Ogg, FLAC, MP3, Opus, MOD, MIDI and their own
// libraries) are some sixty shared objects that a start which plays nothing would
// load and bind for nothing.
//
//   if (const Engine::MixerLibrary* mixer = Engine::MixerLibrary::Get()) mixer->HaltChannel(-1);
//   else Log::Warning("{}", Engine::MixerLibrary::Error());

#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

namespace Engine {

struct MixerLibrary {
    // The library, loaded on the first call (on the main thread); nullptr when it
    // cannot be loaded, with Error() saying why.
    static const MixerLibrary* Get();
    // True once Get() has loaded it; does not load it.
    static bool IsLoaded();
    static const std::string& Error();

    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_VolumeChunk) VolumeChunk = nullptr;
    decltype(&::Mix_MasterVolume) MasterVolume = nullptr;
};

}  // namespace Engine
