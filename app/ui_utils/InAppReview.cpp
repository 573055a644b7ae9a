/*
 * Builds the address of the application's store page and asks the host to open it. The store host,
 * the finished address and the host run it was built in share one state; AppBundleUrl rebuilds the
 * address when the setting or the run has changed, and RateUs goes through it each time.
 */
#include "app/ui_utils/InAppReview.h"

#include <cctype>
#include <string_view>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/platform/Application.h"

namespace {

struct ReviewState {
    std::string storeHost = InAppReview::DefaultStoreHost;
    // _appBundleUrl with the host run it was built in: every run of a host (every
    // test) reads the identifier of its own application.
    std::string _appBundleUrl;
    std::uint64_t builtForHost = 0;
    bool built = false;
};

ReviewState& State() {
    static ReviewState state;
    return state;
}

bool IsHostName(const std::string& text) {
    if (text.empty()) return false;
    // Only the characters are checked: a port such as :8080 passes, while '/', '?', '@' or a space
    // is refused, which keeps a path, a query or a user name out of the host.
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '.' && c != '-' && c != ':') return false;
    }
    return true;
}

}  // namespace

void InAppReview::SetStoreHost(std::string storeHost) {
    constexpr std::string_view scheme = "https://";
    if (!storeHost.starts_with(scheme) || !IsHostName(storeHost.substr(scheme.size()))) {
        throw Engine::ArgumentException("the store host must be https:// and a host name, such as " +
                                        std::string(DefaultStoreHost) + ", not \"" + storeHost + "\"");
    }
    State().storeHost = std::move(storeHost);
    // Drops the kept address, so the next AppBundleUrl uses the new store host even within the
    // same host run.
    State().built = false;
}

const std::string& InAppReview::StoreHost() { return State().storeHost; }

const std::string& InAppReview::AppBundleUrl() {
    ReviewState& state = State();
    Engine::Host& host = Engine::Host::Current();
    if (!state.built || state.builtForHost != host.generation()) {
        state._appBundleUrl = state.storeHost + "/store/apps/details?id=" + host.application().identifier();
        state.builtForHost = host.generation();
        state.built = true;
    }
    // The returned reference stays valid, but its text changes when a later call rebuilds the
    // address.
    return state._appBundleUrl;
}

void InAppReview::RateUs() { RateByLink(); }

void InAppReview::RateByLink() {
    const std::string& url = AppBundleUrl();
    if (!Engine::Host::Current().application().OpenURL(url)) {
        Engine::Log::Warning("rate us: nothing could open {}", url);
    }
}
