#pragma once
// The keys of a catalogue record, named once for both of its readers (the general
// AddonPageDataReader and the catalogue file's fast path):
//
//   const int field = Addons::RecordFieldOf(key);      // -1 for a key no record has
//   if (field == Addons::kSha256) ...
//   std::string_view name = Addons::kRecordFieldNames[Addons::kAddonName];

#include <array>
#include <cstddef>
#include <string_view>

namespace Addons {

enum RecordField : unsigned {
    kAddonName,
    kModMainImage,
    kLocalizedDescriptions,
    kImages,
    kSupportedVersions,
    kRewardAdType,
    kModFileName,
    kFileSize,
    kIsLoadFromServer,
    kServerPathToMod,
    kSha256,
    kAdded,
    kRecordFieldCount
};

// In the order the format lists them (and refusals name them).
inline constexpr std::array<std::string_view, kRecordFieldCount> kRecordFieldNames = {"AddonName",
                                                                                      "ModMainImage",
                                                                                      "LocalizedDescriptions",
                                                                                      "Images",
                                                                                      "SupportedVersions",
                                                                                      "RewardAdType",
                                                                                      "ModFileName",
                                                                                      "FileSize",
                                                                                      "IsLoadFromServer",
                                                                                      "ServerPathToMod",
                                                                                      "Sha256",
                                                                                      "Added"};

// The field a key names, or -1. The names differ in length but for two pairs, which
// differ in their first byte: one comparison a key.
constexpr int RecordFieldOf(std::string_view key) {
    auto is = [&](RecordField field) { return key == kRecordFieldNames[field] ? static_cast<int>(field) : -1; };
    switch (key.size()) {
        case 5:
            return is(kAdded);
        case 6:
            return key[0] == 'I' ? is(kImages) : is(kSha256);
        case 8:
            return is(kFileSize);
        case 9:
            return is(kAddonName);
        case 11:
            return is(kModFileName);
        case 12:
            return key[0] == 'M' ? is(kModMainImage) : is(kRewardAdType);
        case 15:
            return is(kServerPathToMod);
        case 16:
            return is(kIsLoadFromServer);
        case 17:
            return is(kSupportedVersions);
        case 21:
            return is(kLocalizedDescriptions);
        default:
            return -1;
    }
}

namespace Detail {
constexpr bool EveryFieldFoundByItsName() {
    for (std::size_t i = 0; i < kRecordFieldNames.size(); ++i)
        if (RecordFieldOf(kRecordFieldNames[i]) != static_cast<int>(i)) return false;
    return true;
}
}  // namespace Detail
// A name added to the list needs its case in RecordFieldOf.
static_assert(Detail::EveryFieldFoundByItsName());

}  // namespace Addons
