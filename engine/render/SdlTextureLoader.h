#pragma once
// Decodes pictures (PNG, JPEG) with SDL2_image for Texture::Load, so sprites of
// scene files and pictures loaded at run time carry their pixels.
//
//   Engine::SdlTextureLoader::Install();      // Texture::Load now decodes
//   Engine::SdlTextureLoader::Uninstall();    // back to the header-only loader

#include <memory>
#include <string>

namespace Engine {

class Texture;

class SdlTextureLoader {
public:
    static void Install();
    static void Uninstall();
    // Throws FileNotFoundException for a missing file, IOException for one SDL2_image
    // cannot decode.
    static std::shared_ptr<Texture> Load(const std::string& file);
};

}  // namespace Engine
