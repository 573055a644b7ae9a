/*
 * Opens each font file once per pixel size and owns the handles until it is destroyed, so callers
 * must not close them. Get asks FileOf for the file, opens it through Open, and falls back to the
 * default font.
 */
#include "engine/render/TtfFontCache.h"

#include <algorithm>

#include <SDL_ttf.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace Engine {

TtfFontCache::TtfFontCache(std::string defaultFontFile) : _defaultFile(std::move(defaultFontFile)) {
    // This handle stays in the cache as the default font's entry for size 16.
    if (!Open(_defaultFile, 16)) {
        throw IOException("cannot open the font " + _defaultFile + ": " + TTF_GetError());
    }
}

// Must run before TTF_Quit, as the fonts are closed here.
TtfFontCache::~TtfFontCache() {
    for (auto& [key, font] : _fonts) TTF_CloseFont(font);
}

TTF_Font* TtfFontCache::Open(const std::string& file, int pixelSize) {
    const auto key = std::make_pair(file, pixelSize);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) return nullptr;
    // Light hinting keeps widths close to proportional across sizes, so a text
    // measured in canvas units and drawn at the window's scale lines up.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    _fonts.emplace(key, font);
    return font;
}

const std::string& TtfFontCache::FileOf(const Font* font) const {
    if (!font || font->file().empty() || _failed.contains(font->file())) return _defaultFile;
    return font->file();
}

TTF_Font* TtfFontCache::Get(const Font* font, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 2048);
    const std::string& file = FileOf(font);
    if (TTF_Font* opened = Open(file, pixelSize)) return opened;
    if (file != _defaultFile) {
        Log::Warning("cannot open the font {}: {}; texts in it use {}", file, TTF_GetError(), _defaultFile);
        // From now on FileOf answers with the default for this file at any size, so the warning is
        // not repeated.
        _failed.insert(file);
    }
    // May still be null, so callers check the result.
    return Open(_defaultFile, pixelSize);
}

}  // namespace Engine
