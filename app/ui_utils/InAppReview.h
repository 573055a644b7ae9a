#pragma once
// The rate-us action: opens the application's own page in the app store, where the
// user can rate it. No review dialog, no result, nothing stored; it may run any number
// of times.
//
//   InAppReview::RateUs();      // opens https://play.google.com/store/apps/details?id=IDENTIFIER
//
// The address is the store host (a setting, https://play.google.com unless the program
// sets another at start), "/store/apps/details?id=" and the application identifier
// exactly as the host reports it. It is built at the first use in a run of the host
// and then kept.

#include <cstdint>
#include <string>

class InAppReview {
public:
    InAppReview() = delete;

    static constexpr const char* DefaultStoreHost = "https://play.google.com";

    static void RateUs();

    // The store host: "https://" and a host name with an optional port, nothing after
    // it. ArgumentException for anything else, since the address it starts is opened
    // as it is.
    static void SetStoreHost(std::string storeHost);
    static const std::string& StoreHost();

    // The store page's address that RateUs opens.
    static const std::string& AppBundleUrl();

private:
    static void RateByLink();
};
