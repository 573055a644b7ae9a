#include "sdk/standin/MainLoopInbox.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/TestHost.h"

namespace {

// A stand-in that owns its inbox; a completion waiting in the inbox owns the
// stand-in in turn, as a report does whose callback holds the caller's state.
struct Owner {
    std::shared_ptr<StandIns::MainLoopInbox> inbox;
};

TEST(MainLoopInboxTest, WhatWaitsWhenTheHostGoesIsDroppedSoItsOwnersAreFreed) {
    std::weak_ptr<Owner> watched;
    int ran = 0;
    {
        Testing::TestHost host;
        auto owner = std::make_shared<Owner>();
        owner->inbox = StandIns::MainLoopInbox::Create(host.host());
        owner->inbox->Post([owner, &ran] { ++ran; });  // owner -> inbox -> action -> owner
        watched = owner;
    }
    EXPECT_TRUE(watched.expired()) << "the waiting action kept its owner alive after the host went";
    EXPECT_EQ(ran, 0);
}

TEST(MainLoopInboxTest, RunsOnTheNextFrameAndDropsWhatIsPostedAfterTheHostWent) {
    std::shared_ptr<StandIns::MainLoopInbox> inbox;
    int ran = 0;
    {
        Testing::TestHost host;
        inbox = StandIns::MainLoopInbox::Create(host.host());
        inbox->Post([&ran] { ++ran; });
        EXPECT_EQ(ran, 0);
        host.RunFrames(1);
        EXPECT_EQ(ran, 1);
    }
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watched = held;
    inbox->Post([held = std::move(held), &ran] { ++ran; });
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(inbox->PendingCount(), 0u);
    EXPECT_EQ(ran, 1);
}

}  // namespace
