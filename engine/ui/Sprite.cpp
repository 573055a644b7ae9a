/*
 * Creates sprites from textures and fills sprite and texture fields from JSON. The loaders accept
 * null, which clears the field, or a path; a sprite may also be an object that picks a part of the
 * texture. Pictures go through LoadTextureAsset, which asks the load context for a cached asset
 * first, so sprites cut from one picture share its texture. Input of a wrong shape ends in
 * context.Fail, which throws before the target is assigned.
 */
#include "engine/ui/Sprite.h"

#include <nlohmann/json.hpp>

namespace Engine {

// Zero, a negative number or NaN fails the comparison and becomes 100, so the stored scale is
// positive whatever the caller passes.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : _texture(std::move(texture)),
      _rect(rect),
      _pivot(pivot),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
    // The size is read before the texture is moved into the sprite below. A null texture gives an
    // empty rectangle instead of a crash.
    const Rect whole{0, 0, texture ? static_cast<float>(texture->width()) : 0.0f,
                     texture ? static_cast<float>(texture->height()) : 0.0f};
    return std::make_shared<Sprite>(std::move(texture), whole, Vector2{0.5f, 0.5f}, 100.0f);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

namespace {

std::shared_ptr<Texture> LoadTextureAsset(const std::string& path, LoadContext& context) {
    if (path.empty()) context.Fail("the path of a picture");
    // The "texture:" and "sprite:" prefixes keep two assets of the same path apart. Both are held
    // as shared_ptr<void> and cast back unchecked, so one key must hold one type.
    std::shared_ptr<void> asset = context.GetOrLoadAsset("texture:" + path, [&]() -> std::shared_ptr<void> {
        std::string problem;
        try {
            return Texture::Load(context.AssetFile(path));
        } catch (const std::exception& e) {
            // The message is copied because the exception ends with this handler, while Fail is
            // called after it.
            problem = e.what();
        }
        context.Fail("a picture that can be read (" + problem + ")");
        return nullptr;  // not reached: Fail throws
    });
    return std::static_pointer_cast<Texture>(asset);
}

}  // namespace

void FieldTraits<std::shared_ptr<Texture>>::Load(const nlohmann::json& value, std::shared_ptr<Texture>& target,
                                                 LoadContext& context) {
    if (value.is_null()) {
        target = nullptr;
        return;
    }
    if (!value.is_string()) context.Fail("the path of a picture or null");
    target = LoadTextureAsset(value.get<std::string>(), context);
}

void FieldTraits<std::shared_ptr<Sprite>>::Load(const nlohmann::json& value, std::shared_ptr<Sprite>& target,
                                                LoadContext& context) {
    if (value.is_null()) {
        target = nullptr;
        return;
    }
    if (value.is_string()) {
        const std::string path = value.get<std::string>();
        // The sprite is cached as well, so fields that name the same path share one Sprite; its
        // texture is cached under its own key.
        auto asset = context.GetOrLoadAsset("sprite:" + path, [&]() -> std::shared_ptr<void> {
            return Sprite::Create(LoadTextureAsset(path, context));
        });
        target = std::static_pointer_cast<Sprite>(asset);
        return;
    }
    if (!value.is_object()) context.Fail("the path of a picture, {\"texture\": PATH, \"rect\": [x, y, w, h]} or null");
    auto it = value.find("texture");
    if (it == value.end() || !it->is_string()) context.Fail("a sprite with a \"texture\" path");
    std::shared_ptr<Texture> texture = LoadTextureAsset(it->get<std::string>(), context);
    // Defaults for the optional keys: the whole texture, the centre and 100. A key that is present
    // replaces its default only once it has been checked.
    Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    if (auto r = value.find("rect"); r != value.end()) {
        LoadContext::PathScope scope(context, "rect");
        if (!r->is_array() || r->size() != 4) context.Fail("[x, y, width, height]");
        for (const auto& n : *r)
            if (!n.is_number()) context.Fail("[x, y, width, height] of numbers");
        rect = Rect{(*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>(), (*r)[3].get<float>()};
    }
    if (auto p = value.find("pivot"); p != value.end()) {
        LoadContext::PathScope scope(context, "pivot");
        FieldTraits<Vector2>::Load(*p, pivot, context);
    }
    if (auto p = value.find("pixelsPerUnit"); p != value.end()) {
        LoadContext::PathScope scope(context, "pixelsPerUnit");
        // The type is tested first, since get<float> on a string would throw the library's own
        // error instead of this message.
        if (!p->is_number() || p->get<float>() <= 0) context.Fail("a positive number");
        pixelsPerUnit = p->get<float>();
    }
    // A sprite written as an object is not cached: two equal objects give two sprites over one
    // shared texture.
    target = Sprite::Create(std::move(texture), rect, pivot, pixelsPerUnit);
}

}  // namespace Engine
