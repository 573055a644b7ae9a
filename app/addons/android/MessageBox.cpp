/*
 * Keeps one text per language and picks among them when asked. The language is read anew on each
 * call, so a box made once follows later language changes, and Show passes the chosen text to
 * NativeMessageBoxWrapper.
 */
#include "app/addons/android/MessageBox.h"

#include <fmt/format.h>

#include "app/addons/android/NativeMessageBoxWrapper.h"
#include "app/localization/NowLanguage.h"
#include "engine/core/Exceptions.h"

namespace UI::NativeMessageBox {

MessageBox::MessageBox(const std::vector<Localization::LocalizedString>& localizedTexts) {
    _localizedTexts.reserve(localizedTexts.size());
    for (const auto& entry : localizedTexts) {
        // emplace leaves an existing entry alone and reports false, which is how a repeated
        // language is noticed.
        if (!_localizedTexts.emplace(entry.Language, entry.Item).second) {
            throw Engine::ArgumentException(
                fmt::format("a native message names the language {} twice", static_cast<int>(entry.Language)));
        }
    }
}

// The reference points into the box's own map, so it must not outlive the box.
const std::string& MessageBox::CurrentText() const {
    const auto language = Language::NowLanguage::Instance().GetLanguage();
    if (auto it = _localizedTexts.find(language); it != _localizedTexts.end()) return it->second;
    // The fallback is always English, whatever the pickers list first.
    if (auto it = _localizedTexts.find(Localization::LanguageCode::English); it != _localizedTexts.end()) {
        return it->second;
    }
    throw Engine::KeyNotFoundException(fmt::format(
        "a native message has no text for the language {} and none for English", static_cast<int>(language)));
}

void MessageBox::Show() const { NativeMessageBoxWrapper::Show(CurrentText()); }

}  // namespace UI::NativeMessageBox
