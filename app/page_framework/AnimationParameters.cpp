/*
 * Loads slide and fade settings from JSON, given either inline or as the path of an asset file.
 * The two shared_ptr loaders go through LoadAsset, which finds or creates the asset and calls
 * their lambda to read its show and hide records. Those records are read by the
 * PositionAnimationParameters and AlphaAnimationParameters loaders, field by field through
 * LoadMember. Failures are reported through the one LoadContext passed down the whole way, and the
 * code counts on Fail not returning.
 */
#include "app/page_framework/AnimationParameters.h"

#include <cstdint>
#include <filesystem>

#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"

namespace Engine {
namespace {

// Reads one optional member with the loader of the target's own type. When the name is absent the
// target is not touched and so keeps its default. The object must have passed RequireObject
// before.
template <class T>
void LoadMember(const nlohmann::json& object, const char* name, T& target, LoadContext& context) {
    if (!object.contains(name)) return;
    LoadContext::PathScope scope(context, name);
    FieldTraits<T>::Load(object[name], target, context);
}

void RequireObject(const nlohmann::json& value, LoadContext& context, const char* what) {
    if (!value.is_object()) context.Fail(what);
}

// An animation asset is a few curves: a file larger than this is no animation.
constexpr std::uintmax_t kAnimationFileCap = Engine::FileCaps::MiB;

// An asset given by path is read once per file and shared; one given inline is
// read where it stands.
template <class T, class ReadFn>
std::shared_ptr<const T> LoadAsset(const nlohmann::json& value, LoadContext& context, const char* kind, ReadFn read) {
    // An inline object becomes a new asset at each place it is written; it never enters the
    // context's assets, so two equal inline objects are not shared.
    if (value.is_object()) {
        auto asset = std::make_shared<T>();
        read(value, *asset);
        return asset;
    }
    if (!value.is_string()) context.Fail(std::string("the path of a ") + kind + " asset or an inline object");
    const std::string path = value.get<std::string>();
    // The kind is part of the key, as in "slide animation:animations/slide_from_right.json". The
    // stored pointer is a shared_ptr<void>, so a file named both as a slide and as a fade must
    // have two entries, or the cast at the end would give it the wrong type.
    auto loaded = context.GetOrLoadAsset(std::string(kind) + ":" + path, [&]() -> std::shared_ptr<void> {
        const std::filesystem::path file = context.AssetFile(path);
        if (!std::filesystem::exists(file))
            context.Fail(std::string("an existing ") + kind + " asset, not the missing file \"" + path + "\"");
        nlohmann::json json;
        try {
            json = Engine::SceneLoader::ReadJsonFile(file, path, kAnimationFileCap);
        } catch (const Engine::SceneLoadException& e) {
            // The reader's exception is turned into a context failure, so the message also tells
            // which kind of asset was expected and keeps the reader's own reason.
            context.Fail(std::string("a JSON ") + kind + " asset in \"" + path + "\" (" + e.what() + ")");
        }
        auto asset = std::make_shared<T>();
        read(json, *asset);
        return asset;
    });
    // The cast is unchecked and correct only because each kind string is used with a single T; a
    // new asset type needs a kind of its own.
    return std::static_pointer_cast<const T>(loaded);
}

}  // namespace

void FieldTraits<UI::PositionAnimationParameters>::Load(const nlohmann::json& value,
                                                        UI::PositionAnimationParameters& target, LoadContext& context) {
    RequireObject(value, context, "an object of slide parameters");
    LoadMember(value, "animationStartPosition", target.animationStartPosition, context);
    LoadMember(value, "duration", target.duration, context);
    LoadMember(value, "animationXPositionCurve", target.animationXPositionCurve, context);
    LoadMember(value, "animationYPositionCurve", target.animationYPositionCurve, context);
    LoadMember(value, "animationEndPosition", target.animationEndPosition, context);
    // Tested after loading, so it covers the value the record ends up with. 0 is accepted, -0.1 is
    // refused, and an absent duration passes with its default of 0.3. The scope is opened again
    // because the one in LoadMember ended with that call.
    if (target.duration < 0) {
        LoadContext::PathScope scope(context, "duration");
        context.Fail("a duration of 0 or more");
    }
}

void FieldTraits<UI::AlphaAnimationParameters>::Load(const nlohmann::json& value, UI::AlphaAnimationParameters& target,
                                                     LoadContext& context) {
    RequireObject(value, context, "an object of fade parameters");
    LoadMember(value, "animationStartAlpha", target.animationStartAlpha, context);
    LoadMember(value, "duration", target.duration, context);
    LoadMember(value, "animationAlphaCurve", target.animationAlphaCurve, context);
    LoadMember(value, "animationEndAlpha", target.animationEndAlpha, context);
    // The same rule as for slides, here with a default of 0.2 when the duration is absent.
    if (target.duration < 0) {
        LoadContext::PathScope scope(context, "duration");
        context.Fail("a duration of 0 or more");
    }
}

void FieldTraits<std::shared_ptr<const UI::AnchoredPositionAnimationParameters>>::Load(const nlohmann::json& value,
                                                                                       Ptr& target,
                                                                                       LoadContext& context) {
    // The target is assigned only after the whole asset has been read, so an exception on the way
    // leaves the earlier pointer in place.
    target = LoadAsset<UI::AnchoredPositionAnimationParameters>(
        value, context, "slide animation", [&](const nlohmann::json& json, auto& asset) {
            // Checked here as well because a file can hold JSON of another kind, such as a list,
            // while an inline value is already known to be an object.
            RequireObject(json, context, "an object with showAnimationParameters and hideAnimationParameters");
            LoadMember(json, "showAnimationParameters", asset.showAnimationParameters, context);
            LoadMember(json, "hideAnimationParameters", asset.hideAnimationParameters, context);
        });
}

void FieldTraits<std::shared_ptr<const UI::CanvasGroupAnimationParametes>>::Load(const nlohmann::json& value,
                                                                                 Ptr& target, LoadContext& context) {
    target = LoadAsset<UI::CanvasGroupAnimationParametes>(
        value, context, "fade animation", [&](const nlohmann::json& json, auto& asset) {
            RequireObject(json, context, "an object with showAnimationParameters and hideAnimationParameters");
            LoadMember(json, "showAnimationParameters", asset.showAnimationParameters, context);
            // A fade without hideAnimationParameters keeps that record's defaults, alpha 0 to 1
            // over 0.2, which are the same as for showing; a hide that fades out has to state its
            // alphas.
            LoadMember(json, "hideAnimationParameters", asset.hideAnimationParameters, context);
        });
}

}  // namespace Engine
