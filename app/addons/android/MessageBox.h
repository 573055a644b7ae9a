#pragma once
// A native message in the current interface language: made once from its list of
// texts (configuration), shown as a native alert in the current language, or in
// English when that language has no text.
//
//   UI::NativeMessageBox::MessageBox diskFull({{LanguageCode::English, "The disk is full."},
//                                              {LanguageCode::Russian, "Диск заполнен."}});
//   diskFull.Show();
//
// Every list must hold an English text: Show fails (KeyNotFoundException) when neither
// the current language nor English has one.

#include <string>
#include <unordered_map>
#include <vector>

#include "app/localization/LocalizedString.h"

namespace UI::NativeMessageBox {

class MessageBox {
public:
    // ArgumentException when the list names a language twice.
    explicit MessageBox(const std::vector<Localization::LocalizedString>& localizedTexts);

    void Show() const;
    // The text Show would show now.
    const std::string& CurrentText() const;

private:
    std::unordered_map<Localization::LanguageCode, std::string> _localizedTexts;
};

}  // namespace UI::NativeMessageBox
