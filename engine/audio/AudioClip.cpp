#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/core/Exceptions.h"

namespace Engine {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, float length)
    : _name(std::move(name)), _chunk(chunk), _length(length) {}

AudioClip::~AudioClip() {
    // SDL2_mixer frees a chunk safely after its device closed: no voice plays it any more.
    if (_chunk) Mix_FreeChunk(_chunk);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file) {
    if (!MixerAudioBackend::IsOpen()) return Silent(file);
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (!stream) throw IOException("cannot read the sound " + file + ": " + SDL_GetError());
    // The stream is closed here, not by SDL2_mixer: on a file it cannot decode,
    // this version of the library would leave it open.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0);
    SDL_RWclose(stream);
    if (!chunk) throw IOException("cannot decode the sound " + file + ": " + Mix_GetError());
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    float length = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0) {
        const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
        length = static_cast<float>(chunk->alen) / static_cast<float>(frequency * channels * bytesPerSample);
    }
    return std::shared_ptr<AudioClip>(new AudioClip(file, chunk, length));
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), nullptr, 0));
}

}  // namespace Engine
