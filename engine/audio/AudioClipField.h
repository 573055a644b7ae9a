#pragma once
// Lets a component describe a field of type std::shared_ptr<AudioClip>: in a scene
// file it is the asset path of the sound ("sounds/click.wav"), or null. A clip is
// decoded once per load and shared by every field that names it.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/TypeBuilder.h"

namespace Engine {

template <>
struct FieldTraits<std::shared_ptr<AudioClip>> {
    static void Copy(const std::shared_ptr<AudioClip>& source, std::shared_ptr<AudioClip>& target, const CloneMap&) {
        target = source;
    }
    static void Load(const nlohmann::json& value, std::shared_ptr<AudioClip>& target, LoadContext& context) {
        if (value.is_null()) {
            target = nullptr;
            return;
        }
        if (!value.is_string()) context.Fail("the asset path of a sound");
        const std::string file = context.AssetFile(value.get<std::string>());
        target = std::static_pointer_cast<AudioClip>(
            context.GetOrLoadAsset("sound:" + file, [&file] { return std::shared_ptr<void>(AudioClip::Load(file)); }));
    }
};

}  // namespace Engine
