/*
 * Holds the process-wide measurer and its version counter in function-local statics, so both are
 * ready at first use, even during static initialisation.
 */
#include "engine/ui/TextMeasurer.h"

#include "engine/ui/FixedTextMeasurer.h"
#include "engine/ui/UiChangeCounter.h"

namespace Engine {
namespace {

std::shared_ptr<const TextMeasurer>& Slot() {
    static std::shared_ptr<const TextMeasurer> measurer = std::make_shared<FixedTextMeasurer>();
    return measurer;
}

std::uint64_t& Version() {
    static std::uint64_t version = 1;
    return version;
}

}  // namespace

const TextMeasurer& TextMeasurer::Current() { return *Slot(); }

std::shared_ptr<const TextMeasurer> TextMeasurer::CurrentShared() { return Slot(); }

void TextMeasurer::SetCurrent(std::shared_ptr<const TextMeasurer> measurer) {
    // Null installs fixed metrics, so Current() can dereference the slot. A reference taken from
    // Current() earlier may end here; CurrentShared() keeps its measurer alive.
    Slot() = measurer ? std::move(measurer) : std::make_shared<FixedTextMeasurer>();
    ++Version();
    UiChangeCounter::Bump();
}

std::uint64_t TextMeasurer::version() { return Version(); }

}  // namespace Engine
