#pragma once
// A font file, as a shared asset. The engine only carries it to the TextMeasurer
// and the renderer: the SDL front end opens the file with SDL_ttf and may keep its
// open fonts (one per size) in the handle. A text without a font uses the
// front end's default font.
//
// In configuration a font field is a path relative to the assets folder
// ("fonts/Main.ttf") or null.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/TypeBuilder.h"

namespace Engine {

class Font {
public:
    explicit Font(std::string file) : _file(std::move(file)) {}

    const std::string& file() const { return _file; }
    const std::shared_ptr<void>& handle() const { return _handle; }
    void SetHandle(std::shared_ptr<void> handle) { _handle = std::move(handle); }

private:
    std::string _file;
    std::shared_ptr<void> _handle;
};

using FontPtr = std::shared_ptr<Font>;

template <>
struct FieldTraits<std::shared_ptr<Font>> {
    static void Copy(const std::shared_ptr<Font>& source, std::shared_ptr<Font>& target, const CloneMap&) {
        target = source;
    }
    static void Load(const nlohmann::json& value, std::shared_ptr<Font>& target, LoadContext& context);
};

}  // namespace Engine
