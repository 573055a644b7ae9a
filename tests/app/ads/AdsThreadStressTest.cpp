// Network A's reports racing the main thread: several threads fire the SDK's
// completions and notifications (loads, native loads, closes, failures, rewards) while the main
// thread asks for shows, runs frames, ends shows without their report (taps that
// reach the blocking overlay, returns from the background reported on the
// notifier's own thread) and finally destroys the ads controller with reports
// still coming. Run under ThreadSanitizer, it must report nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "StandInWorld.h"
#include "engine/core/Time.h"
#include "sdk/standin/MainLoopInbox.h"

namespace {

using Ads::AdsResult;

// Hands every completion and notification that the units register to a pool that
// the racing threads fire from.
class RacingSdk final : public NetworkA::IMobileAds, public std::enable_shared_from_this<RacingSdk> {
public:
    explicit RacingSdk(Engine::Host& host) : _inbox(StandIns::MainLoopInbox::Create(host)) {}

    class Ad final : public NetworkA::IFullScreenAd {
    public:
        explicit Ad(std::weak_ptr<RacingSdk> sdk) : _sdk(std::move(sdk)) {}
        bool CanShowAd() const override { return true; }
        void Show(std::function<void(const NetworkA::Reward&)> onReward) override {
            if (auto sdk = _sdk.lock(); sdk && onReward) sdk->AddNotification([onReward] { onReward({"coins", 1}); });
        }
        void Destroy() override {}
        void SetFullScreenContentClosed(std::function<void()> handler) override {
            if (auto sdk = _sdk.lock()) sdk->AddNotification(std::move(handler));
        }
        void SetFullScreenContentFailed(std::function<void(const NetworkA::AdError&)> handler) override {
            if (auto sdk = _sdk.lock()) sdk->AddNotification([handler] { handler({0, "failed"}); });
        }

    private:
        std::weak_ptr<RacingSdk> _sdk;
    };

    void Initialize(std::function<void(const NetworkA::InitializationStatus&)> onComplete) override {
        std::lock_guard lock(_mutex);
        _loads.push_back([onComplete] { onComplete({}); });
    }
    void RunOnMainLoop(std::function<void()> action) override { _inbox->Post(std::move(action)); }
    void Load(NetworkA::FullScreenFormat, const std::string&, const NetworkA::AdRequest&,
              LoadCallback onLoaded) override {
        std::weak_ptr<RacingSdk> weak = weak_from_this();
        std::lock_guard lock(_mutex);
        const bool fill = (_loadCount++ % 3) != 0;
        _loads.push_back([weak, onLoaded, fill] {
            if (fill) {
                onLoaded(std::make_shared<Ad>(weak), std::nullopt);
            } else {
                onLoaded(nullptr, NetworkA::LoadAdError{2, "Network error"});
            }
        });
    }
    std::shared_ptr<NetworkA::IBannerView> CreateBannerView(const std::string&, NetworkA::AdSize,
                                                            NetworkA::AdPosition) override {
        return nullptr;
    }
    // Native loads answer from the racing threads as well, every third one failing.
    class Loader final : public NetworkA::IAdLoader, public std::enable_shared_from_this<Loader> {
    public:
        explicit Loader(std::weak_ptr<RacingSdk> sdk) : _sdk(std::move(sdk)) {}
        void SetNativeAdLoaded(LoadedHandler handler) override {
            std::lock_guard lock(_mutex);
            _onLoaded = std::move(handler);
        }
        void SetAdFailedToLoad(FailedHandler handler) override {
            std::lock_guard lock(_mutex);
            _onFailed = std::move(handler);
        }
        void LoadAd(const NetworkA::AdRequest&) override {
            auto sdk = _sdk.lock();
            if (!sdk) return;
            std::lock_guard lock(sdk->_mutex);
            const bool fill = (sdk->_loadCount++ % 3) != 0;
            // The loader is released by the controller once it has answered, or
            // with the controller; the completion keeps it for its own call only.
            sdk->_loads.push_back([self = shared_from_this(), fill] {
                std::unique_lock held(self->_mutex);
                if (fill) {
                    auto handler = self->_onLoaded;
                    held.unlock();
                    if (handler) handler(*self, {std::make_shared<NoContent>()});
                } else {
                    auto handler = self->_onFailed;
                    held.unlock();
                    if (handler) handler(*self, {NetworkA::LoadAdError{2, "Network error"}});
                }
            });
        }

