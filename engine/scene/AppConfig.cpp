/*
 * Turns configuration JSON into an AppConfig, starting from the struct's defaults and overwriting
 * a field when its key is present. Load and Parse both end in FromJson, which walks the keys,
 * skips those the application has declared, refuses unknown ones and checks values through Reader.
 * The declared keys live in one set shared by the whole process.
 */
#include "engine/scene/AppConfig.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLocation.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/AssetPath.h"
#include "engine/scene/FileLoadContext.h"
#include "engine/scene/SceneLoadException.h"
#include "engine/scene/SceneLoader.h"

namespace Engine {
namespace {

// Checks single values of the top-level object; a refusal throws and names the file and the key as
// a JSON path.
class Reader {
public:
    explicit Reader(std::string file) : _file(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& key, const std::string& expected) const {
        throw SceneLoadException(JsonLocation::Message(_file, "/" + key, "expected " + expected));
    }

    std::string String(const nlohmann::json& json, const std::string& key) const {
        // The type is tested first because get<std::string> on another JSON type would throw
        // nlohmann's own exception, without the file and key.
        if (!json.is_string() || json.get<std::string>().empty()) Fail(key, "a string that is not empty");
        return json.get<std::string>();
    }

    std::string AssetPath(const nlohmann::json& json, const std::string& key) const {
        std::string path = String(json, key);
        if (auto reason = CheckRelativePath(path))
            throw SceneLoadException(JsonLocation::Message(_file, "/" + key, "\"" + path + "\": " + *reason));
        return path;
    }

    // Writes width and height after both numbers have passed, so a refused value leaves them
    // untouched. [540, 960] is accepted; [540, 0] and [540.0, 960] are refused, the latter because
    // 540.0 is not stored as an integer.
    void Size(const nlohmann::json& json, const std::string& key, int& width, int& height) const {
        const char* expected = "an array of two whole numbers from 1 to 8192";
        if (!json.is_array() || json.size() != 2) Fail(key, expected);
        for (const auto& v : json)
            if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 8192) Fail(key, expected);
        width = json[0].get<int>();
        height = json[1].get<int>();
    }

private:
    std::string _file;
};

}  // namespace

AppConfig AppConfig::Load(const std::filesystem::path& assetsFolder) {
    const auto file = assetsFolder / "app.json";
    if (!std::filesystem::exists(file)) return AppConfig{};
    return FromJson(SceneLoader::ReadJsonFile(file, "app.json"), "app.json");
}

// The set is created on first use, so a key can be declared even while other static objects are
// still being constructed.
std::set<std::string>& AppConfig::ApplicationKeys() {
    static std::set<std::string> keys;
    return keys;
}

void AppConfig::AllowApplicationKey(const std::string& key) { ApplicationKeys().insert(key); }

AppConfig AppConfig::Parse(const std::string& text, const std::string& fileName) {
    return FromJson(SceneLoader::ParseJsonText(text, fileName), fileName);
}

AppConfig AppConfig::FromJson(const nlohmann::json& json, const std::string& fileName) {
    if (!json.is_object()) throw SceneLoadException(JsonLocation::Message(fileName, "", "expected an object"));
    Reader read(fileName);
    AppConfig config;
    static const std::set<std::string> known = {"identifier",          "title",           "scene", "font", "window",
                                                "referenceResolution", "backgroundColor", "fps"};
    for (const auto& [key, value] : json.items()) {
        // Tested before the known keys: a declared key that shares a name with a known one is
        // skipped, and the field keeps its default.
        if (ApplicationKeys().contains(key)) continue;
        if (!known.contains(key)) throw SceneLoadException(JsonLocation::Message(fileName, "/" + key, "unknown key"));
        if (key == "identifier") {
            config.identifier = read.String(value, key);
        } else if (key == "title") {
            config.title = read.String(value, key);
        } else if (key == "scene") {
            config.scene = read.AssetPath(value, key);
        } else if (key == "font") {
            if (value.is_null()) {
                // An explicit null means the same as leaving the key out, while the other string
                // keys refuse null.
                config.font.reset();
            } else {
                config.font = read.AssetPath(value, key);
            }
        } else if (key == "window") {
            read.Size(value, key, config.windowWidth, config.windowHeight);
        } else if (key == "referenceResolution") {
            int w = 0;
            int h = 0;
            read.Size(value, key, w, h);
            config.referenceResolution = {static_cast<float>(w), static_cast<float>(h)};
        } else if (key == "backgroundColor") {
            // Colours read as scene files read them.
            FileLoadContext context(fileName, {});
            // Puts the key into the context's path, so that a refused colour is reported at
            // /backgroundColor.
            LoadContext::PathScope scope(context, key);
            FieldTraits<Color>::Load(value, config.backgroundColor, context);
        } else if (key == "fps") {
            // Fractions are accepted: 59.94 passes, while 0.5 and the string "60" are refused.
            if (!value.is_number() || value.get<double>() < 1 || value.get<double>() > 1000)
                read.Fail(key, "a number from 1 to 1000");
            config.fps = value.get<double>();
        }
    }
    return config;
}

}  // namespace Engine
