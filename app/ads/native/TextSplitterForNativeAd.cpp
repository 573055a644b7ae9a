#include "app/ads/native/TextSplitterForNativeAd.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/Utf8.h"

namespace Ads {

std::vector<std::string> TextSplitterForNativeAd::SplitBy(const std::string& textToSplit, int countOfSplit) {
    // Steps and the length are counted in characters, not in UTF-8 bytes: where the
    // first byte of each character is.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < textToSplit.size();) {
        starts.push_back(i);
        Engine::Utf8::Decode(textToSplit, i);
    }
    const std::size_t length = starts.size();
    if (countOfSplit < 1 || static_cast<std::size_t>(countOfSplit) > length)
        throw Engine::ArgumentOutOfRangeException("countOfSplit",
                                                  "must be at least 1 and at most the length of the text");
    const std::size_t step = length / static_cast<std::size_t>(countOfSplit);
    std::vector<std::string> pieces;
    std::size_t lastCut = 0;  // a byte offset
    for (std::size_t position = step; position < length;) {
        const std::size_t end = textToSplit.find_first_of(".\n", starts[position]);
        if (end == std::string::npos) break;
        pieces.push_back(textToSplit.substr(lastCut, end + 1 - lastCut));
        lastCut = end + 1;
        // '.' and a line break are one character of one byte: the next starts after it.
        const auto next = std::lower_bound(starts.begin(), starts.end(), lastCut);
        position = static_cast<std::size_t>(next - starts.begin()) + step;
    }
    pieces.push_back(textToSplit.substr(lastCut));
    return pieces;
}

}  // namespace Ads
