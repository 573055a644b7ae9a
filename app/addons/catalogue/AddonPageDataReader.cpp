#include "app/addons/catalogue/AddonPageDataReader.h"

#include <set>
#include <string>
#include <string_view>

#include "app/addons/AddonFileName.h"
#include "app/addons/catalogue/CatalogueLoadContext.h"
#include "app/addons/catalogue/CatalogueRecordFields.h"
#include "app/localization/LocalizedStringTraits.h"
#include "engine/core/TypeBuilder.h"
#include "engine/platform/Sha256.h"
#include "engine/platform/Url.h"
#include "engine/ui/Sprite.h"

namespace Addons {
namespace {

using Engine::LoadContext;
using nlohmann::json;

std::string FieldList() {
    std::string list;
    for (std::string_view field : kRecordFieldNames) list += (list.empty() ? "" : ", ") + std::string(field);
    return list;
}

// The member, or a refusal at its own path when it is missing.
const json& Required(const json& record, const char* field, const char* expected, LoadContext& context) {
    auto it = record.find(field);
    if (it == record.end()) {
        LoadContext::PathScope scope(context, field);
        context.FailAt(context.CurrentPath(), std::string("missing; expected ") + expected);
    }
    // Valid only for a found member: FailAt has to throw, as dereferencing the end iterator is
    // undefined. The reference points into the record's JSON, so it must not outlive that.
    return *it;
}

std::vector<Localization::LocalizedString> ReadTexts(const json& value, const char* field, LoadContext& context) {
    LoadContext::PathScope scope(context, field);
    std::vector<Localization::LocalizedString> texts;
    Engine::FieldTraits<std::vector<Localization::LocalizedString>>::Load(value, texts, context);
    // Each language has one text: the card and page would otherwise show whichever
    // came first, and the localized text component refuses such a list outright.
    std::set<Localization::LanguageCode> seen;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].Item.find('\0') != std::string::npos) {
            LoadContext::PathScope entry(context, std::to_string(i));
            LoadContext::PathScope item(context, "Item");
            context.Fail("a text without NUL characters");
        }
        if (!seen.insert(texts[i].Language).second) {
            LoadContext::PathScope entry(context, std::to_string(i));
            LoadContext::PathScope language(context, "Language");
            context.FailAt(context.CurrentPath(),
                           "language " + std::to_string(static_cast<int>(texts[i].Language)) + " has a text already");
        }
    }
    return texts;
}

// Opens no path scope itself, unlike ReadTexts and ReadString: the caller does, since a picture
// sits either directly under a field or under an index of Images. Null is refused before the
// sprite is loaded, so a picture is mandatory wherever this is called.
Engine::SpritePtr ReadPicture(const json& value, LoadContext& context) {
    if (value.is_null()) context.Fail("the path of a picture");
    Engine::SpritePtr sprite;
    Engine::FieldTraits<Engine::SpritePtr>::Load(value, sprite, context);
    return sprite;
}

// A picture given as a path (the card's and the carousel's) is read for its size
// only: what shows it loads the pixels while it does (ImageController), so a
// catalogue of many records holds no picture's pixels. A sprite of a texture's part
// ({"texture": ...}) is read whole.
Engine::SpritePtr PlaceholderFor(const std::string& path, LoadContext& context) {
    auto* catalogue = dynamic_cast<Addons::CatalogueLoadContext*>(&context);
    return catalogue ? catalogue->PlaceholderFor(path) : nullptr;
}

Engine::SpritePtr ReadPictureSize(const json& value, LoadContext& context) {
    if (!value.is_string()) {
        // A served picture that did not come whole has a placeholder in its place.
        if (value.is_object() && value.contains("texture") && value["texture"].is_string()) {
            if (auto placeholder = PlaceholderFor(value["texture"].get<std::string>(), context)) return placeholder;
        }
        return ReadPicture(value, context);
    }
    return AddonPageDataReader::ReadPicturePath(value.get<std::string>(), context);
}

}  // namespace

Engine::SpritePtr AddonPageDataReader::ReadPicturePath(const std::string& path, LoadContext& context) {
    if (path.empty()) context.Fail("the path of a picture");
    if (auto placeholder = PlaceholderFor(path, context)) return placeholder;
    auto asset = context.GetOrLoadAsset("picture-size:" + path, [&]() -> std::shared_ptr<void> {
        std::string problem;
        try {
            return Engine::Sprite::Create(Engine::Texture::LoadHeaderOnly(context.AssetFile(path)));
        } catch (const std::exception& e) {
            problem = e.what();
        }
        context.Fail("a picture that can be read (" + problem + ")");
        return nullptr;  // not reached: Fail throws
    });
    return std::static_pointer_cast<Engine::Sprite>(asset);
}

namespace {

std::string ReadString(const json& value, const char* field, LoadContext& context) {
    LoadContext::PathScope scope(context, field);
    std::string text;
    Engine::FieldTraits<std::string>::Load(value, text, context);
    return text;
}

}  // namespace

// The size is display text, shown as it stands: any text but one with a NUL
// character, which no screen can show and which would cut the text short in C APIs.
bool AddonPageDataReader::IsShownSize(std::string_view size) { return size.find('\0') == std::string_view::npos; }

