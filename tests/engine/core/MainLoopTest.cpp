/*
 * Checks that the list of frame systems may change while a frame is walking it. Three systems
 * write to one journal: the input hook of the first removes and frees the second and adds the
 * third, and the next frame shows the third taking part from its input phase on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MainLoop.h"
#include "engine/host/Host.h"
#include "support/TestHost.h"

namespace {

using Engine::FrameSystem;

// Writes each phase it runs into a shared journal and may act on the loop.
class JournalSystem final : public FrameSystem {
public:
    JournalSystem(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
    std::function<void()> onInput;
    void OnInput() override {
        _journal.push_back(_name + " input");
        // Called from within the loop's own walk over its systems, which is how the test changes
        // them mid-frame.
        if (onInput) onInput();
    }
    void OnRender() override { _journal.push_back(_name + " render"); }

private:
    std::string _name;
    std::vector<std::string>& _journal;
};

TEST(MainLoopTest, ASystemRemovedDuringAFrameIsNotCalledAgainAndOneAddedStartsNextFrame) {
    Testing::TestHost test;
    Engine::MainLoop& loop = test.host().loop();
    std::vector<std::string> journal;
    JournalSystem first("first", journal);
    auto second = std::make_unique<JournalSystem>("second", journal);
    JournalSystem third("third", journal);
    loop.AddSystem(first);
    loop.AddSystem(*second);
    first.onInput = [&] {
        // Removed and freed mid-frame: its later phases must not be reached.
        loop.RemoveSystem(*second);
        second.reset();
        loop.AddSystem(third);
    };
    test.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first input", "first render"}));
    journal.clear();
    // Run a second time, the hook would dereference the freed system and add the third again.
    first.onInput = nullptr;
    test.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first input", "third input", "first render", "third render"}));
    // The systems are destroyed before the host, which was declared first, so they must leave its
    // loop here.
    loop.RemoveSystem(first);
    loop.RemoveSystem(third);
}

}  // namespace
