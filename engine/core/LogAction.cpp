/*
 * Exposes a text field and a method that logs it to the type description, under the names
 * "message" and "Write".
 */
#include "engine/core/LogAction.h"

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace Engine {

ENGINE_DEFINE_COMPONENT(LogAction)

void LogAction::Describe(TypeBuilder<LogAction>& type) {
    type.Field("message", &LogAction::message);
    type.Method("Write", &LogAction::Write);
}

// The message is passed as an argument, not as the format, so braces in configured text are
// printed as they stand.
void LogAction::Write() { Log::Info("{}", message); }

}  // namespace Engine
