#pragma once
// The program's own configuration, assets/app.json:
//   {
//     "identifier": "com.example.addoncatalogue",   // the application identifier
//     "title": "Addon Catalogue",                   // the window's title
//     "scene": "scene.json",                        // the scene file (it includes the templates)
//     "font": "fonts/Main.ttf",                     // optional; DejaVu Sans of the system otherwise
//     "window": [540, 960],                         // window (and headless picture) size in pixels
//     "referenceResolution": [1080, 1920],          // canvas units
//     "backgroundColor": "#101418",
//     "fps": 60
//   }
// Every key is optional. A bad value is refused as scene files are:
//   app.json: /window: expected an array of two whole numbers from 1 to 8192
// Keys that the application reads itself are declared with AllowApplicationKey
// before the file is read; this reader passes them over.

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace Engine {

struct AppConfig {
    std::string identifier = "com.example.engine";
    std::string title;  // empty: the product's display name
    std::string scene = "scene.json";
    std::optional<std::string> font;  // asset path
    int windowWidth = 540;
    int windowHeight = 960;
    Vector2 referenceResolution{1080, 1920};
    Color backgroundColor = Color::Black();
    double fps = 60;

    static void AllowApplicationKey(const std::string& key);

    // Reads app.json of the assets folder; a missing file gives the defaults.
    // Throws SceneLoadException for a bad one.
    static AppConfig Load(const std::filesystem::path& assetsFolder);
    static AppConfig Parse(const std::string& text, const std::string& fileName);
    static AppConfig FromJson(const nlohmann::json& json, const std::string& fileName);

private:
    static std::set<std::string>& ApplicationKeys();
};

}  // namespace Engine
