#pragma once
// A sound decoded once and played any number of times, overlapping. Scene files
// name clips by asset path ("sounds/click.wav"); include AudioClipField.h where a
// component describes a clip field.
//
//   auto clip = Engine::AudioClip::Load("/…/assets/sounds/click.wav");
//   Engine::AudioListener::PlayOneShot(*clip);
//
// A clip is decoded when it first plays, for the sound device that opens then (see
// MixerAudioBackend): a start that plays nothing decodes nothing. With no sound
// device, or a file that does not decode (one warning says so), it plays as silence.

#include <memory>
#include <string>

struct Mix_Chunk;

namespace Engine {

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip of the file (WAV, OGG and what SDL2_mixer reads), decoded when it first
    // plays. Throws IOException when the file cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& file);
    // A clip that holds no sound, for tests and for a missing device.
    static std::shared_ptr<AudioClip> Silent(std::string name);

    const std::string& name() const { return _name; }
    // Seconds of sound once decoded; 0 before, and for a silent clip.
    float length() const { return _length; }
    // The decoded sound; nullptr before the clip first played, and for a silent one.
    Mix_Chunk* chunk() const { return _chunk; }
    // The decoded sound, decoding it for the open device on the first call; nullptr
    // for a silent clip. Only the sound backend calls it.
    Mix_Chunk* Decode() const;

private:
    AudioClip(std::string name, std::string file);
    std::string _name;
    std::string _file;  // empty for a silent clip
    mutable Mix_Chunk* _chunk = nullptr;
    mutable float _length = 0;
    mutable bool _decoded = false;
};

}  // namespace Engine
