#pragma once
// Registers the localized components for scene files.

#include "engine/core/TypeInfo.h"

namespace Language {

void RegisterLocalizationComponents(Engine::ComponentRegistry& registry);

}  // namespace Language
