#pragma once
// Names of the cases of parameterised suites as words, so that test names stay
// readable and the same from run to run (gtest otherwise prints a case it cannot
// print as the bytes of its object, heap addresses included):
//
//   INSTANTIATE_TEST_SUITE_P(Suite, Cases, testing::Values(Case{"the third copy fails", ...}),
//                            Testing::NameByWhat);
//   // -> Suite/Cases.Test/TheThirdCopyFails

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace Testing {

// "the third copy fails" -> "TheThirdCopyFails"; anything but ASCII letters and
// digits separates words.
std::string CaseName(std::string_view what);

// A name generator for suites whose parameter has a `what` text.
struct NameByWhatGenerator {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return CaseName(info.param.what);
    }
};
inline constexpr NameByWhatGenerator NameByWhat{};

}  // namespace Testing
