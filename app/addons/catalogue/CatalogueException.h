#pragma once
// A catalogue file that breaks the record format. The message names the file, the
// JSON path of the bad value and what was expected:
//     catalogue.json: /addons/3/FileSize: expected a string
// It is a scene load error, so the program refuses to start with it (status 2).

#include "engine/scene/SceneLoadException.h"

namespace Addons {

class CatalogueException : public Engine::SceneLoadException {
public:
    using SceneLoadException::SceneLoadException;
};

}  // namespace Addons
