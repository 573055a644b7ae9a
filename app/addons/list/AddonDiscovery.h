#pragma once
// The game-version filter and the order of the add-on list, over the records' own
// data, on top of what the search leaves.
//
// Versions: a record's SupportedVersions names versions ("1.21"), ranges
// ("1.18 – 1.21", with an en dash, a dash or "to") and lists of both ("1.19, 1.21").
// A version is in a range when it is between its ends, compared part by part up to
// the end's own parts (so 1.21.50 is in "1.18 – 1.21"). A record whose text is empty
// or names no version it can read supports every version: it stays visible.
// Versions are kept in the settings packed in one int (GameVersion::Packed).
//
// Orders: the catalogue's (the records as they come), the name in the current
// language (ICU collation), the newest first (Added; records without one last),
// and the smallest first (FileSize read as a number with an optional kb, mb or gb;
// sizes it cannot read last). Ties keep catalogue order.
//
//   Addons::AddonDiscovery discovery;
//   discovery.SetVersion(Addons::GameVersion::Parse("1.21"));
//   discovery.SetSort(Addons::AddonSort::Name);
//   auto rows = discovery.Narrow(records, search.Matches(...), LanguageCode::English);
//
// Each order and each version's mask is made once (and again when the records grow);
// a keystroke then costs one pass over the records.

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/addons/catalogue/AddonPageData.h"
#include "app/localization/LanguageCode.h"

namespace Addons {

struct GameVersion {
    static constexpr std::size_t kMostParts = 3;
    std::array<std::uint16_t, kMostParts> parts{};
    std::uint8_t count = 0;

    // "1.21" or "1.21.50": up to three parts, the first below 100, the others below 1000.
    // nullopt for anything else.
    static std::optional<GameVersion> Parse(std::string_view text);
    // One int for the settings (0 is no version); FromPacked gives it back.
    int Packed() const;
    static std::optional<GameVersion> FromPacked(int packed);
    std::string ToString() const;

    // Compares the first `upTo` parts (missing parts are 0).
    static int Compare(const GameVersion& a, const GameVersion& b, std::size_t upTo);
    bool operator<(const GameVersion& other) const { return Compare(*this, other, kMostParts) < 0; }
    bool operator==(const GameVersion& other) const { return Compare(*this, other, kMostParts) == 0; }
};

struct VersionRange {
    GameVersion from;
    GameVersion to;
};

// The ranges a SupportedVersions text names (a single version is a range of one);
// empty when it names none.
std::vector<VersionRange> ReadSupportedVersions(std::string_view text);
// Whether a record with these ranges shows for the version (no ranges: always).
bool Supports(const std::vector<VersionRange>& ranges, const GameVersion& version);

enum class AddonSort : std::uint8_t { Catalogue = 0, Name = 1, Newest = 2, Smallest = 3 };
inline constexpr int kAddonSortCount = 4;

// The bytes a FileSize text says ("12.5" and "12.5 mb" are megabytes); nullopt when it is no size.
std::optional<double> SizeInBytes(std::string_view fileSize);

class AddonDiscovery {
public:
    void SetVersion(std::optional<GameVersion> version) { _version = version; }
    const std::optional<GameVersion>& Version() const { return _version; }
    void SetSort(AddonSort sort) { _sort = sort; }
    AddonSort Sort() const { return _sort; }
    // Whether the filter or the order changes what the records show.
    bool IsInUse() const { return _version.has_value() || _sort != AddonSort::Catalogue; }

    // The rows to show: of `matches` (indices into records, in catalogue order; all of
    // them when null), those the version leaves, in the order chosen.
    std::vector<std::size_t> Narrow(const std::vector<AddonPageDataPtr>& records,
                                    const std::vector<std::size_t>* matches, Localization::LanguageCode language);

    // Every version the records name (range ends and single versions), newest first;
    // reads only the records it has not read yet (the list only grows; a shorter one
    // is read anew).
    const std::vector<GameVersion>& NamedVersions(const std::vector<AddonPageDataPtr>& records);
    // Forgets what was made for the records (they were emptied or rewritten).
    void Forget();

private:
    const std::vector<std::size_t>& Order(const std::vector<AddonPageDataPtr>& records,
                                          Localization::LanguageCode language);
    const std::vector<std::uint8_t>& Mask(const std::vector<AddonPageDataPtr>& records);

    std::optional<GameVersion> _version;
    AddonSort _sort = AddonSort::Catalogue;

    std::vector<std::size_t> _order;
    AddonSort _orderSort = AddonSort::Catalogue;
    Localization::LanguageCode _orderLanguage{};
    std::size_t _orderRecords = 0;

    std::vector<std::uint8_t> _mask;
    std::optional<GameVersion> _maskVersion;
    std::size_t _maskRecords = 0;

    std::vector<std::vector<VersionRange>> _ranges;
    std::set<GameVersion> _named;
    std::vector<GameVersion> _namedNewestFirst;

    std::vector<std::uint8_t> _matched;
};

}  // namespace Addons
