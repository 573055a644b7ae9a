#pragma once
// The one error a scene or configuration file is refused with. Its message names
// the file, the JSON path of the bad value and what was wrong:
//     scene.json: /objects/3/components/1/waitingTimeout: expected a number
// The program prints it and exits with status 2.

#include "engine/core/Exceptions.h"

namespace Engine {

class SceneLoadException : public Exception {
public:
    using Exception::Exception;
};

}  // namespace Engine
