/*
 * Turns the JSON of localized entries into language codes, texts and pictures while configuration
 * loads. Both entry loaders take their language through LoadLanguageMember, which passes the
 * number to the LanguageCode loader, and then read Item with the loader of its own type. Input
 * that does not fit goes to context.Fail, and the lines after such a call rely on it not
 * returning.
 */
#include "app/localization/LocalizedStringTraits.h"

#include <string>

namespace Localization {

LanguageCode LoadLanguageMember(const nlohmann::json& value, Engine::LoadContext& context) {
    // The member must be known to exist before it is indexed below, since operator[] on a const
    // json has no defined result for a missing key.
    if (!value.is_object() || !value.contains("Language"))
        context.Fail("an object {\"Language\": CODE, \"Item\": ...}");
    Engine::LoadContext::PathScope scope(context, "Language");
    LanguageCode code{};
    Engine::FieldTraits<LanguageCode>::Load(value["Language"], code, context);
    return code;
}

}  // namespace Localization

namespace Engine {

void FieldTraits<Localization::LanguageCode>::Load(const nlohmann::json& value, Localization::LanguageCode& target,
                                                   LoadContext& context) {
    if (!value.is_number_integer()) context.Fail("a language code number");
    const long long number = value.get<long long>();
    // The range is tested on the long long before the cast to int: 4294967306 could otherwise
    // narrow to 10 and pass as a known code.
    if (number < 0 || number > 1000 || !Localization::IsKnownLanguageCode(static_cast<int>(number)))
        context.Fail("a known language code (10, 14, 15, 20, 21, 27, 28, 30 or 34), not " + std::to_string(number));
    target = static_cast<Localization::LanguageCode>(number);
}

void FieldTraits<Localization::LocalizedString>::Load(const nlohmann::json& value,
                                                      Localization::LocalizedString& target, LoadContext& context) {
    target.Language = Localization::LoadLanguageMember(value, context);
    // LoadLanguageMember has already refused a value that is not an object, so only Item is left
    // to test.
    if (!value.contains("Item")) context.Fail("an object {\"Language\": CODE, \"Item\": TEXT}");
    LoadContext::PathScope scope(context, "Item");
    FieldTraits<std::string>::Load(value["Item"], target.Item, context);
}

void FieldTraits<Localization::LocalizedSprite>::Load(const nlohmann::json& value,
                                                      Localization::LocalizedSprite& target, LoadContext& context) {
    target.Language = Localization::LoadLanguageMember(value, context);
    if (!value.contains("Item")) context.Fail("an object {\"Language\": CODE, \"Item\": PICTURE}");
    LoadContext::PathScope scope(context, "Item");
    FieldTraits<std::shared_ptr<Sprite>>::Load(value["Item"], target.Item, context);
}

}  // namespace Engine
