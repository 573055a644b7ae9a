#pragma once
// A picture: a rectangle of a texture in pixels (origin bottom-left), a pivot and
// pixels per unit (100, the usual default). Sprites are shared and immutable.
//
//   auto sprite = Engine::Sprite::Create(texture, Rect{0, 0, 64, 64}, {0.5f, 0.5f});
//   image.SetSprite(sprite);
//
// In configuration a sprite field is a path relative to the assets folder
// ("pictures/castle/1.png", the whole picture), an object {"texture": PATH,
// "rect": [x, y, w, h], "pivot": [x, y], "pixelsPerUnit": N}, or null. Each file
// is loaded once per scene load through LoadContext::GetOrLoadAsset.

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Texture.h"

namespace Engine {

class Sprite {
public:
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit);

    // The whole texture, pivot at the centre, 100 pixels per unit.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& texture() const { return _texture; }
    Rect rect() const { return _rect; }
    Vector2 pivot() const { return _pivot; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }

private:
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vector2 _pivot;
    float _pixelsPerUnit;
};

using SpritePtr = std::shared_ptr<Sprite>;

template <>
struct FieldTraits<std::shared_ptr<Sprite>> {
    static void Copy(const std::shared_ptr<Sprite>& source, std::shared_ptr<Sprite>& target, const CloneMap&) {
        target = source;
    }
    static void Load(const nlohmann::json& value, std::shared_ptr<Sprite>& target, LoadContext& context);
};

template <>
struct FieldTraits<std::shared_ptr<Texture>> {
    static void Copy(const std::shared_ptr<Texture>& source, std::shared_ptr<Texture>& target, const CloneMap&) {
        target = source;
    }
    static void Load(const nlohmann::json& value, std::shared_ptr<Texture>& target, LoadContext& context);
};

}  // namespace Engine
