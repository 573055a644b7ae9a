#pragma once
// The fast path of the scene loader's JSON reading: simdjson checks and indexes the
// whole text at once, and the values are then built as nlohmann values, with the same
// refusal of a key given twice and the same streaming of one list. It gives up, before
// handing anything out, on any text it does not read as nlohmann does (a syntax error,
// a number that is too large, "-0", a byte-order mark); the caller then reads the text
// with nlohmann, whose messages name the line and the column of a fault.

#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonReader.h"

namespace Engine {

// True with `result` set when the fast path read the text. With `streamedKey`, each
// element of the array under the top-level object's key goes to `element` as soon as
// it is built and the key holds an empty array in `result`. Throws SceneLoadException
// for a key given twice; what `element` throws goes through.
bool ReadJsonWithSimdJson(const std::string& text, const std::string& displayName, const std::string* streamedKey,
                          const StreamedJsonElement* element, nlohmann::json& result);

}  // namespace Engine
