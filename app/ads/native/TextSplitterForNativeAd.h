#pragma once
// Cuts a long text into about `countOfSplit` pieces at sentence ends, for authors
// who fit a description into several native-ad texts. Nothing in the running
// application calls it; `addon-author split TEXT COUNT` does.
//
//   TextSplitterForNativeAd::SplitBy("One. Two. Three.", 3);   // {"One. Two.", " Three.", ""}
//
// With step = length / countOfSplit, the first cut is after the first '.' or line
// break at or after position step, the next after the first one at or after that
// cut plus step, and so on; the rest after the last cut is the last piece, possibly
// empty. Each piece keeps its closing '.' or line break. Lengths and steps count
// characters (code points; a malformed byte counts as one), not UTF-8 bytes.

#include <string>
#include <vector>

namespace Ads {

class TextSplitterForNativeAd {
public:
    TextSplitterForNativeAd() = delete;

    // Engine::ArgumentOutOfRangeException ("countOfSplit") unless
    // 1 <= countOfSplit <= the text's length.
    static std::vector<std::string> SplitBy(const std::string& textToSplit, int countOfSplit);
};

}  // namespace Ads