    private:
        std::weak_ptr<RacingSdk> _sdk;
        std::mutex _mutex;
        LoadedHandler _onLoaded;
        FailedHandler _onFailed;
    };
    class NoContent final : public NetworkA::INativeAd {
    public:
        std::shared_ptr<Engine::Texture> GetAdChoicesLogoTexture() const override { return nullptr; }
        std::shared_ptr<Engine::Texture> GetIconTexture() const override { return nullptr; }
        std::optional<std::vector<std::shared_ptr<Engine::Texture>>> GetImageTextures() const override { return {}; }
        std::optional<std::string> GetHeadlineText() const override { return {}; }
        std::optional<std::string> GetBodyText() const override { return {}; }
        std::optional<std::string> GetCallToActionText() const override { return {}; }
        std::optional<std::string> GetAdvertiserText() const override { return {}; }
        bool RegisterAdChoicesLogoGameObject(Engine::GameObject&) override { return false; }
        bool RegisterHeadlineTextGameObject(Engine::GameObject&) override { return false; }
        bool RegisterIconImageGameObject(Engine::GameObject&) override { return false; }
        bool RegisterCallToActionGameObject(Engine::GameObject&) override { return false; }
        bool RegisterBodyTextGameObject(Engine::GameObject&) override { return false; }
        bool RegisterAdvertiserTextGameObject(Engine::GameObject&) override { return false; }
        int RegisterImageGameObjects(const std::vector<Engine::GameObject*>&) override { return 0; }
    };
    std::shared_ptr<NetworkA::IAdLoader> BuildAdLoader(const std::string&, NetworkA::NativeAdFormat) override {
        return std::make_shared<Loader>(weak_from_this());
    }

    void AddNotification(std::function<void()> notification) {
        std::lock_guard lock(_mutex);
        _notifications.push_back(std::move(notification));
    }

    // What a real SDK does when the app lets go of it: the handlers it holds go, and
    // with them whatever they hold (the units' state, which holds this SDK in turn).
    void DropHandlers() {
        std::vector<std::function<void()>> loads;
        std::vector<std::function<void()>> notifications;
        {
            std::lock_guard lock(_mutex);
            loads.swap(_loads);
            notifications.swap(_notifications);
        }
    }

