/*
 * Turns each record into a kind and one folded text, then answers a query by looking for its words
 * in those texts. Follow and SetRecords choose the list and drop earlier work, Prepare folds the
 * next records in order, and Matches finishes what is left before it scans. Queries and records
 * pass through the same Fold, so plain byte comparison is enough. _kinds and _folded grow
 * together, so one index fits both and the records.
 */
#include "app/addons/list/AddonSearchIndex.h"

#include <algorithm>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "engine/core/Log.h"

namespace Addons {
namespace {

// The wanted language wins wherever it stands, so English is returned only after the whole list
// was searched. The result points into `texts` and is null when neither language is there.
const std::string* TextIn(const std::vector<Localization::LocalizedString>& texts,
                          Localization::LanguageCode language) {
    const std::string* english = nullptr;
    for (const auto& t : texts) {
        if (t.Language == language) return &t.Item;
        if (t.Language == Localization::LanguageCode::English) english = &t.Item;
    }
    return english;
}

// Runs of blanks make no empty words: "  red  fox " gives "red" and "fox", and a blank query gives
// none.
std::vector<std::string> Words(std::string_view folded) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < folded.size()) {
        const std::size_t start = folded.find_first_not_of(" \t", i);
        if (start == std::string_view::npos) break;
        std::size_t end = folded.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = folded.size();
        words.emplace_back(folded.substr(start, end - start));
        i = end;
    }
    return words;
}

}  // namespace

std::string AddonSearchIndex::Fold(std::string_view utf8) {
    // Plain ASCII folds to its lower case: it has no marks and decomposes to itself.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string lower(utf8);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return lower;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) {
        Engine::Log::Warning("search: ICU has no decomposition data ({})", u_errorName(status));
        return std::string(utf8);
    }
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), utf8.size()));
    // Folding first, so that characters whose folded form decomposes lose their accents too.
    icu::UnicodeString folded = source;
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    const icu::UnicodeString decomposed = nfd->normalize(folded, status);
    if (U_FAILURE(status)) return std::string(utf8);
    icu::UnicodeString bare;
    // "É" is folded to "é" and decomposed to "e" plus a combining mark; dropping the mark leaves
    // "e", so "cafe" finds "Café".
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
        // A character above U+FFFF takes two UTF-16 units, and a step of one would land inside the
        // pair.
        i += U16_LENGTH(c);
    }
    std::string result;
    bare.toUTF8String(result);
    return result;
}

void AddonSearchIndex::SetRecords(std::vector<AddonPageDataPtr> records) {
    _owned = std::move(records);
    Follow(_owned);
}

void AddonSearchIndex::Follow(const std::vector<AddonPageDataPtr>& records) {
    _source = &records;
    _kinds.clear();
    _folded.clear();
}

bool AddonSearchIndex::Prepare(Localization::LanguageCode language, std::size_t count) {
    const std::vector<AddonPageDataPtr>& records = *_source;
    // Another language makes the folded texts useless, and a list shorter than them was not merely
    // appended to. Both cases start again from the first record.
    if (_language != language || _folded.size() > records.size()) {
        _kinds.clear();
        _folded.clear();
        _language = language;
    }
    // The inner min keeps a huge count from overflowing the sum. With 1000 records, 900 of them
    // folded and a count of 300, the end is 1000.
    const std::size_t end = std::min(records.size(), _folded.size() + std::min(count, records.size()));
    _kinds.reserve(records.size());
    _folded.reserve(records.size());
    for (std::size_t i = _folded.size(); i < end; ++i) {
        const AddonPageData& record = *records[i];
        _kinds.push_back(KindOf(record));
        std::string text;
        if (const std::string* name = TextIn(record.AddonName, language)) text += *name;
        // A line break never occurs in a folded query word, so no match spans both texts.
        text += '\n';
        if (const std::string* description = TextIn(record.LocalizedDescriptions, language)) text += *description;
        _folded.push_back(Fold(text));
    }
    return _folded.size() == records.size();
}

std::vector<std::size_t> AddonSearchIndex::Matches(std::string_view query, KindSet kinds,
                                                   Localization::LanguageCode language) {
    Prepare(language, _source->size());
    const std::vector<std::string> words = Words(Fold(query));
    std::vector<std::size_t> result;
    for (std::size_t i = 0; i < _folded.size(); ++i) {
        if (kinds.any() && !kinds.test(static_cast<std::size_t>(_kinds[i]))) continue;
        // This starts true so that a query without words matches. Words may occur in any order and
        // inside longer ones: "ston red" matches "red stone".
        bool all = true;
        for (const std::string& word : words) {
            if (_folded[i].find(word) == std::string::npos) {
                all = false;
                break;
            }
        }
        if (all) result.push_back(i);
    }
    return result;
}

}  // namespace Addons