bool AddonPageDataReader::IsIsoDate(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    int fields[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (std::size_t f = 0; f < 3; ++f) {
        for (std::size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            if (date[i] < '0' || date[i] > '9') return false;
            fields[f] = fields[f] * 10 + (date[i] - '0');
        }
    }
    const int year = fields[0];
    const int month = fields[1];
    const int day = fields[2];
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

AddonPageDataPtr AddonPageDataReader::Read(const json& record, LoadContext& context) {
    if (!record.is_object()) context.Fail("a record {\"AddonName\": [...], \"ModMainImage\": ..., ...}");
    for (const auto& [key, value] : record.items()) {
        if (RecordFieldOf(key) < 0) {
            LoadContext::PathScope scope(context, key);
            context.FailAt(context.CurrentPath(), "unknown key (a record has " + FieldList() + ")");
        }
    }

    auto data = std::make_shared<AddonPageData>();
    data->AddonName = ReadTexts(Required(record, "AddonName", "a list of names", context), "AddonName", context);
    if (data->AddonName.empty()) {
        LoadContext::PathScope scope(context, "AddonName");
        context.Fail("at least one name, {\"Language\": CODE, \"Item\": TEXT}");
    }
    {
        const json& value = Required(record, "ModMainImage", "the path of a picture", context);
        LoadContext::PathScope scope(context, "ModMainImage");
        data->ModMainImage = ReadPictureSize(value, context);
    }
    data->LocalizedDescriptions = ReadTexts(
        Required(record, "LocalizedDescriptions", "a list of descriptions", context), "LocalizedDescriptions", context);
    {
        const json& images = Required(record, "Images", "a list of pictures", context);
        LoadContext::PathScope scope(context, "Images");
        if (!images.is_array() || images.empty()) context.Fail("a list of at least one picture");
        for (std::size_t i = 0; i < images.size(); ++i) {
            LoadContext::PathScope entry(context, std::to_string(i));
            data->Images.push_back(ReadPictureSize(images[i], context));
        }
    }
    if (auto it = record.find("SupportedVersions"); it != record.end() && !it->is_null()) {
        data->SupportedVersions = ReadString(*it, "SupportedVersions", context);
        if (data->SupportedVersions.find('\0') != std::string::npos) {
            LoadContext::PathScope scope(context, "SupportedVersions");
            context.Fail("a text without NUL characters");
        }
    }
    {
        const json& value = Required(record, "RewardAdType", "0 (InterAd) or 1 (RewardAd)", context);
        LoadContext::PathScope scope(context, "RewardAdType");
        if (!value.is_number_integer() || (value.get<long long>() != 0 && value.get<long long>() != 1))
            context.Fail("0 (InterAd) or 1 (RewardAd)");
        data->RewardAdType = static_cast<RewardAdType>(value.get<int>());
    }
    // The size is display text, shown as written ("12.5", "12.5 MB", "<1"): never parsed.
    data->FileSize = ReadString(Required(record, "FileSize", "a string", context), "FileSize", context);
    if (!IsShownSize(data->FileSize)) {
        LoadContext::PathScope scope(context, "FileSize");
        context.Fail("a text without NUL characters");
    }
    {
        const json& value = Required(record, "IsLoadFromServer", "a boolean", context);
        LoadContext::PathScope scope(context, "IsLoadFromServer");
        Engine::FieldTraits<bool>::Load(value, data->IsLoadFromServer, context);
    }

    // The file names decide where files are read and written: each must be one name
    // inside its folder.
    if (auto it = record.find("ModFileName"); it != record.end()) {
        data->ModFileName = ReadString(*it, "ModFileName", context);
    } else if (!data->IsLoadFromServer) {
        Required(record, "ModFileName", "the file name of the packaged add-on", context);
    }
    if (!data->ModFileName.empty() || !data->IsLoadFromServer) {
        if (!AddonFileName::IsSafe(data->ModFileName)) {
            LoadContext::PathScope scope(context, "ModFileName");
            context.Fail(
                "one file name (not empty, not \".\" or \"..\", without \"/\", \"\\\", NUL, bidirectional or "
                "zero-width characters, not ending in a space or a dot)");
        }
    }
    if (auto it = record.find("ServerPathToMod"); it != record.end()) {
        data->ServerPathToMod = ReadString(*it, "ServerPathToMod", context);
    } else if (data->IsLoadFromServer) {
        Required(record, "ServerPathToMod", "the add-on's http or https address", context);
    }
    if (data->IsLoadFromServer) {
        LoadContext::PathScope scope(context, "ServerPathToMod");
        // Schemes are compared without regard to case, as the transfer reads them.
        if (!Engine::Url::IsWebAddress(data->ServerPathToMod)) context.Fail("an http:// or https:// address");
        if (!AddonFileName::IsSafe(AddonFileName::LastPathSegment(data->ServerPathToMod)))
            context.Fail(
                "an address whose path ends in one file name (such as https://host/castle.mcaddon), without "
                "bidirectional or zero-width characters, not ending in a space or a dot");
    }

    if (auto it = record.find("Sha256"); it != record.end()) {
        data->Sha256 = ReadString(*it, "Sha256", context);
        if (!Engine::Sha256::IsHexDigest(data->Sha256)) {
            LoadContext::PathScope scope(context, "Sha256");
            context.Fail("the file's SHA-256 as 64 hex digits");
        }
    }
    if (auto it = record.find("Added"); it != record.end()) {
        data->Added = ReadString(*it, "Added", context);
        if (!IsIsoDate(data->Added)) {
            LoadContext::PathScope scope(context, "Added");
            context.Fail("the day the add-on was added, an ISO 8601 date such as \"2026-11-30\"");
        }
    }

    return data;
}

}  // namespace Addons