    // Fires one completion (each once) or, unless `completionsOnly`, one
    // notification (any number of times).
    bool FireOne(std::mt19937& random, bool completionsOnly = false) {
        std::function<void()> call;
        {
            std::lock_guard lock(_mutex);
            if (!_loads.empty()) {
                call = std::move(_loads.front());
                _loads.erase(_loads.begin());
            } else if (!_notifications.empty() && !completionsOnly) {
                call = _notifications[random() % _notifications.size()];
            }
        }
        if (!call) return false;
        call();
        return true;
    }

private:
    std::shared_ptr<StandIns::MainLoopInbox> _inbox;
    std::mutex _mutex;
    std::vector<std::function<void()>> _loads;
    std::vector<std::function<void()>> _notifications;
    int _loadCount = 0;
};

TEST(AdsThreadStressTest, TenThousandReportsFromFourThreadsRaceShowsAndTheControllerShutdown) {
    AdsTests::StandInWorld world(R"({})");
    auto sdk = std::make_shared<RacingSdk>(world.host.host());
    NetworkA::IMobileAds::Install(sdk);
    auto settings = std::make_shared<Ads::GeneralAdSettings>(
        false, 0.0f, nullptr,
        std::make_shared<const Ads::AdmobParameters>(Ads::AdmobKeys{"", "inter", "reward", "native", "appopen"}, 3, 0),
        nullptr);
    Ads::AdsController& controller = world.MakeController(settings);
    world.Frames(3);  // consent settled: network A initialises through the racing SDK

    constexpr int kThreads = 4;
    constexpr int kReportsPerThread = 2500;
    std::atomic<int> fired{0};
    std::atomic<bool> start{false};
    // The second half of the reports races the controller's going.
    std::atomic<bool> secondHalf{false};
    // For the last 50 frames of every 100 only loads are answered: a show begun
    // then gets no report, so a tap or a return ends it, and the notifications
    // that come after race the unit's new load.
    std::atomic<bool> paused{false};
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t + 1));
            while (!start.load()) std::this_thread::yield();
            for (int i = 0; i < kReportsPerThread;) {
                // Half-way, only loads are answered (uncounted) until the second
                // half may start.
                if (i == kReportsPerThread / 2 && !secondHalf.load()) {
                    if (!sdk->FireOne(random, true)) std::this_thread::yield();
                    continue;
                }
                if (sdk->FireOne(random, paused.load())) {
                    ++i;
                    ++fired;
                } else {
                    std::this_thread::yield();
                }
            }
        });
    }
    start = true;

    std::atomic<int> results{0};
    Engine::Ref<Ads::AdsController> live = &controller;
    int pausedShowFrame = -1;
    for (int frame = 0; fired.load() < kThreads * kReportsPerThread; ++frame) {
        if (live) {
            const auto count = [&results](AdsResult) { ++results; };
            switch (frame % 3) {
                case 0:
                    live->ShowInterAd(count);
                    break;
                case 1:
                    live->ShowRewardAd(count);
                    break;
                default:
                    live->ShowAppOpenAd(count);
                    break;
            }
            // Shows that lose their result: taps on the overlay and trips to the
            // background and back, some while reports come, and one of each in
            // the pauses.
            // The first show on screen a few frames into the pause, once what was
            // reported before it has reached the main loop.
            const bool reporting = frame % 100 < 50;
            if (reporting) pausedShowFrame = -1;
            if (frame % 100 >= 53 && pausedShowFrame < 0 && live->IsAdsShowing()) pausedShowFrame = frame;
            const bool tapCycle = (frame / 100) % 2 == 1;
            const bool tap = (reporting && frame % 40 == 39) || (tapCycle && frame == pausedShowFrame + 35);
            const bool trip = (reporting && frame % 50 == 49) || (!tapCycle && frame == pausedShowFrame);
            if (tap) world.TapScreen();
            if (trip) {
                world.notifier->NotifyApplicationState(false);
                world.notifier->NotifyApplicationState(true);
                world.notifier->Flush();
            }
            // Half-way through, once shows have been ended both ways (or after
            // very many frames, which the expectations below then report), the
            // controller goes while reports keep coming.
            const bool bothEndings = world.Warnings("a tap reached the application") > 0 &&
                                     world.Warnings("the application came back to the foreground") > 0;
            if (fired.load() == kThreads * kReportsPerThread / 2 && (bothEndings || frame >= 100000)) {
                secondHalf = true;
                world.host.scene().Destroy(live->gameObject());
            }
        }
        world.host.RunFrames(1);
        paused = frame % 100 >= 49;
    }
    for (auto& thread : threads) thread.join();
    world.Frames(3);

    EXPECT_EQ(fired.load(), kThreads * kReportsPerThread);
    EXPECT_FALSE(live);
    EXPECT_GT(world.Warnings("a tap reached the application"), 0u);
    EXPECT_GT(world.Warnings("the application came back to the foreground"), 0u);
    EXPECT_GT(results.load(), 0);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f) << "the controller's going gives time back";
    sdk->DropHandlers();
}

}  // namespace
