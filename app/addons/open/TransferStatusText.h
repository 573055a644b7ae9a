#pragma once
// The line under the open-addon page's bar: "Connecting…" from the start of a fetch
// until its first byte, "3.2 MB of 10.0 MB · 1.1 MB/s · 7 s left" while bytes
// arrive, "Retrying in 4 s" while a fetch waits to try again. The three patterns
// are configuration, one per language ({done}, {total}, {speed}, {left};
// {seconds}; none); sizes are decimal units as phones show them (1 MB = 1,000,000 bytes)
// with the language's decimal separator and unit names, and "—" stands for what is
// not known yet.
//
//   TransferStatusText line(text, sizePatterns, retryPatterns);
//   line.Show(status);   // in the current language
//   line.Clear();

#include <string>
#include <vector>

#include "app/addons/TransferStatus.h"
#include "app/localization/LocalizedString.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Addons {

class TransferStatusText {
public:
    TransferStatusText(Engine::Text& text, std::vector<Localization::LocalizedString> sizePatterns,
                       std::vector<Localization::LocalizedString> retryPatterns,
                       std::vector<Localization::LocalizedString> connectingTexts = {});

    void Show(const TransferStatus& status);
    // "Connecting…": a fetch has started and no byte has come yet.
    void ShowConnecting();
    void Clear();
    // The line shown now, again in the current language (after a language change).
    void Refresh();

    // The line for a language (the patterns' English one when it has none).
    std::string Format(const TransferStatus& status, Localization::LanguageCode language) const;
    std::string Connecting(Localization::LanguageCode language) const;
    // "3.2 MB", "850 KB", "12 B" in a language's units.
    static std::string Size(double bytes, Localization::LanguageCode language);
    // "7 s", "3 min", "1 h 5 min".
    static std::string Duration(double seconds, Localization::LanguageCode language);

private:
    std::string Pattern(const std::vector<Localization::LocalizedString>& patterns, Localization::LanguageCode language,
                        const char* fallback) const;

    Engine::Ref<Engine::Text> _text;
    std::vector<Localization::LocalizedString> _sizePatterns;
    std::vector<Localization::LocalizedString> _retryPatterns;
    std::vector<Localization::LocalizedString> _connectingTexts;
    enum class Shown { Nothing, Connecting, Status };
    Shown _shown = Shown::Nothing;
    TransferStatus _status;
};

}  // namespace Addons
