/*
 * Feeds sequences of SDL window events to a WindowLifecycle and compares the answer to each event.
 * An answer is false on going to the background, true on coming back and empty when nothing
 * changes.
 */
#include "engine/desktop/WindowLifecycle.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <SDL.h>

namespace {

using States = std::vector<std::optional<bool>>;

// Each call starts with a new lifecycle, so state carries over between the events of one row but
// not between rows.
States Feed(std::initializer_list<std::uint8_t> events) {
    Engine::WindowLifecycle lifecycle;
    States states;
    for (std::uint8_t event : events) states.push_back(lifecycle.OnWindowEvent(event));
    return states;
}

TEST(WindowLifecycleTest, MinimizingIsTheBackgroundAndSwitchingToAnotherWindowIsNot) {
    struct Case {
        const char* name;
        std::initializer_list<std::uint8_t> events;
        States states;
    };
    // In the answers {} is an empty optional. In "each change is told once", MINIMIZED gives
    // false, HIDDEN adds nothing as the window is already away, RESTORED gives true and SHOWN
    // again adds nothing. Gaining the focus counts as a return only after such a departure, as the
    // first row shows.
    const Case cases[] = {
        {"focus to another window and back", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {{}, {}}},
        {"minimized and restored (with the focus going and coming)",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_FOCUS_GAINED},
         {{}, false, true, {}}},
        {"hidden and shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {false, true}},
        {"restored to a maximized window", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, {false, true}},
        {"a window manager that only gives the focus back",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED},
         {false, true}},
        {"un-maximizing is no return", {SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED}, {{}, {}}},
        {"each change is told once",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN},
         {false, {}, true, {}}},
        {"moves, resizes and exposures",
         {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_EXPOSED},
         {{}, {}, {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Feed(c.events), c.states) << c.name;
}

}  // namespace
