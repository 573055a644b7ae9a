#pragma once
// The one reader of JSON texts: it builds the document as nlohmann does, refuses a key
// given twice in one object (JSON allows it and nlohmann would keep the last one), and
// says where a fault is, with the text's name:
//     settings.json: parse error at line 3, column 5: syntax error ...
//     ads/Admob.json: /Keys/BannerAdId: the key is given twice
//
//   const nlohmann::json json = Engine::ParseCheckedJson(text, "settings.json");
//
// A file is read with ReadRegularFile and the cap of its kind first; the scene loader's
// ReadJsonFile does both, and adds a faster path for large texts.

#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"

namespace Engine {

class JsonFormatException : public FormatException {
public:
    using FormatException::FormatException;
};

using StreamedJsonElement = std::function<void(std::size_t index, nlohmann::json& value)>;

// With `streamedKey`, each element of the array under the top-level object's key goes
// to `element` as soon as it is built, and the key holds an empty array in the
// result. Throws JsonFormatException; what `element` throws goes through.
nlohmann::json ParseCheckedJson(const std::string& text, const std::string& displayName,
                                const std::string* streamedKey = nullptr, const StreamedJsonElement* element = nullptr);

}  // namespace Engine
