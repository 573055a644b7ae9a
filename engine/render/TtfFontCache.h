#pragma once
// Open TrueType fonts, one per file and pixel size, shared by the text measurer
// and the renderer. A text without a font of its own uses the default font
// (DejaVu Sans from fonts-dejavu-core unless the configuration names another),
// which covers Latin with accents and Cyrillic. A font file that cannot be opened
// is reported once and replaced by the default font.
//
//   auto fonts = std::make_shared<Engine::TtfFontCache>(Engine::TtfFontCache::kSystemDefault);
//   TTF_Font* font = fonts->Get(text.font().get(), 36);

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

class Font;

class TtfFontCache {
public:
    static constexpr const char* kSystemDefault = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Opens the default font once to check it; IOException when it cannot be
    // opened (the program cannot show text without it). Needs TTF_Init.
    explicit TtfFontCache(std::string defaultFontFile = kSystemDefault);
    ~TtfFontCache();
    TtfFontCache(const TtfFontCache&) = delete;
    TtfFontCache& operator=(const TtfFontCache&) = delete;

    // The font at a pixel size (at least 1).
    TTF_Font* Get(const Font* font, int pixelSize);
    TTF_Font* GetDefault(int pixelSize) { return Get(nullptr, pixelSize); }
    const std::string& defaultFontFile() const { return _defaultFile; }
    // The file a text's font resolves to (the default when it has none or it failed).
    const std::string& FileOf(const Font* font) const;

private:
    TTF_Font* Open(const std::string& file, int pixelSize);

    std::string _defaultFile;
    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;
    std::set<std::string> _failed;
};

}  // namespace Engine
