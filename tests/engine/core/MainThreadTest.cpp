/*
 * Checks which calls are bound to the main thread and which are open to others. The death test
 * makes each call of a table on a second thread and expects the process to stop with a message
 * naming the entry point; the other test posts an action and builds a detached tree from a second
 * thread without being stopped.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "support/TestHost.h"

using namespace Engine;

namespace {

// Runs f on a thread of its own and waits for it.
template <class F>
void OnOtherThread(F f) {
    std::thread(f).join();
}

TEST(MainThreadDeathTest, SceneWorkFromAnotherThreadStopsWithTheEntryPointNamed) {
    if (!MainThread::kChecked) GTEST_SKIP() << "main-thread checks are off in builds without assertions";
    // This style runs the test program afresh for each death statement instead of only forking,
    // which suits statements that start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* entryPoint;
        void (*call)(Testing::TestHost&);
    };
    // The name is that of the check that stops the call, not always of the call itself:
    // CreateObject is stopped in GameObject::AttachChild.
    const Case cases[] = {
        {"GameObject::AttachChild", [](Testing::TestHost& h) { h.scene().CreateObject("Late"); }},
        {"Scene::Destroy", [](Testing::TestHost& h) { h.scene().Destroy(h.scene().Find("Object")); }},
        {"Scene::Instantiate", [](Testing::TestHost& h) { h.scene().Instantiate(*h.scene().Find("Object")); }},
        {"GameObject::SetActive", [](Testing::TestHost& h) { h.scene().Find("Object")->SetActive(false); }},
        {"MainLoop::RunFrame", [](Testing::TestHost& h) { h.RunFrames(1); }},
        {"MainThreadQueue::Drain", [](Testing::TestHost& h) { h.host().queue().Drain(); }},
        {"Ref::Get", [](Testing::TestHost& h) { (void)Ref<GameObject>(h.scene().Find("Object")).Get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entryPoint);
        // The host is built inside the statement, so it belongs to the process that dies, and
        // "Object" exists before the second thread looks for it.
        EXPECT_DEATH(
            {
                Testing::TestHost host;
                host.scene().CreateObject("Object");
                OnOtherThread([&] { c.call(host); });
            },
            std::string(c.entryPoint) + " must run on the main thread");
    }
}

TEST(MainThreadTest, OtherThreadsPostAndTemplatesAreFreeToBuild) {
    Testing::TestHost host;
    EXPECT_TRUE(MainThread::IsCurrent());
    int ran = 0;
    OnOtherThread([&] {
        EXPECT_FALSE(MainThread::IsCurrent());
        // A tree outside the scene belongs to no thread yet.
        auto tpl = GameObject::CreateDetached("Template");
        tpl->CreateChild("Child").SetActive(false);
        // Only queued here. The action runs in the frame below on the main thread, so a plain int
        // is enough.
        host.host().queue().Post([&ran] { ++ran; });
    });
    host.RunFrames(1);
    EXPECT_EQ(ran, 1);
}

}  // namespace
