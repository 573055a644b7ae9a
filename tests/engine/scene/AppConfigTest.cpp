/*
 * Parses app.json texts through AppConfig::Parse and checks both the values read and the messages
 * of refused ones. Good input is compared field by field, with absent keys keeping their defaults.
 * Bad input must throw SceneLoadException with a message that opens with the file name and the
 * place of the problem.
 */
#include <gtest/gtest.h>

#include "engine/scene/AppConfig.h"
#include "engine/scene/SceneLoadException.h"
#include "support/TestHost.h"

using namespace Engine;

TEST(AppConfigTest, ReadsEveryKeyAndKeepsDefaultsForTheRest) {
    const AppConfig config = AppConfig::Parse(
        R"({"identifier": "com.example.x", "scene": "scenes/main.json", "font": "fonts/Main.ttf",
            "window": [720, 1280], "backgroundColor": "#102030", "fps": 30})",
        "app.json");
    EXPECT_EQ(config.identifier, "com.example.x");
    EXPECT_EQ(config.scene, "scenes/main.json");
    EXPECT_EQ(config.font, "fonts/Main.ttf");
    EXPECT_EQ(config.windowWidth, 720);
    EXPECT_EQ(config.windowHeight, 1280);
    // The third pair of "#102030" is blue: 0x30 is 48, so the channel holds 48 / 255, about 0.188.
    EXPECT_NEAR(config.backgroundColor.b, 0x30 / 255.0f, 1e-6);
    EXPECT_EQ(config.fps, 30);
    EXPECT_EQ(config.referenceResolution, Vector2(1080, 1920));
    EXPECT_EQ(config.title, "");

    Testing::TemporaryFolder empty;
    EXPECT_EQ(AppConfig::Load(empty.path()).scene, "scene.json");  // no app.json: the defaults
}

TEST(AppConfigTest, RefusesBadValuesNamingTheKey) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"window": [0, 100]})", "app.json: /window: expected an array of two whole numbers from 1 to 8192"},
        {R"({"fps": "fast"})", "app.json: /fps: expected a number from 1 to 1000"},
        {R"({"identifier": ""})", "app.json: /identifier: expected a string that is not empty"},
        {R"({"font": "/usr/share/fonts/x.ttf"})",
         "app.json: /font: \"/usr/share/fonts/x.ttf\": the path must be relative"},
        {R"({"scene": "../elsewhere.json"})", "app.json: /scene: \"../elsewhere.json\": the path must not leave"},
        {R"({"backgroundColor": "blue"})", "app.json: /backgroundColor: expected a colour"},
        {R"({"colour": "#000000"})", "app.json: /colour: unknown key"},
        {R"([1, 2])", "app.json: /: expected an object"},
        {R"({"fps": 60,})", "app.json: parse error at line 1"},
    };
    // Each text breaks one rule. A parse that succeeds is recorded with ADD_FAILURE, which lets
    // the remaining cases run.
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        try {
            AppConfig::Parse(json, "app.json");
            ADD_FAILURE() << "parsed";
        } catch (const SceneLoadException& e) {
            // Searching backwards from position 0 can match only at the start, so the listed text
            // must be a prefix and the message may go on after it.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}
