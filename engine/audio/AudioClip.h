#pragma once
// A sound decoded once and played any number of times, overlapping. Scene files
// name clips by asset path ("sounds/click.wav"); include AudioClipField.h where a
// component describes a clip field.
//
//   auto clip = Engine::AudioClip::Load("/…/assets/sounds/click.wav");
//   Engine::AudioListener::PlayOneShot(*clip);
//
// With no sound device the clip keeps only its path and plays as silence.

#include <memory>
#include <string>

struct Mix_Chunk;

namespace Engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Decodes the file for the open sound device (WAV, OGG and what SDL2_mixer
    // reads). Throws IOException when the file cannot be decoded. When no device is
    // open the file is not decoded and the clip is silent.
    static std::shared_ptr<AudioClip> Load(const std::string& file);
    // A clip that holds no sound, for tests and for a missing device.
    static std::shared_ptr<AudioClip> Silent(std::string name);

    const std::string& name() const { return _name; }
    // Seconds of sound; 0 for a silent clip.
    float length() const { return _length; }
    Mix_Chunk* chunk() const { return _chunk; }

private:
    AudioClip(std::string name, Mix_Chunk* chunk, float length);
    std::string _name;
    Mix_Chunk* _chunk = nullptr;
    float _length = 0;
};

}  // namespace Engine
