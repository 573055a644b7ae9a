/*
 * Holds a sound as a file path until the backend first asks for its samples, then decodes it once
 * and keeps the chunk and its length. Load only checks the file; Decode does the work and
 * remembers failures too, so later calls just return the stored result.
 */
#include "engine/audio/AudioClip.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace Engine {

AudioClip::AudioClip(std::string name, std::string file) : _name(std::move(name)), _file(std::move(file)) {}

AudioClip::~AudioClip() {
    // SDL2_mixer frees a chunk safely after its device closed: no voice plays it any more.
    if (_chunk) MixerAudioBackend::FreeChunk(_chunk);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file) {
    struct stat status {};
    // Follows symbolic links, so a link to a regular file passes and one to a directory throws.
    if (stat(file.c_str(), &status) != 0)
        throw IOException("cannot read the sound " + file + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) throw IOException("cannot read the sound " + file + ": not a file");
    return std::shared_ptr<AudioClip>(new AudioClip(file, file));
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    // The empty path makes Decode return before it touches the mixer.
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), {}));
}

Mix_Chunk* AudioClip::Decode() const {
    if (_decoded) return _chunk;
    const MixerLibrary* mixer = MixerAudioBackend::IsOpen() ? MixerLibrary::Get() : nullptr;
    // Leaves _decoded false, so a clip asked for before a device opens can still be decoded later.
    if (_file.empty() || !mixer) return nullptr;
    // Set before the attempt, so a bad file warns once instead of at each play.
    _decoded = true;
    SDL_RWops* stream = SDL_RWFromFile(_file.c_str(), "rb");
    if (!stream) {
        Log::Warning("cannot read the sound {}: {}; it plays as silence", _file, SDL_GetError());
        return nullptr;
    }
    // The stream is closed here, not by SDL2_mixer: on a file it cannot decode,
    // this version of the library would leave it open.
    _chunk = mixer->LoadWAV_RW(stream, 0);
    SDL_RWclose(stream);
    if (!_chunk) {
        Log::Warning("cannot decode the sound {}: {}; it plays as silence", _file, SDL_GetError());
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (mixer->QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0) {
        const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
        // The mixer has converted the chunk to the device's format, hence the device's numbers:
        // 176400 bytes at 44100 Hz, 2 channels and 2 bytes per sample last 1 second.
        _length = static_cast<float>(_chunk->alen) / static_cast<float>(frequency * channels * bytesPerSample);
    }
    return _chunk;
}

}  // namespace Engine
