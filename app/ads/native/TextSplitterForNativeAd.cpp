#include "app/ads/native/TextSplitterForNativeAd.h"

#include "engine/core/Exceptions.h"

namespace Ads {

std::vector<std::string> TextSplitterForNativeAd::SplitBy(const std::string& textToSplit, int countOfSplit) {
    if (countOfSplit < 1 || static_cast<std::size_t>(countOfSplit) > textToSplit.size())
        throw Engine::ArgumentOutOfRangeException("countOfSplit",
                                                  "must be at least 1 and at most the length of the text");
    const std::size_t step = textToSplit.size() / static_cast<std::size_t>(countOfSplit);
    std::vector<std::string> pieces;
    std::size_t lastCut = 0;
    for (std::size_t position = step; position < textToSplit.size();) {
        const std::size_t end = textToSplit.find_first_of(".\n", position);
        if (end == std::string::npos) break;
        pieces.push_back(textToSplit.substr(lastCut, end + 1 - lastCut));
        lastCut = end + 1;
        position = lastCut + step;
    }
    pieces.push_back(textToSplit.substr(lastCut));
    return pieces;
}

}  // namespace Ads
