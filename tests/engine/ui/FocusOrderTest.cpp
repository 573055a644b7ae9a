// The order Tab visits a page's controls in: reading order (rows from the top,
// left to right within a row) whatever the scene's order, and positive tab
// indexes of the configuration first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/AccessibleLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "support/TestHost.h"

namespace {

std::vector<std::string> TabOrder(Engine::FocusNavigator& navigator) {
    std::vector<std::string> names;
    for (Engine::GameObject* object : navigator.FocusOrder()) names.push_back(object->name());
    return names;
}

TEST(FocusOrderTest, TabReadsRowsFromTheTopLeftToRightAndTabIndexesGoFirst) {
    Testing::TestHost host;
    host.SetScreen(1000, 1000);
    Engine::GameObject& canvas = host.CreateCanvas("Canvas");
    // Made out of reading order: bottom row first, right before left.
    struct Place {
        const char* name = nullptr;
        Engine::Rect rect;
    };
    const Place places[] = {{"bottomRight", {600, 100, 300, 100}},
                            {"bottomLeft", {100, 100, 300, 100}},
                            {"middle", {100, 450, 800, 100}},
                            {"topRight", {600, 800, 300, 100}},
                            {"topLeft", {100, 790, 300, 100}}};
    for (const Place& p : places) {
        Engine::GameObject& object = host.CreateUiObject(canvas, p.name, p.rect);
        object.AddComponent<Engine::Image>();
        object.AddComponent<Engine::Button>();
    }
    host.RunFrames(1);
    Engine::FocusNavigator& navigator = *Engine::FocusNavigator::Current();
    navigator.SetActive(true);
    EXPECT_EQ(TabOrder(navigator),
              (std::vector<std::string>{"topLeft", "topRight", "middle", "bottomLeft", "bottomRight"}))
        << "a row holds controls whose middles lie within its first one, slightly lower or not";

    auto tabIndex = [&](const char* name, int index) {
        Engine::GameObject* object = canvas.Find(name);
        ASSERT_NE(object, nullptr);
        object->AddComponent<Engine::AccessibleLabel>().SetTabIndex(index);
    };
    tabIndex("bottomRight", 2);
    tabIndex("middle", 1);
    tabIndex("topRight", 0);     // the default: reading order
    tabIndex("bottomLeft", -3);  // none below 1 moves
    host.RunFrames(1);
    EXPECT_EQ(TabOrder(navigator),
              (std::vector<std::string>{"middle", "bottomRight", "topLeft", "topRight", "bottomLeft"}));

    // Tab follows that order, and wraps.
    ASSERT_TRUE(navigator.Focus(*canvas.Find("middle")));
    std::vector<std::string> visited{"middle"};
    for (int i = 0; i < 5; ++i) {
        host.KeyDown(Engine::KeyCode::Tab);
        host.RunFrames(1);
        visited.push_back(navigator.focused() ? navigator.focused()->name() : "(none)");
    }
    EXPECT_EQ(visited,
              (std::vector<std::string>{"middle", "bottomRight", "topLeft", "topRight", "bottomLeft", "middle"}));
}

}  // namespace
