#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ads/native/TextSplitterForNativeAd.h"
#include "engine/core/Exceptions.h"

namespace {

using Ads::TextSplitterForNativeAd;
using Strings = std::vector<std::string>;

TEST(TextSplitterForNativeAdTest, CutsAfterTheFirstSentenceEndAtOrAfterEachStep) {
    struct Case {
        const char* text;
        int count;
        Strings pieces;
    };
    const Case cases[] = {
        // Step 5: the first '.' at or after 5 is at 8, the next search starts at 9 + 5.
        {"One. Two. Three.", 3, {"One. Two.", " Three.", ""}},
        {"One. Two. Three.", 1, {"One. Two. Three."}},
        // A line break ends a piece as a '.' does and stays with it.
        {"Line one\nline two\nend", 2, {"Line one\nline two\n", "end"}},
        // No sentence end after the step: the whole text is the last piece.
        {"no full stop here", 2, {"no full stop here"}},
        // A '.' right at the step position is taken.
        {"ab.cd.ef", 4, {"ab.", "cd.", "ef"}},
        {"a.", 2, {"a.", ""}},
        // Characters are counted, not bytes (14 characters of 24 bytes: step 4).
        {"Раз. Два. Три.", 3, {"Раз. Два.", " Три.", ""}},
        {"Раз. Два. Три.", 7, {"Раз.", " Два.", " Три.", ""}},
        {"Ёж.ёж.", 3, {"Ёж.", "ёж.", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(TextSplitterForNativeAd::SplitBy(c.text, c.count), c.pieces) << c.text;
}

TEST(TextSplitterForNativeAdTest, NeedsACountFromOneToTheTextsLength) {
    for (int count : {0, -1, 4})
        EXPECT_THROW(TextSplitterForNativeAd::SplitBy("Hi.", count), Engine::ArgumentOutOfRangeException) << count;
    EXPECT_THROW(TextSplitterForNativeAd::SplitBy("", 1), Engine::ArgumentOutOfRangeException);
    // Two characters of four bytes.
    EXPECT_THROW(TextSplitterForNativeAd::SplitBy("Ёж", 3), Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(TextSplitterForNativeAd::SplitBy("Ёж", 2), Strings{"Ёж"});
}

}  // namespace
