/*
 * Checks that a rating request opens the application's store page, and that the host in that
 * address can be replaced while malformed hosts are refused.
 */
#include <gtest/gtest.h>

#include "app/ui_utils/InAppReview.h"
#include "engine/core/Exceptions.h"
#include "support/TestHost.h"

namespace {

TEST(InAppReviewTest, RateUsOpensTheStorePageOfTheApplicationEachTime) {
    Testing::TestHost host;
    InAppReview::RateUs();
    InAppReview::RateUs();
    EXPECT_EQ(host.openedUrls(),
              (std::vector<std::string>(2, "https://play.google.com/store/apps/details?id=com.example.addons")));
}

TEST(InAppReviewTest, TheStoreHostIsASettingThatMustBeASecureHostOnly) {
    Testing::TestHost host;
    InAppReview::SetStoreHost("https://store.example.org:8443");
    EXPECT_EQ(InAppReview::AppBundleUrl(), "https://store.example.org:8443/store/apps/details?id=com.example.addons");
    // In order: a wrong scheme, no host, a path, a query, no scheme at all.
    for (const char* bad :
         {"http://play.google.com", "https://", "https://host/path", "https://host?x=1", "play.google.com"})
        EXPECT_THROW(InAppReview::SetStoreHost(bad), Engine::ArgumentException) << bad;
    EXPECT_EQ(InAppReview::StoreHost(), "https://store.example.org:8443") << "a refused host changes nothing";
    // The host is static state that outlives this test, so the default goes back for the tests
    // after it.
    InAppReview::SetStoreHost(InAppReview::DefaultStoreHost);
}

}  // namespace
